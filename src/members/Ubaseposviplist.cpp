/*
 * Lists members from P_VIP in a category tree built from P_VIPType, with a details page of
 * read-only fields for the current row. Choosing a kind sets the tree condition and reloads. The
 * points filter is kept in m_pointsFilter and reapplied to the loaded rows after every load. Batch
 * creation and the Varden card writer each open a form and reload the list when it closes. Whether
 * the Varden command shows is read from the card settings each time the list is shown.
 */
#include "Ubaseposviplist.h"
#include "import/importdialog.h"

#include "services/members/cardsettings.h"
#include "services/members/memberbook.h"

#include "entry/pkbase.h"
#include "framework/commandbar.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace pk;

namespace {

const QString ViewName = QStringLiteral("P_VIP");
const QString EditorClass = QStringLiteral("TFBaseInfPosViP");
const QString Everything = QStringLiteral("全部内容");

// The points the query may look at.
struct PointsColumn
{
    const char *caption;
    const char *column;
};
// A radio button's id is its index here, so sbt_PointsFindClick can look up the column by
// checkedId.
const PointsColumn PointsColumns[] = {{"消费积分", "Record"}, {"使用积分", "UseRecord"}, {"剩余积分", "noUseRecord"}};

struct PointsOperator
{
    const char *token;
    FilterTerm::Match match;
};
// The operator combo box is filled in this order, so its current index selects the match.
const PointsOperator PointsOperators[] = {{">=", FilterTerm::Match::AtLeast}, {"<=", FilterTerm::Match::AtMost}, {"=", FilterTerm::Match::Equals}};

// The kind choice's condition: every kind, or one.
listquery::Predicate kindCondition(const QString &kind)
{
    // The "全部内容" choice becomes '%', which LIKE matches against every kind. Any other choice
    // passes the kind text itself.
    return {QStringLiteral("VType LIKE ?"), {kind == Everything ? QStringLiteral("%") : kind}};
}

} // namespace

TFBasePosVIPList::TFBasePosVIPList(QWidget *parent)
    : TFBaseList(parent)
{
    setWindowTitle(QStringLiteral("会员资料"));
    setList(ViewName, QStringLiteral(" SELECT * FROM P_VIP "), QStringLiteral("P_VIP"), EditorClass);
    setRelocateColumn(QStringLiteral("VIP"));
    setOrderColumn(QStringLiteral("VIP"));
    setTreeTable(QStringLiteral("P_VIPType"));

    auto *toolBar = findChild<QToolBar *>();
    QMenu *menu = findChild<QMenuBar *>()->actions().value(0)->menu();
    CommandBar commands(this, toolBar, menu);
    // Batch creation needs the Add right. The Varden command asks for no right but starts hidden,
    // and showEvent decides whether it shows.
    const CommandBar::Command create = commands.add({QStringLiteral("批量生成"), QStringLiteral("批量生成会员卡"), QStringLiteral("批量生成"),
                                                     QStringLiteral("Create"), right::Add, {}, QStyle::SP_FileDialogNewFolder},
                                                    [this] { sbt_CreateClick(); });
    const CommandBar::Command varden = commands.add({QStringLiteral("Varden会员卡关联操作"), QStringLiteral("Varden会员卡关联操作"),
                                                     QStringLiteral("Varden会员卡关联操作"), QStringLiteral("Varden"), 0, {},
                                                     QStyle::SP_DriveCDIcon},
                                                    [this] { sbt_VardenClick(); });
    // Beside the record commands, before the details.
    if (QAction *detail = findChild<QAction *>(QStringLiteral("sbt_Detail"))) {
        // Both tools go before the details action; without one, they stay where CommandBar put
        // them.
        toolBar->insertAction(detail, create.tool);
        toolBar->insertAction(detail, varden.tool);
    }
    addCommand({QString(), QString(), QStringLiteral("导入"), QStringLiteral("Import"), right::Add},
               [this] { if (importSpreadsheet(this, pk::importing::ImportKind::Members)) reload(); });
    varden.tool->setVisible(false);
    varden.item->setVisible(false);

    filterLayout()->insertWidget(0, buildKindChoice());
    filterLayout()->addWidget(buildPointsQuery());
    buildDetailPage();

    // The condition is set before the first Load, so the first rows already match every kind.
    setTreeCondition(kindCondition(Everything));
    Load(ViewName, {});
    BuildTree(QStringLiteral("VTID"), {{QStringLiteral("Name")}}, QStringLiteral("VTID"));
}

