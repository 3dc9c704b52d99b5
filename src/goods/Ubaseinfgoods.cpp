/*
 * Edits one goods record of B_Goods inside the TFBaseInf record frame, together with its lines:
 * extra barcodes and packing units, and assembly components. Both kinds of line join m_document,
 * so they are saved, and asked about on close, with the item. Stock, opening stock and vendor
 * price history are shown alongside; opening stock is saved by its own button. showRecord reloads
 * all of these whenever m_query's current row changes, and fieldChanged applies the per-field
 * rules. New items get their defaults in QueryNewRecord, either carried from the last saved item
 * or taken from the remembered type, vendor and freshness. Saving runs checkBeforeSave, then the
 * frame's save; writeChanges hands everything to GoodsBook.
 */
#include "Ubaseinfgoods.h"

#include "Ubasefimage.h"

#include "services/goods/barcodelibrary.h"
#include "services/goods/goodsbook.h"
#include "services/goods/goodspictures.h"

#include "core/codes.h"
#include "core/columnlayout.h"
#include "core/database.h"
#include "core/money.h"
#include "core/pinyin.h"
#include "core/wordlists.h"
#include "entry/pkbase.h"
#include "host/hostservices.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pk;

namespace {

// Compared with the text the freshness look-up shows: an item whose 生鲜标识 shows exactly this text
// counts as fresh. That hides its barcode page and changes the barcode numbering in
// sbt_AutoCodeClick.
const QString FreshClass = QStringLiteral("生鲜货品");
const QString Remind = QStringLiteral("提示");
const QString Ask = QStringLiteral("询问");

// The values "保存并新增" carries into the next item; the barcode and the code never are.
const QStringList CarriedFields{
    QStringLiteral("TypeID"),       QStringLiteral("G_Name"),      QStringLiteral("G_PinYin"),     QStringLiteral("G_FullName"),
    QStringLiteral("G_Unit"),       QStringLiteral("G_UnitRate"),  QStringLiteral("G_PArea"),      QStringLiteral("G_Price"),
    QStringLiteral("V_ID"),         QStringLiteral("Cal_ID"),      QStringLiteral("GG_ID"),        QStringLiteral("G_Manufacturer"),
    QStringLiteral("S_ID"),         QStringLiteral("G_SalePrice"), QStringLiteral("G_TradePrice"), QStringLiteral("G_ReferPrice"),
    QStringLiteral("G_ReferMaxPrice"), QStringLiteral("G_Price1"), QStringLiteral("G_Price2"),     QStringLiteral("G_Price3"),
    QStringLiteral("G_Price4"),     QStringLiteral("V_Price"),     QStringLiteral("TimePrice"),    QStringLiteral("SpecialPrice"),
    QStringLiteral("Is_Pool"),
};

// A zero Money wrapped for price fields, so prices are stored as Money and not as plain integers.
QVariant zero()
{
    return QVariant::fromValue(Money());
}

// The caption is the field's buddy, which hideCosts uses to find the caption. The field's tool tip
// repeats the caption, which checkBeforeSave puts into its empty-field message.
QLabel *captionFor(const QString &text, QWidget *field)
{
    auto *label = new QLabel(text);
    label->setBuddy(field);
    field->setToolTip(text);
    return label;
}

} // namespace

TFBaseInfGoods::TFBaseInfGoods(QWidget *parent)
    : TFBaseInf(parent)
    , m_barcodes(host().DBCon())
    , m_components(host().DBCon())
    , m_stock(host().DBCon())
    , m_opening(host().DBCon())
    , m_vendorPrices(host().DBCon())
{
    setWindowTitle(QStringLiteral("货品资料"));
    setRecord(QStringLiteral("B_Goods"), QStringLiteral("G_ID"), QStringLiteral("货品资料"));
    // The frame asks about unsaved changes on close.
    setAskOnClose(true);
    resize(940, 720);
    m_barcodes.setObjectName(QStringLiteral("QueryCodeBar"));
    m_barcodes.setUpdateTable(QStringLiteral("B_GoodsCodeBar"));
    m_components.setObjectName(QStringLiteral("QueryCombine"));
    m_components.setUpdateTable(QStringLiteral("B_GoodsCombine"));
    m_opening.setObjectName(QStringLiteral("QueryInitStore"));
    m_opening.setUpdateTable(QStringLiteral("S_InitStoreGoodsSum"));
    // The item's lines count as its changes: the save and the closing question cover them.
    m_document.addLines(m_barcodes, QStringLiteral("G_ID"), QStringLiteral("G_ID"));
    m_document.addLines(m_components, QStringLiteral("G_ID"), QStringLiteral("G_ID"));

    addCommand({QStringLiteral("保存并新增(&F5)"), QStringLiteral("保存后新增下一个货品"), QStringLiteral("保存并新增               F5"),
                QStringLiteral("SaveAdd"), right::Save, Qt::Key_F5, QStyle::SP_DialogSaveButton},
               [this] { pm_SaveAddClick(); });

    buildHeader();
    auto *options = new QHBoxLayout;
    m_useLibrary = new QCheckBox(QStringLiteral("启用条码库"), this);
    m_useLibrary->setObjectName(QStringLiteral("cb_UseBarLibrary"));
    m_floatingPictures = new QCheckBox(QStringLiteral("浮动窗体显示图片"), this);
    m_floatingPictures->setObjectName(QStringLiteral("cb_FloatPicture"));
    auto *hint = new QLabel(QStringLiteral("按[回车]跳到下一个编辑框，按[Ctrl]+[回车]]跳到上一个编辑框"), this);
    hint->setObjectName(QStringLiteral("lbl_Hint"));
    options->addWidget(m_useLibrary);
    options->addWidget(m_floatingPictures);
    options->addStretch();
    options->addWidget(hint);
    body()->addLayout(options);
    // Unchecking drops the library. Checking opens it from the system path, and on failure shows
    // the reason and unchecks the box. The blocker stops this slot from running again for that
    // uncheck.
    connect(m_useLibrary, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) {
            m_library.reset();
            return;
        }
        host().showMessage(QStringLiteral("条码库有五万多种通用百货货品，启动后，新增情况下 在[条形码]里输入条码，系统自动查找填入对应货品数据。"),
                           Remind, MessageIcon::Information, this);
        BarcodeLibrary::Opening opening = BarcodeLibrary::openIn(host().asSysPath());
        if (opening.outcome == BarcodeLibrary::Outcome::Opened) {
            m_library = std::move(opening.library);
            return;
        }
        // Without the file there is no library to use: the box goes back.
        showFieldError(this, opening.message);
        const QSignalBlocker blocker(m_useLibrary);
        m_useLibrary->setChecked(false);
    });
    // The picture window is created on the first check and then only shown or hidden. Its parent
    // is this form, so it goes with the form.
    connect(m_floatingPictures, &QCheckBox::toggled, this, [this](bool on) {
        if (on && !m_pictureWindow) {
            m_pictureWindow = new TFBaseFImage(this);
            m_pictureWindow->setPictureFolder(pictureFolder());
        }
        if (m_pictureWindow)
            m_pictureWindow->setVisible(on);
        showPictures();
    });

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    const std::pair<QWidget *, QString> pages[] = {
        {buildSupplementPage(), QStringLiteral("【辅助资料】")}, {buildPricePage(), QStringLiteral("【价格信息】")},
        {buildBarcodePage(), QStringLiteral("【一品多码(多单位)】")}, {buildComponentPage(), QStringLiteral("【组装信息】")},
        {buildStockPage(), QStringLiteral("【库存(初始)信息】")},   {buildPicturePage(), QStringLiteral("【货品图片】")},
    };
    // The six pages are named TabSheet1 to TabSheet6 in the order listed above.
    for (int i = 0; i < 6; ++i) {
        pages[i].first->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        m_pages->addTab(pages[i].first, pages[i].second);
    }
    body()->addWidget(m_pages, 1);

    connect(new QShortcut(Qt::Key_F8, this), &QShortcut::activated, this, &TFBaseInfGoods::sbt_AutoCodeClick);
    // Moving to another item reloads its lines and pictures; a field edit runs the rules in
    // fieldChanged; a barcode line's Rate edit reprices that line.
    connect(&m_query, &Dataset::currentChanged, this, &TFBaseInfGoods::showRecord);
    connect(&m_query, &Dataset::fieldChanged, this, &TFBaseInfGoods::fieldChanged);
    connect(&m_barcodes, &Dataset::fieldChanged, this, &TFBaseInfGoods::barcodeRateChanged);
    // Needs the cost edits and the vendor price grid, so it runs after all pages are built.
    hideCosts();
    InitControls();
}

