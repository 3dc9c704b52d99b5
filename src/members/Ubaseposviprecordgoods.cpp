/*
 * Maintains the gift list in P_VIPRecordGoods through one dataset, wrapped by a Document for
 * saving. Depending on the chosen radio button, the list shows valid gifts, run-out gifts or all
 * gifts. Each switch reopens the dataset with a date filter against today, but only after settle
 * has saved or dropped pending edits. New rows get default points and quantity, and gifts are
 * added by picking goods and copying their id, name and unit.
 */
#include "Ubaseposviprecordgoods.h"

#include "services/members/pointsgoods.h"
#include "services/members/pointsrules.h"

#include "framework/commandbar.h"
#include "framework/dbgrid.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace pk;

TFBasePosVIPRecordGoods::TFBasePosVIPRecordGoods(QWidget *parent)
    : TFBaseCom(parent)
    , m_gifts(host().DBCon())
{
    setWindowTitle(QStringLiteral("积分赠品设置"));
    resize(780, 480);
    m_gifts.setObjectName(QStringLiteral("Query"));
    // The update table names where the dataset writes its edited rows when the document saves.
    m_gifts.setUpdateTable(QStringLiteral("P_VIPRecordGoods"));
    // Runs for every appended row, including those appended by sbt_AddClick, so defaults are
    // filled before the goods fields are copied in.
    connect(&m_gifts, &Dataset::newRecord, this, &TFBasePosVIPRecordGoods::giftsNewRecord);
    m_grid = new DBGrid;
    m_grid->setObjectName(QStringLiteral("db_List"));
    m_grid->setDataset(&m_gifts);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);

    m_valid = new QRadioButton(QStringLiteral("有效"));
    m_valid->setObjectName(QStringLiteral("rb_Valid"));
    // The checked default matches m_validity and the first showGifts(Valid) call in showEvent.
    m_valid->setChecked(true);
    m_runOut = new QRadioButton(QStringLiteral("失效"));
    m_runOut->setObjectName(QStringLiteral("rb_RunOut"));
    m_all = new QRadioButton(QStringLiteral("全部"));
    m_all->setObjectName(QStringLiteral("rb_All"));
    // Each radio is paired with its Validity, and a click passes that value to showGifts.
    const std::pair<QRadioButton *, Validity> choices[] = {{m_valid, Validity::Valid}, {m_runOut, Validity::RunOut}, {m_all, Validity::All}};
    auto *buttons = new QHBoxLayout;
    for (const auto &[radio, validity] : choices) {
        connect(radio, &QRadioButton::clicked, this, [this, validity = validity] { showGifts(validity); });
        buttons->addWidget(radio);
    }
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    CommandBar commands = CommandBar::atTop(this, layout);
    commands.add({QStringLiteral("增加"), QStringLiteral("增加赠品"), QStringLiteral("增加"), QStringLiteral("Add"), 0, commandkey::New,
                  QStyle::SP_FileIcon},
                 [this] { sbt_AddClick(); });
    commands.add({QStringLiteral("删除"), QStringLiteral("删除赠品"), QStringLiteral("删除"), QStringLiteral("Delete"), 0, commandkey::Delete,
                  QStyle::SP_TrashIcon},
                 [this] { sbt_DeleteClick(); });
    commands.add({QStringLiteral("保存"), QStringLiteral("保存修改内容"), QStringLiteral("保存"), QStringLiteral("Save"), 0, commandkey::Save,
                  QStyle::SP_DialogSaveButton},
                 [this] { sbt_SaveClick(); });
    addOutputCommands(commands, {.print = [this] { sbt_PrintClick(); }, .printRight = 0, .quitName = QStringLiteral("Close")});
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
}

void TFBasePosVIPRecordGoods::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    showGifts(Validity::Valid);
}

