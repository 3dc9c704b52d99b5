/*
 * Shows the goods list and adds to the generic list form a state choice, a grouping tree, a quick
 * filter, a print list tab, pictures, copy-add and head-office limits. The constructor sets the
 * list statement, places the extra commands, wraps the first page with the quick filter, opens an
 * empty print list, loads rows, builds the type tree and only then connects the combos. After each
 * load, rowsLoaded reapplies the quick filter held in m_quickFilter and masks cost columns.
 * m_copyOf is set only while sbt_CopyAddClick opens an editor, so prepareEditor can pass the
 * copied row into that editor. Deletes go through GoodsBook, which may refuse them.
 */
#include "Ubaselistgoods.h"
#include "import/importdialog.h"

#include "Ubasefimage.h"
#include "Ubaseinfgoods.h"

#include "services/goods/goodsbook.h"

#include "core/columnlayout.h"
#include "core/database.h"
#include "core/scales/scalelabel.h"
#include "framework/commandbar.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace pk;

namespace {

const QString ViewName = QStringLiteral("vwm_GoodsList");
const QString EditorClass = QStringLiteral("TFBaseInfGoods");
// The workstation's quick-filter settings: the last field chosen and the live-filter box.
const QString SettingsKey = QStringLiteral("SOFTWARE\\Kavel\\gfilter");
// FieldSetting stores the setting name of the chosen quick-filter field; LiveSetting stores "true"
// or "false".
const QString FieldSetting = QStringLiteral("gfilter");
const QString LiveSetting = QStringLiteral("GQuery");

// One tree grouping: the table the tree reads and the codes' column in it, the caption column, and
// the list column that a chosen node filters.
struct Grouping
{
    const char *caption;
    const char *table;
    const char *filterColumn; // the list's column the codes filter
    const char *nameColumn;
    const char *codeColumn;
};
// Combo index equals array index, and index 0 must stay the goods types, which group() captions
// specially. Unit and spec read B_Goods itself and use one column as both code and name.
const Grouping Groupings[] = {
    {"类型", "B_GoodsType", "G.TypeID", "Name", "TypeID"},    {"单位", "B_Goods", "G.G_Unit", "G_Unit", "G_Unit"},
    {"规格", "B_Goods", "G.G_UnitRate", "G_UnitRate", "G_UnitRate"}, {"货位", "B_Standy", "G.S_ID", "Name", "S_ID"},
    {"供应商", "B_Vendor", "G.V_ID", "V_Name", "V_ID"},         {"专柜", "B_Tank", "G.Tank", "TName", "Tank"},
};

// The quick filter's fields: the setting's name for the choice, its caption, the column.
struct FilterField
{
    // The name stored in the settings and used as the radio button's object name.
    const char *setting;
    const char *caption;
    const char *column;
    // The code field matches from the start of the value; every other field matches anywhere in
    // it.
    FilterTerm::Match match;
};
const FilterField FilterFields[] = {
    {"CBPINYIN", "简拼", "G_PinYin", FilterTerm::Match::Contains}, {"CBID", "编号", "G_ID", FilterTerm::Match::StartsWith},
    {"CBName", "名称", "G_Name", FilterTerm::Match::Contains},    {"CBUNIT", "单位", "G_Unit", FilterTerm::Match::Contains},
    {"CBUNITRATE", "规格", "G_UnitRate", FilterTerm::Match::Contains}, {"CBBARCODE", "条码", "G_BarCode", FilterTerm::Match::Contains},
};
// Both indexes must follow the order of FilterFields: 1 is the code field, whose Enter also
// selects a type node, and 5 is the barcode field, whose Enter also searches extra barcodes and
// scale labels.
constexpr int CodeField = 1;
constexpr int BarcodeField = 5;

// The join condition of each state, in the order of TFBaseListGoods::State.
const char *const StateCaptions[] = {"全部", "使用", "停用", "联营", "保质期"};
// Each condition is appended to the INNER JOIN's ON clause, not to a WHERE, which is why it begins
// with AND; the first entry adds nothing.
const char *const StateConditions[] = {"", " AND G.isStop = 0", " AND G.isStop = 1", " AND G.Is_Pool = 1", " AND G.isBZQ = 1"};

// Masked in both grids and hidden in the print grid's layout whenever host().checkGoodsPrice() is
// false.
const QStringList CostColumns{QStringLiteral("G_Price"), QStringLiteral("G_LastPrice")};

} // namespace