TFBaseInfGoods::~TFBaseInfGoods() = default;

// ---- layout --------------------------------------------------------------------------

void TFBaseInfGoods::buildHeader()
{
    auto *strip = new QGridLayout;
    // Captions go in the even grid columns and fields in the odd ones. An optional extra widget,
    // such as the auto-code button, sits right of its field in a shared cell.
    auto place = [strip](int row, int column, const QString &caption, QWidget *field, QWidget *extra = nullptr) {
        strip->addWidget(captionFor(caption, field), row, column * 2, Qt::AlignRight);
        if (!extra) {
            strip->addWidget(field, row, column * 2 + 1);
            return;
        }
        auto *pair = new QHBoxLayout;
        pair->addWidget(field, 1);
        pair->addWidget(extra);
        strip->addLayout(pair, row, column * 2 + 1);
    };
    m_name = new DBEdit(&m_query, QStringLiteral("G_Name"));
    m_barcode = new DBEdit(&m_query, QStringLiteral("G_BarCode"));
    m_barcode->setObjectName(QStringLiteral("ed_BarCode"));
    auto *autoCode = new QPushButton(QStringLiteral("自"));
    autoCode->setObjectName(QStringLiteral("sbt_AutoCode"));
    autoCode->setToolTip(QStringLiteral("自动生成条码 F8"));
    autoCode->setMaximumWidth(28);
    connect(autoCode, &QPushButton::clicked, this, &TFBaseInfGoods::sbt_AutoCodeClick);
    // Enter in the barcode box looks the code up in the barcode library when one is open.
    connect(m_barcode, &QLineEdit::returnPressed, this, &TFBaseInfGoods::lookUpBarcodeLibrary);
    m_unit = new DBComboBox(&m_query, QStringLiteral("G_Unit"));
    m_cost = new DBNumberEdit(&m_query, QStringLiteral("G_Price"));
    place(0, 0, QStringLiteral("货品名称"), m_name);
    place(0, 1, QStringLiteral("条码"), m_barcode, autoCode);
    place(0, 2, QStringLiteral("基本单位"), m_unit);
    place(0, 3, QStringLiteral("规格"), new DBEdit(&m_query, QStringLiteral("G_UnitRate")));
    place(1, 0, QStringLiteral("销售价"), new DBNumberEdit(&m_query, QStringLiteral("G_SalePrice")));
    place(1, 1, QStringLiteral("成本价"), m_cost);
    place(1, 2, QStringLiteral("会员价"), new DBNumberEdit(&m_query, QStringLiteral("V_Price")));
    // Only the field columns 1, 3, 5 and 7 stretch; the caption columns keep their width.
    for (int c = 1; c < 8; c += 2)
        strip->setColumnStretch(c, 1);
    body()->addLayout(strip);
}

QWidget *TFBaseInfGoods::buildSupplementPage()
{
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    FieldPanel *left = addPanel(page);
    FieldPanel *right = addPanel(page);
    columns->addWidget(left, 3);
    columns->addWidget(right, 2);

    // The look-ups whose button opens the dictionary behind them, then reads its list again.
    auto lookup = [this, left](const QString &caption, const QString &column, const QString &formClass, const QString &hint, int arg = 0) {
        QToolButton *button = nullptr;
        DBLookupCombo *combo = left->addLookup(caption, column, nullptr, hint, &button);
        button->setObjectName(QStringLiteral("sbt_Open") + formClass);
        connect(button, &QToolButton::clicked, this, [this, formClass, arg] {
            QString result;
            ::openBase(formClass, result, 0, arg);
            loadLists();
        });
        return combo;
    };
    m_type = lookup(QStringLiteral("货品类型"), QStringLiteral("TypeID"), QStringLiteral("TFBaseTreeGoodsType"), QStringLiteral("货品类型"));
    m_vendor = lookup(QStringLiteral("主供应商"), QStringLiteral("V_ID"), QStringLiteral("TFBaseInfVender"), QStringLiteral("新增供应商"));
    m_storage = lookup(QStringLiteral("库存货位"), QStringLiteral("S_ID"), QStringLiteral("TFBaseTreeStandy"), QStringLiteral("库存货位"));
    m_counter = lookup(QStringLiteral("所属柜台"), QStringLiteral("Tank"), QStringLiteral("TFBaseDEditTank"), QStringLiteral("增加专柜"));
    left->addEdit(QStringLiteral("生产厂商"), QStringLiteral("G_Manufacturer"));
    left->addEdit(QStringLiteral("货品全称"), QStringLiteral("G_FullName"));
    m_freshness = left->addLookup(QStringLiteral("生鲜标识"), QStringLiteral("GG_ID"));
    left->addEdit(QStringLiteral("产地"), QStringLiteral("G_PArea"));
    left->addCombo(QStringLiteral("商品品态"), QStringLiteral("GStatus"),
                   {QStringLiteral("新品"), QStringLiteral("正常"), QStringLiteral("热销"), QStringLiteral("滞销"), QStringLiteral("同步")})
        ->setEditable(false);
    m_form = left->addCombo(QStringLiteral("经营形式"), QStringLiteral("GType"),
                            {QStringLiteral("购销"), QStringLiteral("代销"), QStringLiteral("联营"), QStringLiteral("租赁")});
    m_form->setEditable(false);
    DBNumberEdit *commission = left->addNumber(QStringLiteral("提成价格"), QStringLiteral("TCJE"));
    DBNumberEdit *deduction = left->addNumber(QStringLiteral("联营扣率"), QStringLiteral("LYRate"));

    right->addCheck(QStringLiteral("联营货品"), QStringLiteral("Is_Pool"));
    right->addCheck(QStringLiteral("暂停使用"), QStringLiteral("isStop"));
    right->addCheck(QStringLiteral("组装货品"), QStringLiteral("isCombine"));
    right->addCheck(QStringLiteral("含保质期"), QStringLiteral("isBZQ"));
    right->addNumber(QStringLiteral("保质期"), QStringLiteral("UseDateNum"), QStringLiteral("个天"));
    right->addCheck(QStringLiteral("正价(不特价不打折)"), QStringLiteral("isZJ"));
    QWidget *extra = right->addGroup(QStringLiteral("辅助属性"));
    m_code = right->addEdit(QStringLiteral("货品编号"), QStringLiteral("G_ID"), extra);
    m_code->setEnabled(false);
    m_costing = right->addLookup(QStringLiteral("核算方式"), QStringLiteral("Cal_ID"), extra);
    right->addEdit(QStringLiteral("拼音助记码"), QStringLiteral("G_PinYin"), extra);
    // Leaving the profit rate, the deduction rate or the commission prices the item.
    for (QLineEdit *field : {static_cast<QLineEdit *>(commission), static_cast<QLineEdit *>(deduction)})
        connect(field, &QLineEdit::editingFinished, this, &TFBaseInfGoods::applyProfitRate);
    return page;
}

