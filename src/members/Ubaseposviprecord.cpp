/*
 * Builds the points-rules form: four tab pages whose grids and field panels edit the datasets held
 * by one PointsRules object. That object opens on the first show and writes all tables in one
 * save. Each grid gets add and delete buttons, and both buttons check the branch permission first.
 * The rebate and multiplier pages add member-category drop-downs that copy the chosen name into
 * VTName. The multiplier page also has two time edits that follow the current row in both
 * directions. Closing asks whether to save pending changes, and cancels them on No.
 */
#include "Ubaseposviprecord.h"

#include "goods/Ubaseselectgoodstype.h"

#include "core/document.h"
#include "framework/commandbar.h"
#include "framework/dbgrid.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace pk;

namespace {

// The query behind each member-category drop-down registered through copyCategoryName. showEvent
// fills those drop-downs with it only after the rules have opened.
const QString CategoryLookupSql = QStringLiteral("SELECT VTID, Name FROM P_VIPType ORDER BY VTID");

} // namespace

// m_rules is built on the host connection but is not opened here; opening waits for the first
// show, so building the form never touches the rule tables.
TFBasePosVIPRecord::TFBasePosVIPRecord(QWidget *parent)
    : TFBaseCom(parent)
    , m_rules(host().DBCon())
{
    setWindowTitle(QStringLiteral("会员积分规则"));
    resize(760, 560);
    // The page builders store the grid pointers that setColumns uses later, so all four pages must
    // exist before showEvent runs.
    auto *pages = new QTabWidget;
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(parametersPage(), QStringLiteral("【积分全局参数】"));
    pages->addTab(scoresPage(), QStringLiteral("【积分分数设置】"));
    pages->addTab(rebatesPage(), QStringLiteral("【积分返利设置】"));
    pages->addTab(multipliersPage(), QStringLiteral("【积分翻倍设置】"));

    auto *note = new QLabel(QStringLiteral("促销更改后正在收银的前台，需要重新启动，方可以生效!"));
    note->setObjectName(QStringLiteral("lbl_Note"));
    note->setStyleSheet(QStringLiteral("color: red"));
    auto *layout = new QVBoxLayout(this);
    // The save command runs sbt_SaveClick, which checks rights before writing anything.
    CommandBar commands = CommandBar::atTop(this, layout);
    commands.add({QStringLiteral("保存"), QStringLiteral("保存积分规则"), QStringLiteral("保存"), QStringLiteral("Save"), 0, commandkey::Save,
                  QStyle::SP_DialogSaveButton},
                 [this] { sbt_SaveClick(); });
    addOutputCommands(commands, {.quitName = QStringLiteral("Close")});
    layout->addWidget(pages, 1);
    layout->addWidget(note);
}

// Opens the editor on a double click, on the edit key or on any typed key. The rebate and
// multiplier grids are not built through here, so their rows are edited in the panel beside them.
DBGrid *TFBasePosVIPRecord::editableGrid(Dataset *dataset, const QString &name)
{
    auto *grid = new DBGrid;
    grid->setObjectName(name);
    grid->setDataset(dataset);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    return grid;
}

// The button names come from the grid's name, so the upgrade grid gets "sbt_Add_db_Upgrade" and
// "sbt_Delete_db_Upgrade". Both clicks run their callback only when branchRefuses returns false.
QWidget *TFBasePosVIPRecord::gridWithCommands(const QString &title, DBGrid *grid, const std::function<void()> &add,
                                              const std::function<void()> &remove)
{
    auto *box = new QGroupBox(title);
    QPushButton *addButton = formButton(QStringLiteral("增加"), QStringLiteral("sbt_Add_") + grid->objectName());
    connect(addButton, &QPushButton::clicked, this, [this, add] {
        if (!branchRefuses())
            add();
    });
    QPushButton *removeButton = formButton(QStringLiteral("删除"), QStringLiteral("sbt_Delete_") + grid->objectName());
    connect(removeButton, &QPushButton::clicked, this, [this, remove] {
        if (!branchRefuses())
            remove();
    });
    auto *commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(addButton);
    commands->addWidget(removeButton);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(grid, 1);
    layout->addLayout(commands);
    return box;
}

