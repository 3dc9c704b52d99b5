/*
 * Implements the shared client and vendor list. The constructor configures the base list from the
 * PartnerKind, adds a grouping chooser and an import command, loads the view and applies the first
 * grouping. group rebuilds the filter tree, and delete is refused while the partner has open
 * amounts.
 */
#include "partnerlist.h"

#include "import/importdialog.h"
#include "services/partners/partnerbook.h"

#include "core/database.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QComboBox>
#include <QVBoxLayout>

PartnerList::PartnerList(const PartnerKind &kind, const QString &viewName, const QString &editorClass, const QString &baseStatement,
                         const QList<Grouping> &groupings, QWidget *parent)
    : TFBaseList(parent)
    , m_kind(kind)
    , m_groupings(groupings)
{
    setList(viewName, baseStatement, kind.table, editorClass);
    setRelocateColumn(kind.codeColumn);
    setOrderColumn(kind.listAlias + u'.' + kind.codeColumn);

    // The grouping chooser above the filter tree.
    m_grouping = new QComboBox;
    m_grouping->setObjectName(QStringLiteral("cb_Group"));
    // Items are added in grouping order, so a chooser index is also an index into m_groupings.
    for (const Grouping &g : groupings)
        m_grouping->addItem(g.caption);
    filterLayout()->insertWidget(0, m_grouping);
    connect(m_grouping, &QComboBox::currentIndexChanged, this, &PartnerList::group);

    const auto importKind = kind.table == PartnerKind::client().table ? pk::importing::ImportKind::Clients : pk::importing::ImportKind::Vendors;
    addCommand({QString(), QString(), QStringLiteral("导入"), QStringLiteral("Import"), pk::right::Add},
               [this, importKind] { if (importSpreadsheet(this, importKind)) reload(); });

    Load(viewName, {});
    // Adding the first item made index 0 current before the signal was connected, so the first
    // grouping is applied by hand here.
    group(0);
}

void PartnerList::group(int index)
{
    // An index of -1, as from an emptied chooser, is ignored.
    if (index < 0 || index >= m_groupings.size())
        return;
    const Grouping &g = m_groupings.at(index);
    setTreeTable(g.table);
    BuildTree(g.codeColumn, {{g.nameColumn}}, g.filterColumn);
}

void PartnerList::sbt_DeleteClick()
{
    // With no current row the base delete runs without this check.
    if (m_query.isOpen() && m_query.currentRow() >= 0) {
        try {
            if (pk::PartnerBook(pk::host().DBCon(), m_kind.table, m_kind.deleteGuards).hasOpenAmounts(m_query.value(u"Aut_ID").toInt())) {
                showFieldError(this, m_kind.cannotDelete);
                return;
            }
        } catch (const pk::DbError &e) {
            showFieldError(this, pk::userMessage(e));
            return;
        }
    }
    TFBaseList::sbt_DeleteClick();
}