QWidget *TFBaseInfGoods::buildPricePage()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    FieldPanel *prices = addPanel(page);
    prices->addNumber(QStringLiteral("最高进价"), QStringLiteral("G_ReferMaxPrice"));
    m_lastCost = prices->addNumber(QStringLiteral("最近进价"), QStringLiteral("G_LastPrice"));
    m_lastCost->setReadOnly(true);
    // Creates the fields G_Price1 to G_Price4 with the captions 一级价 to 四级价.
    const char *levels[] = {"一级价", "二级价", "三级价", "四级价"};
    for (int i = 0; i < 4; ++i)
        prices->addNumber(QString::fromUtf8(levels[i]), QStringLiteral("G_Price%1").arg(i + 1));
    prices->addNumber(QStringLiteral("最近售价"), QStringLiteral("G_LastSalePrice"))->setReadOnly(true);
    DBNumberEdit *profit = prices->addNumber(QStringLiteral("利润率"), QStringLiteral("LiRunRate"));
    connect(profit, &QLineEdit::editingFinished, this, &TFBaseInfGoods::applyProfitRate);
    prices->addNumber(QStringLiteral("批发价"), QStringLiteral("G_TradePrice"));
    layout->addWidget(prices, 2);

    auto *history = new QGroupBox(QStringLiteral("各供货商供货历史价格(红色为主供应商)"));
    auto *historyLayout = new QVBoxLayout(history);
    m_priceGrid = new DBGrid(history);
    m_priceGrid->setObjectName(QStringLiteral("db_VendorPrice"));
    m_priceGrid->setDataset(&m_vendorPrices);
    m_priceGrid->setColumns({{QStringLiteral("V_ID"), QStringLiteral("编号"), 60},
                             {QStringLiteral("V_Name"), QStringLiteral("供应商"), 140},
                             {QStringLiteral("I_Date"), QStringLiteral("日期"), 90},
                             {QStringLiteral("I_Price"), QStringLiteral("进价"), 80, true, QStringLiteral("#0.00")}});
    // The main vendor's rows in red.
    m_priceGrid->datasetModel()->setRowColor([this](int row) {
        const int vendor = m_vendorPrices.fieldIndex(u"V_ID");
        const bool main = vendor >= 0 && m_query.isOpen() && m_query.currentRow() >= 0
            && m_vendorPrices.valueAt(row, vendor).toString() == m_query.value(u"V_ID").toString();
        return main ? QColor(Qt::red) : QColor();
    });
    auto *setMain = new QPushButton(QStringLiteral("将选择供应商设置为货品的主供应商"));
    setMain->setObjectName(QStringLiteral("sbt_SetMainVendor"));
    connect(setMain, &QPushButton::clicked, this, &TFBaseInfGoods::sbt_SetMainVendorClick);
    historyLayout->addWidget(m_priceGrid, 1);
    historyLayout->addWidget(setMain);
    layout->addWidget(history, 3);
    return page;
}

QWidget *TFBaseInfGoods::buildBarcodePage()
{
    m_barcodePage = new QWidget;
    auto *layout = new QVBoxLayout(m_barcodePage);
    m_barcodeGrid = new DBGrid(m_barcodePage);
    m_barcodeGrid->setObjectName(QStringLiteral("db_CodeBar"));
    m_barcodeGrid->setDataset(&m_barcodes);
    m_barcodeGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    QList<GridColumn> columns;
    for (const char *field : {"G_BarCode", "G_Unit", "G_UnitRate", "Rate", "G_Price", "G_SalePrice", "G_TradePrice", "V_Price", "G_Price1",
                              "G_Price2", "G_Price3", "G_Price4"}) {
        GridColumn column{QString::fromLatin1(field), QString::fromLatin1(field), 70};
        // A line's cost is set by barcodeRateChanged as rate times the item's cost, so it is the
        // only read-only column; the captions here are the field names themselves.
        column.editable = qstrcmp(field, "G_Price") != 0; // a packing unit's cost follows from its rate
        columns << column;
    }
    m_barcodeGrid->setColumns(columns);
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("新增"));
    add->setObjectName(QStringLiteral("sbt_AddBarcode"));
    auto *remove = new QPushButton(QStringLiteral("删除"));
    remove->setObjectName(QStringLiteral("sbt_DeleteBarcode"));
    connect(add, &QPushButton::clicked, this, &TFBaseInfGoods::sbt_AddBarcodeClick);
    connect(remove, &QPushButton::clicked, this, &TFBaseInfGoods::sbt_DeleteBarcodeClick);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    auto *packing = new DBNumberEdit(&m_query, QStringLiteral("RateNum"));
    packing->setMaximumWidth(100);
    buttons->addWidget(captionFor(QStringLiteral("包装规格"), packing));
    buttons->addWidget(packing);
    buttons->addStretch();
    layout->addWidget(m_barcodeGrid, 1);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("数量比率：如烟 基本单位为 包， 一品多码的单位为条，则数量比率为 10")));
    return m_barcodePage;
}