QWidget *TFBasePosVIPRecord::parametersPage()
{
    auto *page = new QWidget;
    // The panel is bound to the parameters dataset. The radio stores the chosen item's index, 0 to
    // 2, in RecordType rather than its text.
    auto *panel = new FieldPanel(&m_rules.parameters());
    panel->addRadio(QStringLiteral("【积分类型】"), QStringLiteral("RecordType"),
                    {QStringLiteral("按消费金额积分"), QStringLiteral("按货品类别积分"), QStringLiteral("综合积分应用")}, nullptr,
                    DBRadioGroup::Stores::ItemIndex);
    panel->addNumber(QStringLiteral("【积一分消费金额】"), QStringLiteral("Total"), QStringLiteral("元"));
    panel->addCheck(QStringLiteral("特价货品不积分"), QStringLiteral("TJNo"));
    panel->addCheck(QStringLiteral("促销货品不积分"), QStringLiteral("CXNo"));
    panel->addCheck(QStringLiteral("停止会员积分"), QStringLiteral("Is_VIP"));
    m_upgradeGrid = editableGrid(&m_rules.upgrades(), QStringLiteral("db_Upgrade"));
    Dataset &upgrades = m_rules.upgrades();
    // The lambdas hold a reference into m_rules, which lives as long as the form, so the reference
    // stays valid for the buttons' lifetime.
    QWidget *grid = gridWithCommands(QStringLiteral("【积分升级设置】"), m_upgradeGrid, [&upgrades] { upgrades.append(); },
                                     [this, &upgrades] { deleteRow(upgrades, QStringLiteral("删除积分设置吗？")); });
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(panel, 1);
    layout->addWidget(grid, 1);
    return page;
}