QWidget *TFBasePosVIPList::buildKindChoice()
{
    auto *choice = new QWidget;
    auto *layout = new QHBoxLayout(choice);
    layout->setContentsMargins(0, 0, 0, 0);
    m_kind = new QComboBox;
    m_kind->setObjectName(QStringLiteral("com_VType"));
    m_kind->addItem(Everything);
    m_kind->addItems(cardkind::All);
    auto *caption = new QLabel(QStringLiteral("类型选择"));
    caption->setBuddy(m_kind);
    layout->addWidget(caption);
    layout->addWidget(m_kind, 1);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &TFBasePosVIPList::kindChosen);
    return choice;
}

QWidget *TFBasePosVIPList::buildPointsQuery()
{
    auto *group = new QGroupBox(QStringLiteral("积分查询"));
    group->setObjectName(QStringLiteral("gb_Points"));
    auto *layout = new QVBoxLayout(group);
    m_pointsColumn = new QButtonGroup(this);
    auto *columns = new QHBoxLayout;
    for (int i = 0; i < int(std::size(PointsColumns)); ++i) {
        auto *button = new QRadioButton(QString::fromUtf8(PointsColumns[i].caption));
        button->setObjectName(QStringLiteral("rb_") + QString::fromLatin1(PointsColumns[i].column));
        m_pointsColumn->addButton(button, i);
        columns->addWidget(button);
    }
    // The first column is checked from the start.
    m_pointsColumn->button(0)->setChecked(true);
    layout->addLayout(columns);
    auto *condition = new QHBoxLayout;
    m_pointsOperator = new QComboBox;
    m_pointsOperator->setObjectName(QStringLiteral("com_Operator"));
    for (const PointsOperator &op : PointsOperators)
        m_pointsOperator->addItem(QString::fromLatin1(op.token));
    m_pointsValue = new QLineEdit;
    m_pointsValue->setObjectName(QStringLiteral("edt_Points"));
    m_pointsValue->setToolTip(QStringLiteral("积分"));
    auto *find = formButton(QStringLiteral("查找"), QStringLiteral("sbt_PointsFind"));
    connect(find, &QPushButton::clicked, this, &TFBasePosVIPList::sbt_PointsFindClick);
    connect(m_pointsValue, &QLineEdit::returnPressed, this, &TFBasePosVIPList::sbt_PointsFindClick);
    condition->addWidget(m_pointsOperator);
    condition->addWidget(m_pointsValue, 1);
    condition->addWidget(find);
    layout->addLayout(condition);
    return group;
}

void TFBasePosVIPList::buildDetailPage()
{
    // The details go on the second page of the base list's pages.
    QWidget *page = pages()->widget(1);
    auto *layout = new QHBoxLayout(page);
    auto *left = new FieldPanel(&m_query, page);
    auto *right = new FieldPanel(&m_query, page);
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);
    const std::pair<const char *, const char *> fields[] = {
        {"卡类型", "VType"},       {"卡号", "VIP"},         {"会员姓名", "V_Name"},    {"性别", "V_Sex"},
        {"折扣", "DisCountNum"},   {"使用状态", "UseState"}, {"地址", "V_Addr"},        {"手机", "V_Mobil"},
        {"电话", "V_tel"},         {"生日", "BirthDay"},     {"发卡日期", "BeginDate"}, {"到期日期", "EndDate"},
        {"申请单号", "BillNo"},    {"证件号", "CardNo"},     {"上次消费日期", "LastTime"}, {"消费总金额", "TotalMoney"},
        {"消费总积分", "Record"},  {"已用积分", "UseRecord"}, {"剩余积分", "noUseRecord"}, {"余额", "YMoney"},
        {"备注", "Remark"},
    };
    int i = 0;
    for (const auto &[caption, column] : fields) {
        // The first 11 fields, from 卡类型 to 发卡日期, go to the left panel, and the other 10, from 到期日期
        // to 备注, go to the right.
        FieldPanel *panel = i++ < 11 ? left : right;
        panel->addEdit(QString::fromUtf8(caption), QString::fromLatin1(column))->setReadOnly(true);
    }
    right->addCheck(QStringLiteral("是否会员价"), QStringLiteral("is_VIPPrice"))->setEnabled(false);
    right->addCheck(QStringLiteral("是否折扣价"), QStringLiteral("is_VIPDiscount"))->setEnabled(false);
}