QWidget *TFBaseInfGoods::buildComponentPage()
{
    m_componentPage = new QWidget;
    auto *layout = new QVBoxLayout(m_componentPage);
    m_componentGrid = new DBGrid(m_componentPage);
    m_componentGrid->setObjectName(QStringLiteral("db_Combine"));
    m_componentGrid->setDataset(&m_components);
    m_componentGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_componentGrid->setColumns({{QStringLiteral("C_G_ID"), QStringLiteral("编号"), 90},
                                 {QStringLiteral("G_Name"), QStringLiteral("货品名称"), 160},
                                 {QStringLiteral("G_Unit"), QStringLiteral("单位"), 50},
                                 {QStringLiteral("G_UnitRate"), QStringLiteral("规格"), 70},
                                 {QStringLiteral("G_Price"), QStringLiteral("单价"), 70, true, QStringLiteral("￥#.00")},
                                 {QStringLiteral("C_Num"), QStringLiteral("数量"), 60, true, {}, FooterKind::Sum, {}, true},
                                 {QStringLiteral("Remark"), QStringLiteral("备注"), 160, true, {}, FooterKind::None, {}, true}});
    m_componentGrid->setFooterVisible(true);
    // The context menu and the Ctrl+A shortcut both call pm_AddComponentClick; the shortcut works
    // only while focus is inside the component page.
    auto *menu = new QMenu(m_componentGrid);
    QAction *add = menu->addAction(QStringLiteral("新增组装    Ctrl+A"));
    add->setObjectName(QStringLiteral("pm_AddComponent"));
    QAction *remove = menu->addAction(QStringLiteral("删除"));
    remove->setObjectName(QStringLiteral("pm_DeleteComponent"));
    connect(add, &QAction::triggered, this, &TFBaseInfGoods::pm_AddComponentClick);
    connect(remove, &QAction::triggered, this, &TFBaseInfGoods::pm_DeleteComponentClick);
    m_componentGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_componentGrid, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->exec(m_componentGrid->viewport()->mapToGlobal(at)); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), m_componentPage), &QShortcut::activated, this,
            &TFBaseInfGoods::pm_AddComponentClick);
    // The grid's edit button: the component is picked from the goods.
    auto *pick = new QPushButton(QStringLiteral("选择货品…"));
    pick->setObjectName(QStringLiteral("sbt_PickComponent"));
    connect(pick, &QPushButton::clicked, this, &TFBaseInfGoods::pickComponent);
    auto *row = new QHBoxLayout;
    row->addWidget(pick);
    row->addStretch();
    layout->addWidget(m_componentGrid, 1);
    layout->addLayout(row);
    return m_componentPage;
}

QWidget *TFBaseInfGoods::buildStockPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    FieldPanel *limits = addPanel(page);
    limits->addNumber(QStringLiteral("最大库存"), QStringLiteral("G_MaxStoreNum"));
    limits->addNumber(QStringLiteral("最小库存"), QStringLiteral("G_MinStoreNum"));
    auto *stockGroup = new QGroupBox(QStringLiteral("货品库存量"));
    m_stockGrid = new DBGrid(stockGroup);
    m_stockGrid->setObjectName(QStringLiteral("db_Store"));
    m_stockGrid->setDataset(&m_stock);
    m_stockGrid->setColumns({{QStringLiteral("S_Name"), QStringLiteral("仓库"), 120},
                             {QStringLiteral("S_Addr"), QStringLiteral("地址"), 160},
                             {QStringLiteral("S_Sum"), QStringLiteral("库存量"), 80, true, {}, FooterKind::Sum}});
    m_stockGrid->setFooterVisible(true);
    (new QVBoxLayout(stockGroup))->addWidget(m_stockGrid);
    auto *openingGroup = new QGroupBox(QStringLiteral("初始库存量(先保存货品资料，再输入初始库存，月结后不可以修改)"));
    m_openingGrid = new DBGrid(openingGroup);
    m_openingGrid->setObjectName(QStringLiteral("db_InitStore"));
    m_openingGrid->setDataset(&m_opening);
    m_openingGrid->setColumns({{QStringLiteral("StoreID"), QStringLiteral("编号"), 60},
                               {QStringLiteral("S_Name"), QStringLiteral("仓库"), 120},
                               {QStringLiteral("G_Unit"), QStringLiteral("单位"), 50},
                               {QStringLiteral("Init_Sum"), QStringLiteral("初始数量"), 80, true, {}, FooterKind::Sum, {}, true}});
    m_openingGrid->setFooterVisible(true);
    m_saveOpening = new QPushButton(QStringLiteral("保存(Ctrl+S)"));
    m_saveOpening->setObjectName(QStringLiteral("sbt_SaveInitStore"));
    connect(m_saveOpening, &QPushButton::clicked, this, &TFBaseInfGoods::sbt_SaveOpeningStockClick);
    // Ctrl+S saves opening stock only while focus is on the stock page.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), page), &QShortcut::activated, this, &TFBaseInfGoods::sbt_SaveOpeningStockClick);
    auto *openingLayout = new QVBoxLayout(openingGroup);
    openingLayout->addWidget(m_openingGrid, 1);
    openingLayout->addWidget(m_saveOpening, 0, Qt::AlignLeft);
    auto *grids = new QHBoxLayout;
    grids->addWidget(stockGroup, 1);
    grids->addWidget(openingGroup, 1);
    layout->addWidget(limits);
    layout->addLayout(grids, 1);
    return page;
}

QWidget *TFBaseInfGoods::buildPicturePage()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    // Boxes 1 and 2 fill m_picture[0] and m_picture[1]. Each stretch check box is bound to
    // imgStrect1 or imgStrect2 and redraws both pictures; each import button passes its number.
    for (int which = 1; which <= 2; ++which) {
        auto *box = new QGroupBox(QStringLiteral("图片%1").arg(which));
        auto *boxLayout = new QVBoxLayout(box);
        m_picture[which - 1] = new QLabel;
        m_picture[which - 1]->setObjectName(QStringLiteral("img_Picture%1").arg(which));
        m_picture[which - 1]->setAlignment(Qt::AlignCenter);
        m_picture[which - 1]->setMinimumSize(200, 160);
        auto *stretch = new DBCheckBox(QStringLiteral("自动适应大小"), &m_query, QStringLiteral("imgStrect%1").arg(which));
        connect(stretch, &QCheckBox::toggled, this, &TFBaseInfGoods::showPictures);
        auto *import = new QPushButton(QStringLiteral("导入图片%1").arg(which));
        import->setObjectName(QStringLiteral("sbt_ImportPicture%1").arg(which));
        connect(import, &QPushButton::clicked, this, [this, which] { sbt_ImportPictureClick(which); });
        boxLayout->addWidget(m_picture[which - 1], 1);
        auto *row = new QHBoxLayout;
        row->addWidget(stretch);
        row->addStretch();
        row->addWidget(import);
        boxLayout->addLayout(row);
        layout->addWidget(box, 1);
    }
    return page;
}

// ---- opening and display ---------------------------------------------------------------

QString TFBaseInfGoods::pictureFolder() const
{
    // Under the system path, not beside the executable, so the floating picture window is given
    // this folder when it is created.
    return QDir(host().asSysPath()).filePath(QStringLiteral("img"));
}

void TFBaseInfGoods::hideCosts()
{
    // Users without the cost-price right lose the cost and last-cost edits and their captions, and
    // see the vendor purchase prices masked.
    const bool visible = host().checkGoodsPrice();
    m_lastCost->setVisible(visible);
    m_cost->setVisible(visible);
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->buddy() == m_lastCost || label->buddy() == m_cost)
            label->setVisible(visible);
    }
    if (!visible)
        m_priceGrid->datasetModel()->setColumns({{QStringLiteral("V_ID"), QStringLiteral("编号"), 60},
                                                 {QStringLiteral("V_Name"), QStringLiteral("供应商"), 140},
                                                 {QStringLiteral("I_Date"), QStringLiteral("日期"), 90},
                                                 {QStringLiteral("I_Price"), QStringLiteral("进价"), 80, true, columnlayout::Mask}});
}