void TFBasePosVIPRecordGoods::showGifts(Validity validity)
{
    // Settling is skipped on the first call, while nothing is open yet. A click has already
    // checked the new radio, so if the edits stay unsettled the buttons are reset to the validity
    // still shown.
    if (m_gifts.isOpen() && !settle(m_document, [this] { return save(); }, [this] { m_gifts.cancelUpdates(); })) {
        // Still unsaved: the list stays as it was.
        m_valid->setChecked(m_validity == Validity::Valid);
        m_runOut->setChecked(m_validity == Validity::RunOut);
        m_all->setChecked(m_validity == Validity::All);
        return;
    }
    m_validity = validity;
    QString sql = QStringLiteral("SELECT Aut_ID, Record, UDate, G_ID, G_Name, G_Unit, Amount FROM P_VIPRecordGoods");
    QVariantList params;
    // Today at midnight. Valid keeps gifts with UDate on or after it, so a gift dated today is
    // still valid, and RunOut keeps strictly earlier dates. All adds no filter.
    const QDateTime today(host().now().date(), QTime(0, 0));
    if (validity == Validity::Valid) {
        sql += QStringLiteral(" WHERE UDate >= ?");
        params << today;
    } else if (validity == Validity::RunOut) {
        sql += QStringLiteral(" WHERE UDate < ?");
        params << today;
    }
    // On a failed open the method returns before setting columns, with m_validity already set to
    // the new choice.
    try {
        m_gifts.open(sql + QStringLiteral(" ORDER BY Aut_ID"), params);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    // Columns are set again after each reopen, because the dataset is rebuilt for every validity.
    m_grid->setColumns({{QStringLiteral("Record"), QStringLiteral("积分"), 70, true, QStringLiteral("#0.00"), FooterKind::None, {}, true},
                        {QStringLiteral("UDate"), QStringLiteral("有效日期"), 90, true, {}, FooterKind::None, {}, true},
                        {QStringLiteral("G_ID"), QStringLiteral("编号"), 90},
                        {QStringLiteral("G_Name"), QStringLiteral("赠品名称"), 170, true, {}, FooterKind::Count},
                        {QStringLiteral("G_Unit"), QStringLiteral("单位"), 50},
                        {QStringLiteral("Amount"), QStringLiteral("数量"), 70, true, QStringLiteral("#0.00"), FooterKind::None, {}, true}});
}

void TFBasePosVIPRecordGoods::giftsNewRecord()
{
    // Defaults for a new gift: fromUnits(100 * Money::Scale) is 100 points and
    // fromUnits(Money::Scale) is a quantity of one.
    m_gifts.setValue(u"Record", QVariant::fromValue(Money::fromUnits(100 * Money::Scale)));
    m_gifts.setValue(u"Amount", QVariant::fromValue(Money::fromUnits(Money::Scale)));
}

void TFBasePosVIPRecordGoods::sbt_AddClick()
{
    HostServices &h = host();
    // Needs an open list and the branch permission, where true from checkFDRight means refused.
    if (!m_gifts.isOpen() || h.checkFDRight(PointsRules::BranchPermission))
        return;
    const QString id = h.openQuery(QStringLiteral("TFQueryGoodsList"));
    if (id.isEmpty())
        return;
    std::optional<PointsGoods> goods;
    try {
        goods = PointsGoods::find(h.DBCon(), id);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    // An id that PointsGoods::find does not resolve adds no row.
    if (!goods)
        return;
    // append fires newRecord first, so the row gets its default points and quantity before the
    // goods fields are set.
    m_gifts.append();
    m_gifts.setValue(u"G_ID", goods->id);
    m_gifts.setValue(u"G_Name", goods->name);
    m_gifts.setValue(u"G_Unit", goods->unit);
}

void TFBasePosVIPRecordGoods::sbt_DeleteClick()
{
    HostServices &h = host();
    if (!m_gifts.isOpen() || m_gifts.currentRow() < 0 || h.checkFDRight(PointsRules::BranchPermission))
        return;
    if (h.askYesNo(QStringLiteral("删除货品吗？"), QStringLiteral("警告"), MessageIcon::Warning, this))
        m_gifts.deleteCurrent();
}

void TFBasePosVIPRecordGoods::sbt_SaveClick()
{
    // Saving needs the save right and an open list. The Document saves the gift dataset it wraps.
    if (!allowed(right::Save) || !m_gifts.isOpen())
        return;
    if (save())
        host().showMessage(QStringLiteral("保存数据成功！"), QStringLiteral("提示"), MessageIcon::Information, this);
}

bool TFBasePosVIPRecordGoods::save()
{
    try {
        m_document.save();
    } catch (const DbError &e) {
        showSaveError(this, e);
        return false;
    }
    return true;
}

// Prints the grid as currently filtered by the chosen validity.
void TFBasePosVIPRecordGoods::sbt_PrintClick()
{
    if (allowed(right::Print) && m_gifts.isOpen())
        host().openPrint(this, m_grid, 0, tag(), true);
}

// A closed list lets the form close at once. Otherwise settle either saves, drops the edits or
// keeps the form open.
bool TFBasePosVIPRecordGoods::closingSteps()
{
    return !m_gifts.isOpen() || settle(m_document, [this] { return save(); }, [this] { m_gifts.cancelUpdates(); });
}