// Indexes StateConditions by the enum's value, so the two must keep the same order. For example,
// the concession state ends the join with "ON G.TypeID = T.TypeID AND G.Is_Pool = 1". The
// statement has no WHERE, so callers may append one.
QString TFBaseListGoods::baseStatement(State state)
{
    return QStringLiteral("SELECT G.*, T.Name AS TypeName, V.V_Name, GE.Name AS GreenName, CW.Name AS CalcWayName, SD.Name AS StandyName "
                          "FROM B_Goods G INNER JOIN B_GoodsType T ON G.TypeID = T.TypeID%1 "
                          "LEFT OUTER JOIN B_Greenness GE ON G.GG_ID = GE.GG_ID "
                          "LEFT OUTER JOIN B_CalcWay CW ON G.Cal_ID = CW.Cal_ID "
                          "LEFT OUTER JOIN B_Vendor V ON G.V_ID = V.V_ID "
                          "LEFT OUTER JOIN B_Standy SD ON G.S_ID = SD.S_ID")
        .arg(QLatin1String(StateConditions[int(state)]));
}

TFBaseListGoods::TFBaseListGoods(QWidget *parent)
    : TFBaseList(parent)
    , m_printList(host().DBCon())
{
    setWindowTitle(QStringLiteral("货品资料"));
    setList(ViewName, baseStatement(State::InUse), QStringLiteral("B_Goods"), EditorClass);
    setRelocateColumn(QStringLiteral("G_ID"));
    setOrderColumn(QStringLiteral("G.G_ID"));
    setCostColumns(QSet<QString>(CostColumns.begin(), CostColumns.end()));
    m_printList.setObjectName(QStringLiteral("QueryPrint"));

    // "复制新增" beside the frame's commands, and the grid's own menu.
    auto *toolBar = findChild<QToolBar *>();
    // The copy command's menu item goes into the first menu of the form's menu bar.
    QMenu *menu = findChild<QMenuBar *>()->actions().value(0)->menu();
    CommandBar commands(this, toolBar, menu);
    const CommandBar::Command copy = commands.add({QStringLiteral("复制新增"), QStringLiteral("复制当前货品，新增货品"), QStringLiteral("复制新增"),
                                                   QStringLiteral("CopyAdd"), right::Add, {}, QStyle::SP_FileLinkIcon},
                                                  [this] { sbt_CopyAddClick(); });
    // Moves the copy tool before the detail tool and its menu item before the delete item; without
    // a detail tool this step is skipped.
    if (QAction *detail = findChild<QAction *>(QStringLiteral("sbt_Detail"))) {
        toolBar->insertAction(detail, copy.tool);
        menu->insertAction(findChild<QAction *>(QStringLiteral("pm_Delete")), copy.item);
    }
    // Import needs the Add right, and the list is reloaded only after an import that reports
    // success.
    addCommand({QString(), QString(), QStringLiteral("导入"), QStringLiteral("Import"), right::Add},
               [this] { if (importSpreadsheet(this, pk::importing::ImportKind::Goods)) reload(); });
    auto *addToPrint = new QAction(QStringLiteral("添加到打印列表"), this);
    addToPrint->setObjectName(QStringLiteral("pm_AddToPrintList"));
    connect(addToPrint, &QAction::triggered, this, &TFBaseListGoods::pm_AddToPrintListClick);
    auto *edit = new QAction(QStringLiteral("修改"), this);
    edit->setObjectName(QStringLiteral("pm_EditRow"));
    // Checks the Edit right itself before opening the editor from the grid's context menu.
    connect(edit, &QAction::triggered, this, [this] {
        if (allowed(right::Edit))
            pm_EditClick();
    });
    grid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid()->addActions({addToPrint, edit});

    // The list page: the quick filter above the goods.
    QWidget *listPage = pages()->widget(0);
    pages()->removeTab(0);
    auto *listContent = new QWidget;
    auto *listLayout = new QVBoxLayout(listContent);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(2);
    listLayout->addWidget(buildQuickFilter());
    listLayout->addWidget(listPage, 1);
    listPage->show(); // the tab widget hid it when it let it go
    pages()->insertTab(0, listContent, QStringLiteral("列表内容"));
    pages()->addTab(buildPrintListPage(), QStringLiteral("【货品打印列表】"));
    m_picturePage = buildPicturePage();
    pages()->addTab(m_picturePage, QStringLiteral("货品图片"));
    pages()->setCurrentIndex(0);
    // On the print list tab, the print list becomes the report data, so print and export follow
    // the visible tab. Pictures are refreshed because the picture tab is drawn only while it is
    // current.
    connect(pages(), &QTabWidget::currentChanged, this, [this] {
        const bool printing = pages()->currentWidget() == m_printGrid->parentWidget();
        setReportData(printing ? &m_printList : &m_query, printing ? m_printGrid->datasetModel() : grid()->datasetModel());
        showPictures();
    });

    // The state of the goods and the grouping of the tree, above the tree.
    auto *choices = new QWidget;
    auto *choiceLayout = new QHBoxLayout(choices);
    choiceLayout->setContentsMargins(0, 0, 0, 0);
    m_state = new QComboBox;
    m_state->setObjectName(QStringLiteral("cb_State"));
    for (const char *caption : StateCaptions)
        m_state->addItem(QString::fromUtf8(caption));
    // Matches the InUse statement already given to setList; otherwise the combo and the rows would
    // disagree.
    m_state->setCurrentIndex(int(State::InUse));
    m_grouping = new QComboBox;
    m_grouping->setObjectName(QStringLiteral("cb_Group"));
    for (const Grouping &g : Groupings)
        m_grouping->addItem(QString::fromUtf8(g.caption));
    auto *stateLabel = new QLabel(QStringLiteral("状态"));
    stateLabel->setBuddy(m_state);
    auto *groupLabel = new QLabel(QStringLiteral("分组"));
    groupLabel->setBuddy(m_grouping);
    choiceLayout->addWidget(stateLabel);
    choiceLayout->addWidget(m_state, 1);
    choiceLayout->addWidget(groupLabel);
    choiceLayout->addWidget(m_grouping, 1);
    filterLayout()->insertWidget(0, choices);

    // WHERE 1 <> 1 yields the full column set with no rows, so pm_AddToPrintListClick can append
    // rows and copy values by field name.
    m_printList.open(baseStatement(State::All) + QStringLiteral(" WHERE 1 <> 1"));
    Load(ViewName, {});
    try {
        // The third argument hides the cost columns when cost prices may not be seen; a failed
        // layout is reported and construction goes on.
        m_printGrid->applyLayout(ViewName, host().asDitFormat(), host().checkGoodsPrice() ? QSet<QString>() : QSet<QString>(CostColumns.begin(), CostColumns.end()));
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    // The type tree is built before the combos are connected, so setting up the combos fires no
    // handler.
    group(0);
    connect(m_grouping, &QComboBox::currentIndexChanged, this, &TFBaseListGoods::group);
    connect(m_state, &QComboBox::currentIndexChanged, this, &TFBaseListGoods::stateChosen);
    connect(&m_query, &Dataset::currentChanged, this, &TFBaseListGoods::showPictures);
    // Runs last so that every command it hides already exists.
    limitToHeadOffice();
}

QWidget *TFBaseListGoods::buildQuickFilter()
{
    auto *strip = new QWidget;
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(2, 0, 2, 0);
    auto *caption = new QLabel(QStringLiteral("过滤"));
    m_filterText = new QLineEdit;
    m_filterText->setObjectName(QStringLiteral("ed_QuickFilter"));
    m_filterText->setToolTip(QStringLiteral("输入内容按回车，过滤货品内容"));
    m_filterText->setPlaceholderText(QStringLiteral("输入内容按回车，过滤货品内容"));
    caption->setBuddy(m_filterText);
    m_filterText->setMinimumWidth(220);
    m_liveFilter = new QCheckBox(QStringLiteral("实时过滤"));
    m_liveFilter->setObjectName(QStringLiteral("cb_LiveFilter"));
    auto *fields = new QGroupBox(QStringLiteral("查询设置"));
    auto *fieldLayout = new QHBoxLayout(fields);
    fieldLayout->setContentsMargins(4, 0, 4, 0);
    // Button ids equal FilterFields indexes, so checkedId() indexes the table directly.
    m_filterField = new QButtonGroup(this);
    for (int i = 0; i < int(std::size(FilterFields)); ++i) {
        auto *choice = new QRadioButton(QString::fromUtf8(FilterFields[i].caption));
        choice->setObjectName(QString::fromLatin1(FilterFields[i].setting));
        m_filterField->addButton(choice, i);
        fieldLayout->addWidget(choice);
    }
    m_showPictures = new QCheckBox(QStringLiteral("显示图片"));
    m_showPictures->setObjectName(QStringLiteral("cb_ShowPicture"));
    layout->addWidget(caption);
    layout->addWidget(m_filterText, 1);
    layout->addWidget(m_liveFilter);
    layout->addWidget(fields);
    layout->addWidget(m_showPictures);

    // The workstation's last choices.
    HostServices &h = host();
    // A missing or unknown stored name leaves the first field chosen.
    const QString field = h.ReadPassWordFromReg(SettingsKey, FieldSetting);
    int chosen = 0;
    for (int i = 0; i < int(std::size(FilterFields)); ++i) {
        if (field == QLatin1String(FilterFields[i].setting))
            chosen = i;
    }
    m_filterField->button(chosen)->setChecked(true);
    // Live filtering is on only when the stored text is exactly "true".
    m_liveFilter->setChecked(h.ReadPassWordFromReg(SettingsKey, LiveSetting) == u"true");

    // Enter goes through QuickFilter, which adds the barcode, scale-label and tree steps; typing
    // with live filtering uses applyQuickFilter(false), which sends no database query per
    // keystroke.
    connect(m_filterText, &QLineEdit::returnPressed, this, &TFBaseListGoods::QuickFilter);
    connect(m_filterText, &QLineEdit::textEdited, this, [this] {
        if (m_liveFilter->isChecked())
            applyQuickFilter(false);
    });
    connect(m_liveFilter, &QCheckBox::toggled, this,
            [](bool on) { host().WritePassWordToReg(SettingsKey, LiveSetting, on ? QStringLiteral("true") : QStringLiteral("false")); });
    // The floating picture window is created on the first tick and kept; clearing the box only
    // hides it.
    connect(m_showPictures, &QCheckBox::toggled, this, [this](bool on) {
        if (on && !m_pictureWindow) {
            m_pictureWindow = new TFBaseFImage(this);
            m_pictureWindow->setPictureFolder(pictureFolder());
        }
        if (m_pictureWindow)
            m_pictureWindow->setVisible(on);
        showPictures();
    });
    return strip;
}

QWidget *TFBaseListGoods::buildPrintListPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_printGrid = new DBGrid(page);
    m_printGrid->setObjectName(QStringLiteral("db_PrintList"));
    m_printGrid->setDataset(&m_printList);
    auto *clearAll = new QPushButton(QStringLiteral("清除全部"));
    clearAll->setObjectName(QStringLiteral("sbt_ClearAll"));
    auto *clearRow = new QPushButton(QStringLiteral("清除所选"));
    clearRow->setObjectName(QStringLiteral("sbt_ClearSelected"));
    connect(clearAll, &QPushButton::clicked, this, &TFBaseListGoods::sbt_ClearPrintListClick);
    connect(clearRow, &QPushButton::clicked, this, &TFBaseListGoods::sbt_ClearPrintRowClick);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(clearAll);
    buttons->addWidget(clearRow);
    buttons->addStretch();
    layout->addWidget(m_printGrid, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget *TFBaseListGoods::buildPicturePage()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    // Box 1 and box 2 use m_picture[0] and m_picture[1] and show the imgPath1 and imgPath2 fields.
    for (int which = 1; which <= 2; ++which) {
        auto *box = new QGroupBox(QStringLiteral("图片%1").arg(which));
        m_picture[which - 1] = new QLabel;
        m_picture[which - 1]->setObjectName(QStringLiteral("img_Picture%1").arg(which));
        m_picture[which - 1]->setAlignment(Qt::AlignCenter);
        m_picture[which - 1]->setMinimumSize(200, 160);
        (new QVBoxLayout(box))->addWidget(m_picture[which - 1]);
        layout->addWidget(box, 1);
    }
    return page;
}

void TFBaseListGoods::limitToHeadOffice()
{
    // Only the head office creates and deletes goods; a branch still prints its labels.
    if (host().bMasterDian())
        return;
    // Both the tool and the menu form of add, copy-add and delete are hidden and disabled, and the
    // F2 and F8 shortcuts are disabled too.
    for (const char *name : {"sbt_Add", "pm_Add", "sbt_CopyAdd", "pm_CopyAdd", "sbt_Delete", "pm_Delete"}) {
        if (QAction *action = findChild<QAction *>(QLatin1String(name))) {
            action->setVisible(false);
            action->setEnabled(false);
        }
    }
    for (QShortcut *key : findChildren<QShortcut *>()) {
        if (key->key() == QKeySequence(Qt::Key_F2) || key->key() == QKeySequence(Qt::Key_F8))
            key->setEnabled(false);
    }
}

// ---- rows and groupings ---------------------------------------------------------------

void TFBaseListGoods::group(int index)
{
    // An index outside the table, such as -1 from an emptied combo, is ignored.
    if (index < 0 || index >= int(std::size(Groupings)))
        return;
    const Grouping &g = Groupings[index];
    setTreeTable(QString::fromLatin1(g.table));
    // Goods types read "[number]-name", so that a code typed in the quick filter finds its type.
    const CategoryCaption caption = index == 0 ? CategoryCaption{{QStringLiteral("tNo"), QStringLiteral("Name")}, QStringLiteral("[%1]-%2")}
                                               : CategoryCaption{{QString::fromLatin1(g.nameColumn)}};
    // The filter column makes a chosen node restrict the list, for example by G.TypeID.
    BuildTree(QString::fromLatin1(g.codeColumn), caption, QString::fromLatin1(g.filterColumn));
}

void TFBaseListGoods::stateChosen(int index)
{
    if (index < 0 || index >= int(std::size(StateCaptions)))
        return;
    // Only the statement changes; sbt_FindClick then reloads it.
    setList(ViewName, baseStatement(State(index)), QStringLiteral("B_Goods"), EditorClass);
    // The find bar's condition and the tree's stay as they are.
    sbt_FindClick();
}

void TFBaseListGoods::rowsLoaded()
{
    // Rows from a new load arrive unfiltered, so the remembered quick filter is applied again
    // after every load.
    if (m_quickFilter) {
        try {
            m_query.setFilter(*m_quickFilter);
        } catch (const std::exception &) {
            m_quickFilter.reset(); // a column the statement no longer has
        }
    }
    maskCosts();
    showPictures();
}

void TFBaseListGoods::maskCosts()
{
    if (host().checkGoodsPrice())
        return;
    // A null grid is skipped, and a cost field absent from a grid's model (column -1) is left
    // alone.
    for (DBGrid *g : {grid(), m_printGrid}) {
        if (!g)
            continue;
        DatasetModel *model = g->datasetModel();
        for (const QString &field : CostColumns) {
            const int column = model->columnOfField(field);
            if (column >= 0)
                model->setDisplayFormat(column, columnlayout::Mask);
        }
    }
}

// ---- quick filter ---------------------------------------------------------------------

QString TFBaseListGoods::quickField() const
{
    // checkedId() is -1 when no button is checked, which falls back to the first field.
    return QString::fromLatin1(FilterFields[std::max(0, m_filterField->checkedId())].setting);
}

std::optional<RowFilter> TFBaseListGoods::quickFilter(const QString &text, bool enter)
{
    if (text.isEmpty())
        return std::nullopt;
    const int chosen = std::max(0, m_filterField->checkedId());
    const FilterField &field = FilterFields[chosen];
    // For example, the name field with the text 奶 gives a single term: G_Name contains 奶.
    RowFilter filter = RowFilter::single({QString::fromLatin1(field.column), field.match, text});
    // The extra lookups query the database, so they run only on Enter, never on live typing.
    if (chosen == BarcodeField && enter) {
        // The goods whose extra barcodes (packing units) hold the text; main barcodes the
        // filter covers already.
        Database &db = host().DBCon();
        // A NULL isBase counts as 0, so only rows marked 1 are skipped. The typed text is escaped
        // for LIKE, so a % or _ in it matches literally.
        QSqlQuery codes = db.exec(QStringLiteral("SELECT DISTINCT G_ID FROM B_GoodsCodeBar WHERE COALESCE(isBase, 0) <> 1 AND %1")
                                      .arg(db.dialect().likePredicate(QStringLiteral("G_BarCode"))),
                                  {QString(u'%' + SqlDialect::escapeLike(text) + u'%')});
        while (codes.next())
            filter.orElse({QStringLiteral("G_ID"), FilterTerm::Match::Equals, codes.value(0).toString()});
        // A weighing label scanned off a fresh item finds the goods it was printed for.
        if (const std::optional<ScaleSettings> settings = ScaleSettings::read(db))
            if (const std::optional<ScaleLabel> label = ScaleLabelReader(*settings).read(text))
                filter.alternatives.append(label->goodsTerms());
    }
    return filter;
}

void TFBaseListGoods::applyQuickFilter(bool enter)
{
    // Does nothing before the list is open, and the chosen field is stored only once it is open.
    if (!m_query.isOpen())
        return;
    host().WritePassWordToReg(SettingsKey, FieldSetting, quickField());
    try {
        m_quickFilter = quickFilter(m_filterText->text(), enter);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    // Empty text gives no filter, so the whole list shows again.
    if (m_quickFilter)
        m_query.setFilter(*m_quickFilter);
    else
        m_query.clearFilter();
}

void TFBaseListGoods::QuickFilter()
{
    applyQuickFilter(true);
    // Only the code field selects a tree node, and only for non-empty text.
    if (m_filterField->checkedId() == CodeField && !m_filterText->text().isEmpty())
        selectTypeNode(m_filterText->text());
    // The next entry replaces this one.
    m_filterText->selectAll();
}

void TFBaseListGoods::selectTypeNode(const QString &text)
{
    const QString caption = u'[' + text + QStringLiteral("]-");
    // Walks the whole tree, collapsed branches included; the first caption containing "[text]-"
    // wins.
    for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
        if ((*it)->text(0).contains(caption)) {
            tree()->setCurrentItem(*it);
            (*it)->setExpanded(true);
            return;
        }
    }
}

// ---- commands ---------------------------------------------------------------------------

void TFBaseListGoods::prepareEditor(TFBaseInf *editor, int mode)
{
    TFBaseList::prepareEditor(editor, mode);
    // Ordinary adds and edits pass no values, because m_copyOf is set only during
    // sbt_CopyAddClick.
    if (auto *goods = qobject_cast<TFBaseInfGoods *>(editor); goods && m_copyOf)
        goods->carryValues(*m_copyOf);
}

void TFBaseListGoods::sbt_CopyAddClick()
{
    if (!m_query.isOpen() || m_query.currentRow() < 0)
        return;
    QHash<QString, QVariant> values;
    // Copies every field of the current row, by field name, with the code included.
    for (int f = 0; f < m_query.fieldCount(); ++f)
        values.insert(m_query.fieldName(f), m_query.value(f));
    m_copyOf = values;
    openEditor(EditorClass, TFBaseInf::New);
    // Cleared as soon as openEditor returns, so only an editor prepared during that call receives
    // the values.
    m_copyOf.reset();
    host().WriteLog(formClass(), 1);
}

void TFBaseListGoods::sbt_DeleteClick()
{
    if (!m_query.isOpen() || m_query.currentRow() < 0)
        return;
    const QString code = m_query.value(u"G_ID").toString();
    GoodsBook book(host().DBCon());
    QString refusal;
    try {
        // A database error becomes a refusal and takes the same path, stopping before the
        // confirmation.
        refusal = book.refusalToRemove(code);
    } catch (const DbError &e) {
        refusal = userMessage(e);
    }
    if (!refusal.isEmpty()) {
        showFieldError(this, refusal);
        return;
    }
    if (!host().askYesNo(QStringLiteral("删除的数据将不能恢复！你确信要删除吗？"), QStringLiteral("警告"), MessageIcon::Warning, this))
        return;
    QString title = QStringLiteral("错误");
    try {
        // remove can refuse as well; the log entry is written only when it returns no refusal.
        refusal = book.remove(code);
        if (refusal.isEmpty())
            host().WriteLog(formClass(), 4);
    } catch (const DbError &e) {
        refusal = deleteErrorMessage(e);
        // Foreign-key errors keep the 错误 title; any other database error gets 删除出错.
        if (e.kind() != DbErrorKind::ForeignKey)
            title = QStringLiteral("删除出错");
    }
    // The list reloads in every case, refused or not, before the item is found again.
    Load(viewName(), {});
    // A refused delete leaves the item selected.
    if (!refusal.isEmpty()) {
        m_query.locate(u"G_ID", code);
        showFieldError(this, refusal, nullptr, title);
    }
}

void TFBaseListGoods::sbt_PrintClick()
{
    // On the print list tab, the print grid is printed through the host; any other tab uses the
    // base form's print.
    if (pages()->currentWidget() == m_printGrid->parentWidget())
        host().openPrint(this, m_printGrid, 0, tag(), true);
    else
        TFBaseList::sbt_PrintClick();
}

void TFBaseListGoods::pm_AddToPrintListClick()
{
    if (!m_query.isOpen() || m_query.currentRow() < 0)
        return;
    const QVariant code = m_query.value(u"G_ID");
    const int codeField = m_printList.fieldIndex(u"G_ID");
    // A linear scan refuses a second copy of the same goods code.
    for (int row = 0; row < m_printList.rowCount(); ++row) {
        if (m_printList.valueAt(row, codeField) == code) {
            host().showMessage(QStringLiteral("此货品已经存在打印列表中！"), QStringLiteral("提示"), MessageIcon::Information, this);
            return;
        }
    }
    m_printList.append();
    // Values are copied by field name; the print list comes from the same statement family as the
    // list, so their names line up.
    for (int f = 0; f < m_printList.fieldCount(); ++f)
        m_printList.setValue(f, m_query.value(m_printList.fieldName(f)));
    m_printList.post();
}

void TFBaseListGoods::sbt_ClearPrintListClick()
{
    try {
        // requery runs the WHERE 1 <> 1 statement again, so every appended row is dropped and the
        // list ends empty.
        m_printList.requery();
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

void TFBaseListGoods::sbt_ClearPrintRowClick()
{
    if (m_printList.isOpen() && m_printList.currentRow() >= 0)
        m_printList.deleteCurrent();
}

// ---- pictures ---------------------------------------------------------------------------

QString TFBaseListGoods::pictureFolder() const
{
    return QDir(host().asSysPath()).filePath(QStringLiteral("img"));
}

void TFBaseListGoods::showPictures()
{
    // With no current row every field reads as an empty QVariant, so both names come out empty.
    const bool open = m_query.isOpen() && m_query.currentRow() >= 0;
    const auto value = [this, open](const QString &field) { return open ? m_query.value(field) : QVariant(); };
    // While the floating window is visible, it alone is updated and the picture page is left as it
    // was.
    if (m_pictureWindow && m_pictureWindow->isVisible()) {
        m_pictureWindow->showPictures(value(QStringLiteral("imgStrect1")).toInt() != 0, value(QStringLiteral("imgStrect2")).toInt() != 0,
                                      value(QStringLiteral("imgPath1")).toString(), value(QStringLiteral("imgPath2")).toString());
        return;
    }
    // The page is drawn only while it is the current tab; switching tabs calls this again.
    if (!m_picturePage || pages()->currentWidget() != m_picturePage)
        return;
    const QDir folder(pictureFolder());
    for (int which = 1; which <= 2; ++which) {
        QLabel *box = m_picture[which - 1];
        // An item without a picture shows the shop's stand-in picture.
        QString name = value(QStringLiteral("imgPath%1").arg(which)).toString();
        if (open && name.isEmpty())
            name = QStringLiteral("projuct.jpg");
        // A name is a file of the folder, never a path out of it.
        QPixmap picture;
        // For example, "sub/a.jpg" fails the file-name test and "..\\a.jpg" fails the backslash
        // test, so neither is loaded.
        if (!name.isEmpty() && QFileInfo(name).fileName() == name && !name.contains(u'\\') && QFileInfo::exists(folder.filePath(name)))
            picture.load(folder.filePath(name));
        // A missing or unreadable file clears the label instead of leaving the previous item's
        // picture.
        if (picture.isNull()) {
            box->setPixmap(QPixmap());
            continue;
        }
        const bool stretch = value(QStringLiteral("imgStrect%1").arg(which)).toInt() != 0;
        // Stretched pictures fill the label and ignore the aspect ratio. Otherwise they fit inside
        // the label and are never enlarged: 100×80 in a 200×160 label stays 100×80, while 400×400
        // is bounded to 200×160 and drawn at 160×160.
        box->setPixmap(stretch ? picture.scaled(box->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               : picture.scaled(box->size().boundedTo(picture.size()), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

bool TFBaseListGoods::closingSteps()
{
    // The floating picture window is closed together with the list before the base form's closing
    // steps.
    if (m_pictureWindow)
        m_pictureWindow->close();
    return TFBaseList::closingSteps();
}