void TFBaseInfGoods::loadLists()
{
    // The first column is the stored key and the second the shown text. COALESCE makes a type with
    // no tNo show as "[]-Name" and not as an empty text.
    FieldPanel::fillLookup(m_type, QStringLiteral("SELECT TypeID, '[' || COALESCE(tNo, '') || ']-' || Name FROM B_GoodsType ORDER BY TypeID"));
    FieldPanel::fillLookup(m_vendor, QStringLiteral("SELECT V_ID, V_Name FROM B_Vendor ORDER BY V_ID"));
    FieldPanel::fillLookup(m_storage, QStringLiteral("SELECT S_ID, Name FROM B_Standy ORDER BY S_ID"));
    FieldPanel::fillLookup(m_counter, QStringLiteral("SELECT Tank, TName FROM B_Tank ORDER BY Tank"));
    FieldPanel::fillLookup(m_freshness, QStringLiteral("SELECT GG_ID, Name FROM B_Greenness ORDER BY GG_ID"));
    FieldPanel::fillLookup(m_costing, QStringLiteral("SELECT Cal_ID, Name FROM B_CalcWay ORDER BY Cal_ID"));
    // Reloads the unit list while keeping any unit already typed.
    m_unit->setItemsKeepingText(unitList(QStringLiteral("单位")));
}

// Only fields in CarriedFields are taken. A field missing from values is stored as an invalid
// QVariant, which QueryNewRecord then leaves unset.
void TFBaseInfGoods::carryValues(const QHash<QString, QVariant> &values)
{
    m_carryValues = true;
    m_carried.clear();
    for (const QString &field : CarriedFields)
        m_carried.insert(field, values.value(field));
}