QWidget *TFBasePosVIPRecord::scoresPage()
{
    auto *page = new QWidget;
    m_categoryGrid = editableGrid(&m_rules.categories(), QStringLiteral("db_GoodsType"));
    m_goodsGrid = editableGrid(&m_rules.goods(), QStringLiteral("db_Goods"));
    QWidget *categories = gridWithCommands(QStringLiteral("【类别积分列表】"), m_categoryGrid, [this] { addCategory(); },
                                           [this] { deleteRow(m_rules.categories(), QStringLiteral("删除货品类型吗？")); });
    QWidget *goods = gridWithCommands(QStringLiteral("【货品积分列表】"), m_goodsGrid, [this] { addGoods(); },
                                      [this] { deleteRow(m_rules.goods(), QStringLiteral("删除货品吗？")); });
    // A second panel on the same parameters dataset, so RecordDot is edited on this page while it
    // is saved with the global parameters.
    auto *rounding = new FieldPanel(&m_rules.parameters());
    rounding->addRadio(QStringLiteral("【积分取整方式--按每条货品】"), QStringLiteral("RecordDot"),
                       {QStringLiteral("不取整(两位小数)"), QStringLiteral("四舍五入取整")}, nullptr, DBRadioGroup::Stores::ItemIndex);
    auto *lists = new QHBoxLayout;
    lists->addWidget(categories, 1);
    lists->addWidget(goods, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(lists, 1);
    layout->addWidget(rounding);
    return page;
}

QWidget *TFBasePosVIPRecord::rebatesPage()
{
    auto *page = new QWidget;
    Dataset &rebates = m_rules.rebates();
    // This grid is not made editable; its rows change through the field panel built below on the
    // same dataset.
    m_rebateGrid = new DBGrid;
    m_rebateGrid->setObjectName(QStringLiteral("db_Rebate"));
    m_rebateGrid->setDataset(&rebates);
    QWidget *grid = gridWithCommands(QStringLiteral("【积分返利设置】"), m_rebateGrid, [&rebates] { rebates.append(); },
                                     [this, &rebates] { deleteRow(rebates, QStringLiteral("删除资料吗？")); });
    auto *panel = new FieldPanel(&rebates);
    DBLookupCombo *category = panel->addLookup(QStringLiteral("会员分类"), QStringLiteral("VTID"));
    // Registers the drop-down so that showEvent fills it and a user's choice writes the category
    // name into the current rebate row.
    copyCategoryName(category, &rebates);
    panel->addNumber(QStringLiteral("积分总量"), QStringLiteral("RecordClass"));
    panel->addNumber(QStringLiteral("返利比例"), QStringLiteral("cFL"));
    panel->addNote(QStringLiteral("例:0.01 100元返1元"));
    panel->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(grid, 2);
    layout->addWidget(panel, 1);
    return page;
}

QWidget *TFBasePosVIPRecord::multipliersPage()
{
    auto *page = new QWidget;
    Dataset &multipliers = m_rules.multipliers();
    m_multiplierGrid = new DBGrid;
    m_multiplierGrid->setObjectName(QStringLiteral("db_Double"));
    m_multiplierGrid->setDataset(&multipliers);
    // Adding goes through m_rules.addMultiplier, while deleting uses the shared deleteRow on the
    // multipliers dataset.
    QWidget *grid = gridWithCommands(QStringLiteral("【积分翻倍设置】"), m_multiplierGrid, [this] { m_rules.addMultiplier(); },
                                     [this, &multipliers] { deleteRow(multipliers, QStringLiteral("删除资料吗？")); });
    auto *panel = new FieldPanel(&multipliers);
    DBLookupCombo *category = panel->addLookup(QStringLiteral("会员分类"), QStringLiteral("VTID"));
    copyCategoryName(category, &multipliers);
    panel->addNumber(QStringLiteral("倍数"), QStringLiteral("iDouble"));
    panel->addDate(QStringLiteral("开始日期"), QStringLiteral("BeginDate"));
    panel->addDate(QStringLiteral("结束日期"), QStringLiteral("EndDate"));
    // The time edits are not panel editors: they are added as plain form rows and kept in step by
    // hand, through timeEdit and the currentChanged handler below. The column strings must match
    // the dataset columns exactly as written, and timeEdit compares against the same "BgeinTime"
    // literal to pick the tooltip.
    panel->formOf(nullptr)->addRow(QStringLiteral("开始时间"), timeEdit(QStringLiteral("BgeinTime")));
    panel->formOf(nullptr)->addRow(QStringLiteral("结束时间"), timeEdit(QStringLiteral("EndTime")));
    const QStringList weekdays{QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"), QStringLiteral("周四"),
                               QStringLiteral("周五"), QStringLiteral("周六"), QStringLiteral("周日")};
    // Day numbers run 1 to 7 and map to week1 to week7, so 周一 binds week1 and 周日 binds week7.
    for (int day = 1; day <= 7; ++day)
        panel->addCheck(weekdays.at(day - 1), QStringLiteral("week%1").arg(day));
    panel->addCheck(QStringLiteral("停用"), QStringLiteral("isStop"));
    // When the current row changes, each time edit is reloaded from that row's date-time column.
    // The QSignalBlocker stops timeChanged from writing the shown time straight back into the row.
    connect(&multipliers, &Dataset::currentChanged, this, [this] {
        for (const auto &[edit, column] : std::as_const(m_times)) {
            const QSignalBlocker blocker(edit);
            edit->setTime(m_rules.multipliers().value(column).toDateTime().time());
        }
    });
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(grid, 2);
    layout->addWidget(panel, 1);
    return page;
}

QTimeEdit *TFBasePosVIPRecord::timeEdit(const QString &column)
{
    auto *edit = new QTimeEdit;
    edit->setObjectName(column);
    // Any column other than the exact "BgeinTime" literal gets the 结束时间 tooltip.
    edit->setToolTip(column == QStringLiteral("BgeinTime") ? QStringLiteral("开始时间") : QStringLiteral("结束时间"));
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // Writes only when there is a current row. The time is stored on the fixed date 1899-12-30, so
    // 08:30 becomes 1899-12-30 08:30:00, and only the time part is read back.
    connect(edit, &QTimeEdit::timeChanged, this, [this, column](QTime time) {
        Dataset &multipliers = m_rules.multipliers();
        if (multipliers.isOpen() && multipliers.currentRow() >= 0)
            multipliers.setValue(column, QDateTime(QDate(1899, 12, 30), time));
    });
    m_times.append({edit, column});
    return edit;
}

void TFBasePosVIPRecord::copyCategoryName(DBLookupCombo *lookup, Dataset *dataset)
{
    m_categoryLookups.append(lookup);
    // QComboBox::activated fires only on a user's choice, not when the panel moves the selection
    // to follow the row. Each choice copies the shown text into VTName of the current row, while
    // the panel binds VTID itself.
    connect(lookup, &QComboBox::activated, this, [lookup, dataset] {
        if (dataset->isOpen() && dataset->currentRow() >= 0)
            dataset->setValue(u"VTName", lookup->currentText());
    });
}

void TFBasePosVIPRecord::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // A once-only guard, so hiding and reshowing the form neither reopens the rules nor drops
    // unsaved edits.
    if (m_started)
        return;
    m_started = true;
    // If opening fails, the method returns before filling the lookups and setting columns.
    // m_started is already true, so later shows do not retry.
    try {
        m_rules.open();
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    // The lookups are filled only after the rules opened, once per form, with the same category
    // query for every registered drop-down.
    for (DBLookupCombo *lookup : std::as_const(m_categoryLookups))
        FieldPanel::fillLookup(lookup, CategoryLookupSql);
    setColumns();
}

void TFBasePosVIPRecord::setColumns()
{
    // Grid columns need the open datasets, so they are set here rather than in the page builders.
    // Point columns show two decimals.
    const QString points = QStringLiteral("#0.00");
    m_upgradeGrid->setColumns({{QStringLiteral("Record"), QStringLiteral("总积分"), 100, true, points, FooterKind::None, {}, true},
                               {QStringLiteral("disCount"), QStringLiteral("折扣"), 80, true, points, FooterKind::None, {}, true}});
    m_categoryGrid->setColumns({{QStringLiteral("Name"), QStringLiteral("货品类型"), 120},
                                {QStringLiteral("Total"), QStringLiteral("金额"), 80, true, points, FooterKind::None, {}, true},
                                {QStringLiteral("Record"), QStringLiteral("积分"), 70, true, points, FooterKind::None, {}, true}});
    m_goodsGrid->setColumns({{QStringLiteral("G_ID"), QStringLiteral("编号"), 80},
                             {QStringLiteral("G_Name"), QStringLiteral("货品名称"), 110},
                             {QStringLiteral("G_Unit"), QStringLiteral("单位"), 40},
                             {QStringLiteral("Record"), QStringLiteral("积分"), 60, true, points, FooterKind::None, {}, true}});
    m_rebateGrid->setColumns({{QStringLiteral("VTName"), QStringLiteral("会员分类"), 100},
                              {QStringLiteral("RecordClass"), QStringLiteral("积分总量"), 80},
                              {QStringLiteral("cFL"), QStringLiteral("返利比例"), 80, true, QStringLiteral("#0.0000")},
                              {QStringLiteral("Remark"), QStringLiteral("备注"), 120}});
    m_multiplierGrid->setColumns({{QStringLiteral("VTName"), QStringLiteral("会员分类"), 90},
                                  {QStringLiteral("iDouble"), QStringLiteral("倍数"), 50, true, points},
                                  {QStringLiteral("BeginDate"), QStringLiteral("开始日期"), 90},
                                  {QStringLiteral("EndDate"), QStringLiteral("结束日期"), 90},
                                  {QStringLiteral("isStop"), QStringLiteral("停用"), 40}});
}

// Passes the host's answer through unchanged, true meaning refused. Every add, delete and save on
// this form stops on true.
bool TFBasePosVIPRecord::branchRefuses()
{
    return host().checkFDRight(PointsRules::BranchPermission);
}

// Does nothing when the dataset is closed or has no current row. Otherwise it deletes only after a
// Yes to the given question.
void TFBasePosVIPRecord::deleteRow(Dataset &dataset, const QString &question)
{
    if (!dataset.isOpen() || dataset.currentRow() < 0)
        return;
    if (host().askYesNo(question, QStringLiteral("警告"), MessageIcon::Warning, this))
        dataset.deleteCurrent();
}

// The picker is modal. A cancel leaves the rules untouched, and a goods type already listed is
// refused with a message instead of being added twice.
void TFBasePosVIPRecord::addCategory()
{
    TFBaseSelectGoodsType picker(this);
    picker.exec();
    if (!picker.isConfirmed())
        return;
    try {
        if (m_rules.addCategory(picker.typeId()) == PointsRules::Added::AlreadyListed)
            showFieldError(this, QStringLiteral("已经存在同样的货品类型，不可以增加"));
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

// An empty id means the goods query closed without a pick.
void TFBasePosVIPRecord::addGoods()
{
    const QString id = host().openQuery(QStringLiteral("TFQueryGoodsList"));
    if (id.isEmpty())
        return;
    try {
        // Like addCategory, a duplicate goods id is reported and not added, and database errors
        // are shown instead of thrown.
        if (m_rules.addGoods(id) == PointsRules::Added::AlreadyListed)
            showFieldError(this, QStringLiteral("已经存在同样的货品，不可以增加"));
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

void TFBasePosVIPRecord::sbt_SaveClick()
{
    // The save right is checked first, then the branch permission, and either refusal ends the
    // click silently.
    if (!allowed(right::Save) || branchRefuses())
        return;
    if (save())
        host().showMessage(QStringLiteral("保存数据成功！"), QStringLiteral("提示"), MessageIcon::Information, this);
}

// Returns false on a database error so that closingSteps keeps the form open when a save on close
// fails.
bool TFBasePosVIPRecord::save()
{
    try {
        m_rules.save();
    } catch (const DbError &e) {
        showSaveError(this, e);
        return false;
    }
    return true;
}

// With nothing pending the form closes at once. A No cancels all changes and closes, while a Yes
// closes only if the save succeeds.
bool TFBasePosVIPRecord::closingSteps()
{
    if (!m_rules.hasPendingChanges())
        return true;
    if (!host().askYesNo(Document::UnsavedQuestion, QStringLiteral("提示"), MessageIcon::Question, this)) {
        m_rules.cancel();
        return true;
    }
    return save();
}