void TFBasePosVIPList::showEvent(QShowEvent *event)
{
    TFBaseList::showEvent(event);
    // The card writer belongs to Varden member cards.
    bool vardenMembers = false;
    try {
        const CardSettings settings = CardSettings::read(host().DBCon());
        vardenMembers = settings.cardType == cardtype::Varden && settings.vardenMemberCards;
    } catch (const DbError &) {
        // Settings that cannot be read name no Varden reader: the command stays hidden.
    }
    for (QAction *action : findChildren<QAction *>()) {
        if (action->objectName() == u"sbt_Varden" || action->objectName() == u"pm_Varden")
            action->setVisible(vardenMembers);
    }
}

void TFBasePosVIPList::kindChosen(int index)
{
    // The combo box passes -1 when it has no current item; that case is ignored.
    if (index < 0)
        return;
    setTreeCondition(kindCondition(m_kind->itemText(index)));
    Load(ViewName, {});
}

void TFBasePosVIPList::sbt_PointsFindClick()
{
    const QString value = m_pointsValue->text().trimmed();
    // An empty value drops the filter, so all loaded rows show again.
    if (value.isEmpty()) {
        m_pointsFilter.reset();
    } else {
        // std::max turns a -1 (no radio button checked, or no operator chosen) into the first
        // entry. For example, 剩余积分, "<=" and "50" give noUseRecord AtMost "50".
        const PointsColumn &column = PointsColumns[std::max(0, m_pointsColumn->checkedId())];
        const PointsOperator &op = PointsOperators[std::max(0, m_pointsOperator->currentIndex())];
        m_pointsFilter = RowFilter::single({QString::fromLatin1(column.column), op.match, value});
    }
    applyPointsFilter();
}

void TFBasePosVIPList::applyPointsFilter()
{
    // The filter is kept while the query is closed and applied by rowsLoaded after the next load.
    if (!m_query.isOpen())
        return;
    if (m_pointsFilter)
        m_query.setFilter(*m_pointsFilter);
    else
        m_query.clearFilter();
}

void TFBasePosVIPList::rowsLoaded()
{
    // Every load brings back unfiltered rows, so the points filter is applied again here.
    applyPointsFilter();
    showFooters();
}

void TFBasePosVIPList::showFooters()
{
    // The grid columns are adjusted once; later loads keep the footers set the first time.
    if (m_footersShown)
        return;
    QList<GridColumn> columns = grid()->datasetModel()->columns();
    for (GridColumn &column : columns) {
        if (column.field.compare(u"VType", Qt::CaseInsensitive) == 0) {
            column.footer = FooterKind::Text;
            // The VType column's footer shows this caption and the VIP column counts the rows; a
            // grid without those fields gets no footer.
            column.footerText = QStringLiteral("总量:");
        } else if (column.field.compare(u"VIP", Qt::CaseInsensitive) == 0) {
            column.footer = FooterKind::Count;
        }
    }
    grid()->setColumns(columns);
    grid()->setFooterVisible(true);
    m_footersShown = true;
}

void TFBasePosVIPList::sbt_CreateClick()
{
    QString result;
    ::openBase(QStringLiteral("TFBaseCreateVIP"), result, 0, 0);
    // Setting the index emits currentIndexChanged only if it changed, which then reloads through
    // kindChosen. The explicit load below covers the case where "全部内容" was already chosen.
    m_kind->setCurrentIndex(0);
    setTreeCondition(kindCondition(Everything));
    Load(ViewName, {});
}

void TFBasePosVIPList::sbt_VardenClick()
{
    QString result;
    ::openBase(QStringLiteral("TFBasePosVIPListVarden"), result, 0, 0);
    Load(ViewName, {});
}