void TFBaseInfGoods::OpenData()
{
    loadLists();
    // The type a new item starts with: the first goods type, until the user chooses another.
    if (m_rememberedType.isEmpty() && m_type->count() > 1)
        m_rememberedType = m_type->itemData(1).toString();
    try {
        openRecord(QStringLiteral("SELECT * FROM B_Goods"));
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    // A new item unlocks its code and the stock-guarded fields. An existing item's type is
    // remembered, so a later new item starts in the same type.
    if (openMode() == New)
        setStockGuardedFieldsEnabled(true), m_code->setEnabled(true);
    else if (m_query.currentRow() >= 0)
        m_rememberedType = m_query.value(u"TypeID").toString();
    try {
        // A database error here only means no stored layout; the grid keeps the columns set in
        // buildBarcodePage.
        m_barcodeGrid->applyLayout(QStringLiteral("B_GoodsCodeBar"), host().asDitFormat());
    } catch (const DbError &) {
        // without a stored layout the grid keeps its own columns
    }
    showRecord();
}

bool TFBaseInfGoods::isFresh() const
{
    return m_freshness->currentText() == FreshClass;
}

void TFBaseInfGoods::setStockGuardedFieldsEnabled(bool enabled)
{
    // The three fields that must not change while an item has stock.
    for (QWidget *field : {static_cast<QWidget *>(m_cost), static_cast<QWidget *>(m_freshness), static_cast<QWidget *>(m_costing)})
        field->setEnabled(enabled);
}

void TFBaseInfGoods::updatePages()
{
    // Example: an assembled item (isCombine 1) shows the component page and hides the barcode
    // page. A plain fresh item hides both; a plain non-fresh item shows only barcodes.
    const bool open = m_query.isOpen() && m_query.currentRow() >= 0;
    const bool assembled = open && m_query.value(u"isCombine").toInt() != 0;
    m_pages->setTabVisible(m_pages->indexOf(m_componentPage), assembled);
    m_pages->setTabVisible(m_pages->indexOf(m_barcodePage), !assembled && !isFresh());
}

void TFBaseInfGoods::showRecord()
{
    if (!m_query.isOpen() || m_query.currentRow() < 0)
        return;
    GoodsBook book(host().DBCon());
    const QString code = m_query.value(u"G_ID").toString();
    try {
        // Cost, freshness and costing cannot change while the item has stock.
        if (!m_query.value(u"Aut_ID").isNull())
            setStockGuardedFieldsEnabled(book.stockOf(code).isZero());
        updatePages();
        // A non-assembled item closes the component dataset, so no earlier item's components stay
        // in the grid.
        if (m_query.value(u"isCombine").toInt() != 0)
            book.openComponents(m_components, code);
        else
            m_components.close();
        book.openBarcodes(m_barcodes, code);
        book.openStock(m_stock, code);
        book.openOpeningStock(m_opening, code);
        // After a month-end closing the opening stock grid cannot be edited and its save button is
        // hidden.
        const bool frozen = book.monthEndClosed();
        m_openingGrid->setEditTriggers(frozen ? QAbstractItemView::NoEditTriggers
                                              : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        m_saveOpening->setVisible(!frozen);
        book.openVendorPrices(m_vendorPrices, code);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    showPictures();
}

void TFBaseInfGoods::showPictures()
{
    const bool open = m_query.isOpen() && m_query.currentRow() >= 0;
    for (int which = 1; which <= 2; ++which) {
        QLabel *box = m_picture[which - 1];
        // Each picture path is a name inside the picture folder; with no current item both boxes
        // show 无图片.
        const QString name = open ? m_query.value(QStringLiteral("imgPath%1").arg(which)).toString() : QString();
        QPixmap picture;
        if (!name.isEmpty())
            picture.load(QDir(pictureFolder()).filePath(name));
        if (picture.isNull()) {
            box->setPixmap(QPixmap());
            box->setText(QStringLiteral("无图片"));
            continue;
        }
        // Stretched pictures fill the box, ignoring their shape. Otherwise a picture keeps its
        // shape and is never enlarged: 800×600 in a 200×160 box becomes 200×150, while 100×80
        // stays 100×80.
        const bool stretch = m_query.value(QStringLiteral("imgStrect%1").arg(which)).toInt() != 0;
        box->setPixmap(stretch ? picture.scaled(box->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               : picture.scaled(box->size().boundedTo(picture.size()), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // The floating window is updated only while visible and only for a current item; it gets the
    // file names and reads them from its own folder.
    if (m_pictureWindow && m_pictureWindow->isVisible() && open)
        m_pictureWindow->showPictures(m_query.value(u"imgStrect1").toInt() != 0, m_query.value(u"imgStrect2").toInt() != 0,
                                      m_query.value(u"imgPath1").toString(), m_query.value(u"imgPath2").toString());
}

// ---- a new item -------------------------------------------------------------------------

void TFBaseInfGoods::QueryNewRecord()
{
    HostServices &h = host();
    // The type comes from the carried values when they hold a valid one, otherwise from the
    // remembered type.
    m_query.setValue(u"TypeID", m_carryValues && m_carried.value(QStringLiteral("TypeID")).isValid() ? m_carried.value(QStringLiteral("TypeID"))
                                                                                                     : QVariant(m_rememberedType));
    try {
        // The proposed code depends on the type and goes through unusedCode before it is stored.
        // On a database error only the message shows, and G_ID keeps whatever it had.
        const QString code = h.getAutoID(QStringLiteral("B_Goods"), QStringLiteral("G_ID"), m_query.value(u"TypeID").toString(), false, 9);
        m_query.setValue(u"G_ID", m_query.unusedCode(u"G_ID", code));
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    if (m_carryValues) {
        for (const QString &field : CarriedFields) {
            const QVariant value = m_carried.value(field);
            // A remembered empty text leaves the field as it is.
            if (value.isValid() && !(value.metaType().id() == QMetaType::QString && value.toString().isEmpty()))
                m_query.setValue(field, value);
        }
    } else {
        // Without carried values a new item starts with zero prices, all flags off, the last
        // vendor used, the last freshness, or 0 when there is none, and the status 正常 and form 购销.
        m_query.setValue(u"Cal_ID", 0);
        for (const char *price : {"G_Price", "G_SalePrice", "G_Price1", "G_Price2", "G_Price3", "G_Price4", "V_Price", "G_TradePrice",
                                  "G_ReferMaxPrice"})
            m_query.setValue(QString::fromLatin1(price), zero());
        if (!m_rememberedVendor.isEmpty())
            m_query.setValue(u"V_ID", m_rememberedVendor);
        for (const char *flag : {"Is_Pool", "isCombine", "isStop", "isBZQ", "isZJ"})
            m_query.setValue(QString::fromLatin1(flag), 0);
        // A preset column and value given by the opener are applied only when both are set, the
        // value is not the all-match "%", and the dataset has that column.
        if (!presetColumn().isEmpty() && !presetValue().isEmpty() && presetValue() != u"%" && m_query.hasField(presetColumn()))
            m_query.setValue(presetColumn(), presetValue());
        m_query.setValue(u"GG_ID", m_rememberedFreshness.isValid() ? m_rememberedFreshness : QVariant(0));
        m_query.setValue(u"GStatus", QStringLiteral("正常"));
        m_query.setValue(u"GType", QStringLiteral("购销"));
    }
    // Always reset, whether or not values are carried: the last cost and last sale prices, stock
    // limits, shelf-life days and packing rate.
    m_query.setValue(u"G_LastPrice", zero());
    m_query.setValue(u"G_LastSalePrice", zero());
    for (const char *number : {"G_MaxStoreNum", "G_MinStoreNum", "UseDateNum"})
        m_query.setValue(QString::fromLatin1(number), 0);
    m_query.setValue(u"RateNum", zero());
    setStockGuardedFieldsEnabled(true);
}

void TFBaseInfGoods::pm_AddClick()
{
    TFBaseInf::pm_AddClick();
    // The frame's add may not start an insert; the code field is unlocked only when it did.
    if (m_query.state() != Dataset::State::Insert)
        return;
    m_code->setEnabled(true);
    setStockGuardedFieldsEnabled(true);
    // Focus starts in the barcode box, where Enter triggers the library look-up.
    m_barcode->setFocus();
}

void TFBaseInfGoods::pm_CancelClick()
{
    TFBaseInf::pm_CancelClick();
    // The code field is locked again and the current item redisplayed, reloading its lines.
    m_code->setEnabled(false);
    showRecord();
}

// ---- field rules ------------------------------------------------------------------------

void TFBaseInfGoods::fieldChanged(int field)
{
    // Field changes made while not editing, such as while loading, trigger none of the rules.
    if (!m_query.isEditing())
        return;
    const QString name = m_query.fieldName(field);
    if (name == u"G_Name") {
        // Initials are cut to the G_PinYin column size; with size 10, twelve initials keep the
        // first ten, and a size of 0 keeps them all.
        const int size = m_query.fieldSize(m_query.fieldIndex(u"G_PinYin"));
        const QString initials = pinyinInitials(m_query.value(field).toString());
        m_query.setValue(u"G_PinYin", size > 0 ? initials.left(size) : initials);
    } else if (name == u"TypeID") {
        typeChanged();
    } else if (name == u"GG_ID") {
        freshnessChanged();
    } else if (name == u"isCombine") {
        updatePages();
        // Turning assembly on opens the component lines for the item if they are not open yet.
        if (m_query.value(field).toInt() != 0 && !m_components.isOpen())
            GoodsBook(host().DBCon()).openComponents(m_components, m_query.value(u"G_ID").toString());
    } else if (name == u"Is_Pool") {
        concessionChanged();
    } else if (name == u"V_ID") {
        // The vendor is remembered for the next new item; the price grid is repainted so the red
        // rows follow the new main vendor.
        m_rememberedVendor = m_query.value(field).toString();
        m_priceGrid->viewport()->update();
    }
}

void TFBaseInfGoods::typeChanged()
{
    m_rememberedType = m_query.value(u"TypeID").toString();
    // A saved item keeps its code when its type changes.
    if (!m_query.value(u"Aut_ID").isNull())
        return;
    try {
        const QString prefix = GoodsBook(host().DBCon()).codePrefix(m_rememberedType, host().accOption().goodsCodeOption());
        // A code that already starts with the new type's prefix is kept; otherwise a new code is
        // proposed for that type.
        if (m_query.value(u"G_ID").toString().startsWith(prefix))
            return;
        const QString code = host().getAutoID(QStringLiteral("B_Goods"), QStringLiteral("G_ID"), m_rememberedType, false, 9);
        m_query.setValue(u"G_ID", m_query.unusedCode(u"G_ID", code));
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

void TFBaseInfGoods::freshnessChanged()
{
    m_rememberedFreshness = m_query.value(u"GG_ID");
    updatePages();
}

void TFBaseInfGoods::concessionChanged()
{
    const bool pooled = m_query.value(u"Is_Pool").toInt() != 0;
    // A pooled item is forced to the form 联营, and the form combo is locked; unpooling restores 购销
    // and unlocks it.
    m_query.setValue(u"GType", pooled ? QStringLiteral("联营") : QStringLiteral("购销"));
    m_form->setEnabled(!pooled);
}

void TFBaseInfGoods::applyProfitRate()
{
    if (!m_query.isOpen() || m_query.currentRow() < 0)
        return;
    const std::optional<Money> rate = Money::fromVariant(m_query.value(u"LiRunRate"));
    // An empty or non-numeric profit rate leaves the sale price as it is.
    if (!rate)
        return;
    const Money cost = Money::fromVariant(m_query.value(u"G_Price")).value_or(Money());
    // Sale price = cost × (one + rate), with Money::fromUnits(Money::Scale) as one; a cost of
    // 10.00 and a rate of 0.25 give 12.50. A missing cost counts as zero.
    m_query.setValue(u"G_SalePrice", QVariant::fromValue(cost.multipliedBy(Money::fromUnits(Money::Scale) + *rate)));
}

void TFBaseInfGoods::barcodeRateChanged(int field)
{
    // Only edits to the Rate column, matched case-insensitively, are handled.
    if (m_barcodes.fieldName(field).compare(u"Rate", Qt::CaseInsensitive) != 0)
        return;
    const std::optional<Money> rate = Money::fromVariant(m_barcodes.value(field));
    if (rate && rate->isZero()) {
        host().showMessage(QStringLiteral("数量比率不可以等于 零"), Remind, MessageIcon::Information, this);
        // A zero rate is reset to one, which keeps the line's cost from becoming zero.
        m_barcodes.setValue(field, QVariant::fromValue(Money::fromUnits(Money::Scale)));
        return;
    }
    // A packing unit costs its rate times the base unit's cost.
    const Money cost = Money::fromVariant(m_query.value(u"G_Price")).value_or(Money());
    // For example a rate of 10 on a base cost of 2.50 gives a line cost of 25.00; an empty rate
    // gives zero.
    m_barcodes.setValue(u"G_Price", QVariant::fromValue(cost.multipliedBy(rate.value_or(Money()))));
}

void TFBaseInfGoods::sbt_AutoCodeClick()
{
    // Only fills an empty barcode box; a typed or scanned code is never replaced.
    if (!m_query.isOpen() || m_query.currentRow() < 0 || !m_barcode->text().isEmpty())
        return;
    try {
        // The fresh flag is passed to nextBarcode; an empty result leaves the field blank.
        const QString code = GoodsBook(host().DBCon()).nextBarcode(isFresh());
        if (!code.isEmpty())
            m_query.setValue(u"G_BarCode", code);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

void TFBaseInfGoods::lookUpBarcodeLibrary()
{
    // Only a new item whose name is still empty is filled from the library.
    if (!m_library || m_query.state() != Dataset::State::Insert || !m_query.value(u"G_Name").toString().isEmpty())
        return;
    std::optional<BarcodeLibrary::Entry> entry;
    try {
        // Surrounding spaces from typing or scanning are removed before the look-up.
        entry = m_library->find(m_barcode->text().trimmed());
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    if (!entry)
        return;
    m_query.setValue(u"G_Name", entry->name);
    m_query.setValue(u"G_Unit", entry->unit);
    // A library price, when present, is copied to the sale, trade and member prices; otherwise
    // those keep their defaults.
    if (entry->price) {
        for (const char *price : {"G_SalePrice", "G_TradePrice", "V_Price"})
            m_query.setValue(QString::fromLatin1(price), QVariant::fromValue(*entry->price));
    }
}

// ---- lines --------------------------------------------------------------------------------

void TFBaseInfGoods::sbt_AddBarcodeClick()
{
    const QString code = m_query.isOpen() && m_query.currentRow() >= 0 ? m_query.value(u"G_ID").toString() : QString();
    // A line needs the item's code, so nothing is added without a current item with a non-blank
    // code.
    if (code.trimmed().isEmpty()) {
        host().showMessage(QStringLiteral("没有主货品存在，不可以增加"), Remind, MessageIcon::Information, this);
        return;
    }
    if (!m_barcodes.isOpen())
        GoodsBook(host().DBCon()).openBarcodes(m_barcodes, code);
    m_barcodes.append();
    m_barcodes.setValue(u"G_ID", code);
    // A new line starts with rate one and isBase 0.
    m_barcodes.setValue(u"Rate", QVariant::fromValue(Money::fromUnits(Money::Scale)));
    m_barcodes.setValue(u"isBase", 0);
}

void TFBaseInfGoods::sbt_DeleteBarcodeClick()
{
    if (m_barcodes.isOpen() && !m_barcodes.isEmpty())
        m_barcodes.deleteCurrent();
}

void TFBaseInfGoods::pm_AddComponentClick()
{
    if (!m_components.isOpen() || m_query.currentRow() < 0)
        return;
    m_components.append();
    m_components.setValue(u"G_ID", m_query.value(u"G_ID"));
    m_components.setValue(u"C_Num", QVariant::fromValue(Money::fromUnits(Money::Scale)));
}

void TFBaseInfGoods::pm_DeleteComponentClick()
{
    if (m_components.isOpen() && !m_components.isEmpty())
        m_components.deleteCurrent();
}

void TFBaseInfGoods::pickComponent()
{
    if (!m_components.isOpen() || m_query.currentRow() < 0)
        return;
    // An empty result means the picker was cancelled.
    const QString picked = host().openPoQuery(QStringLiteral("TFQueryPoGoods"));
    if (picked.isEmpty())
        return;
    QString name, unit, specification;
    QVariant cost;
    try {
        // False means the picked goods could not be read, and the line is left untouched.
        if (!GoodsBook(host().DBCon()).readComponent(picked, name, unit, specification, cost))
            return;
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    // An empty dataset or a browsed line is put into edit first, so the pick fills the current
    // line in place; a line already being inserted is filled as it is.
    if (m_components.isEmpty() || m_components.state() == Dataset::State::Browse)
        m_components.edit();
    m_components.setValue(u"G_ID", m_query.value(u"G_ID"));
    m_components.setValue(u"C_G_ID", picked);
    m_components.setValue(u"G_Name", name);
    m_components.setValue(u"G_Unit", unit);
    m_components.setValue(u"G_UnitRate", specification);
    m_components.setValue(u"G_Price", cost);
    m_components.setValue(u"C_Num", QVariant::fromValue(Money::fromUnits(Money::Scale)));
    // Posting keeps the line in the dataset; it reaches the database when the item is saved.
    m_components.post();
}

void TFBaseInfGoods::sbt_SaveOpeningStockClick()
{
    // Opening stock needs a saved item, one with an Aut_ID.
    if (m_query.currentRow() < 0 || m_query.value(u"Aut_ID").isNull()) {
        host().showMessage(QStringLiteral("请先保存货品资料，再输入库存数量"), Remind, MessageIcon::Information, this);
        return;
    }
    if (!allowed(right::Save) || !m_opening.isOpen())
        return;
    try {
        // Posts a cell still being edited before saving.
        m_opening.post();
        // False means the period is already closed; the stored opening stock is reloaded over the
        // typed values.
        if (!GoodsBook(host().DBCon()).saveOpeningStock(m_opening)) {
            showFieldError(this, QStringLiteral("帐套已经结过了帐，不可以修改期初库存！！！"));
            showRecord();
            return;
        }
    } catch (const DbError &) {
        showFieldError(this, QStringLiteral("保存发生错误"));
        return;
    }
    host().showMessage(QStringLiteral("初始库存数量保存成功！"), Remind, MessageIcon::Information, this);
}

void TFBaseInfGoods::sbt_SetMainVendorClick()
{
    if (!m_vendorPrices.isOpen() || m_vendorPrices.isEmpty() || m_query.currentRow() < 0)
        return;
    m_query.setValue(u"V_ID", m_vendorPrices.value(u"V_ID"));
    // The change is posted to the dataset only; the message asks the user to save the item.
    m_query.post();
    host().showMessage(QStringLiteral("已经设置了选择供应商为主供应商，请保存货品资料！"), Remind, MessageIcon::Information, this);
}

void TFBaseInfGoods::sbt_ImportPictureClick(int which)
{
    if (!m_query.isOpen() || m_query.currentRow() < 0)
        return;
    const std::optional<FileChoice> file = host().getOpenFileName(QStringLiteral("导入图片%1").arg(which),
                                                                  QStringLiteral("图片文件 (*.jpg *.jpeg *.bmp *.png *.gif)|*.JPG;*.JPEG;*.BMP;*.PNG;*.GIF"), this);
    if (!file)
        return;
    // The import gets the chosen file, the picture folder, the item's code and the picture number;
    // on success only the returned file name is stored in imgPath1 or imgPath2.
    const goodspictures::Imported imported = goodspictures::import(file->path, pictureFolder(), m_query.value(u"G_ID").toString(), which);
    if (!imported.error.isEmpty()) {
        showFieldError(this, imported.error);
        return;
    }
    m_query.setValue(QStringLiteral("imgPath%1").arg(which), imported.fileName);
    showPictures();
}

// ---- saving -------------------------------------------------------------------------------

void TFBaseInfGoods::rememberValues()
{
    // Nothing is remembered without a current item, so the earlier carried values stay.
    if (!m_query.isOpen() || m_query.currentRow() < 0)
        return;
    m_carried.clear();
    for (const QString &field : CarriedFields)
        m_carried.insert(field, m_query.value(field));
}

bool TFBaseInfGoods::checkBeforeSave()
{
    HostServices &h = host();
    const int most = m_query.value(u"G_MaxStoreNum").toInt();
    const int least = m_query.value(u"G_MinStoreNum").toInt();
    // A maximum below the minimum is refused, for example 5 against 10; equal limits, including
    // both zero, pass.
    if (most - least < 0) {
        showFieldError(this, QStringLiteral("最大库存量不能小于最小库存量"));
        return false;
    }
    // Checks the code and name as typed in their edits; the tool tip gives the caption for the
    // message.
    for (QLineEdit *field : {static_cast<QLineEdit *>(m_code), static_cast<QLineEdit *>(m_name)}) {
        if (field->text().trimmed().isEmpty()) {
            showFieldError(this, field->toolTip() + QStringLiteral("的值不能为空！"), field);
            return false;
        }
    }
    if (m_query.value(u"TypeID").toString().trimmed().isEmpty()) {
        showFieldError(this, QStringLiteral("货品类型不能为空！！！"), m_type);
        return false;
    }
    const QString unit = m_unit->currentText().trimmed();
    if (unit.isEmpty()) {
        showFieldError(this, QStringLiteral("货品单位不能为空！！！"), m_unit);
        return false;
    }
    GoodsBook book(h.DBCon());
    try {
        // The unit is added to the 单位 word list here, so it joins the list even if a later check
        // stops the save.
        wordlists::addUnit(h.DBCon(), QStringLiteral("单位"), unit);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return false;
    }
    const QString costText = m_cost->text().trimmed();
    // Only the exact text "0" asks; "0.00" does not.
    if (costText == u"0" && !h.askYesNo(QStringLiteral("是否成本价为零？"), Ask, MessageIcon::Question, this))
        return false;
    if (costText.isEmpty()) {
        showFieldError(this, QStringLiteral("成本价格不能为空！！！"), m_cost);
        return false;
    }
    const Money cost = Money::fromVariant(m_query.value(u"G_Price")).value_or(Money());
    const Money retail = Money::fromVariant(m_query.value(u"G_SalePrice")).value_or(Money());
    // A cost above the sale price needs confirmation; equal prices pass.
    if (cost > retail && !h.askYesNo(QStringLiteral("成本价大于销售价格，是否保存？"), Ask, MessageIcon::Question, this))
        return false;
    m_unit->setItemsKeepingText(unitList(QStringLiteral("单位")));
    const QString barcode = m_query.value(u"G_BarCode").toString().trimmed();
    try {
        // The duplicate checks on name, specification and unit, and on barcode, run only for items
        // not yet saved.
        if (m_query.value(u"Aut_ID").isNull()) {
            if (book.sameItemExists(m_query.value(u"G_Name").toString(), m_query.value(u"G_UnitRate").toString(), unit)) {
                showFieldError(this, QStringLiteral("此单位规格的货品已经存在！！！请重新输入新货品！"));
                return false;
            }
            if (!barcode.isEmpty() && book.barcodeTaken(barcode)
                && !h.askYesNo(QStringLiteral("此条码已经有货品存在！是否保存？"), Ask, MessageIcon::Question, this))
                return false;
        }
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return false;
    }
    // A typed EAN-13 whose last digit does not check is most likely mistyped.
    const bool ean13 = barcode.size() == 13 && std::all_of(barcode.begin(), barcode.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    if (ean13 && ean13CheckDigit(QStringView(barcode).left(12)) != barcode.at(12).digitValue()
        && !h.askYesNo(QStringLiteral("条码校验位错误，是否保存？"), Ask, MessageIcon::Question, this))
        return false;
    return true;
}

bool TFBaseInfGoods::pm_SaveClick()
{
    // Nothing to save counts as success, so closing or moving on is not blocked.
    if (!m_query.isOpen() || m_query.currentRow() < 0 || !m_document.hasPendingChanges())
        return true;
    if (!checkBeforeSave())
        return false;
    if (!TFBaseInf::pm_SaveClick())
        return false;
    // After a save the code is locked again, and in carry mode the saved values become the ones
    // carried into the next item.
    m_code->setEnabled(false);
    if (m_carryValues)
        rememberValues();
    showRecord();
    return true;
}

void TFBaseInfGoods::writeChanges()
{
    GoodsBook::SaveOptions options;
    // Goods are marked as the branch's own only on a non-master installation whose options ask for
    // it.
    options.markOwnGoods = !host().bMasterDian() && host().accOption().branchOwnGoods();
    options.goodsCodeOption = host().accOption().goodsCodeOption();
    options.changer = {host().userId(), host().operatorName(), formClass(), host().now()};
    // The item, its barcode lines and its component lines are saved together.
    GoodsBook(host().DBCon()).save(m_query, m_barcodes, &m_components, options);
}

QString TFBaseInfGoods::saveRefusal(const DbError &error) const
{
    // The frame's words for a taken or used code; for the components the save's own; a
    // refusal the database explains (busy, read-only ...) as it explains it.
    if (error.kind() == DbErrorKind::Other)
        return error.text() == GoodsBook::ComponentsRefused ? error.text() : QStringLiteral("错误发生，请重新进入输入！");
    return saveErrorMessage(error);
}

void TFBaseInfGoods::pm_SaveAddClick()
{
    // Carry mode stays on from here. Values are remembered before the save and again after it
    // inside pm_SaveClick.
    m_carryValues = true;
    rememberValues();
    // Stops when the save failed or the record is still being inserted.
    if (!pm_SaveClick() || m_query.state() == Dataset::State::Insert)
        return;
    // Starts the next item only with the Add right; QueryNewRecord then fills it from the carried
    // values.
    if (allowed(right::Add))
        pm_AddClick();
}

bool TFBaseInfGoods::closingSteps()
{
    // A branch installation closes without the question: its goods come from the head office.
    if (host().bMasterDian() && !TFBaseInf::closingSteps())
        return false;
    try {
        // Failing to store the barcode grid's layout is only logged and does not stop the close.
        m_barcodeGrid->saveLayout(QStringLiteral("B_GoodsCodeBar"));
    } catch (const DbError &e) {
        qWarning("barcode grid layout not saved: %s", qUtf8Printable(e.text()));
    }
    return true;
}
