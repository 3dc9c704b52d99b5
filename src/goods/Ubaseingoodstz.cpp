/*
 * Builds the goods-receipt ledger: a date range and optional goods filters above a grid with sum
 * footers, all fed by the single dataset m_ledger. The constructor lays out the conditions,
 * connects four command buttons through a table of member-function pointers, binds the grid to
 * m_ledger, hands both to the base form as report data and runs the first query, so the form opens
 * on today's receipts. sbt_QueryClick rebuilds the SQL from the check boxes on every run and
 * reopens m_ledger. Export, print and design all work off the same grid. showEvent does its setup
 * on the first show only, and closingSteps tells the main window that this child has closed.
 */
#include "Ubaseingoodstz.h"

#include "core/database.h"
#include "framework/fieldpanel.h"
#include "framework/gridexport.h"
#include "host/hostservices.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pk;

namespace {

// Sixteen columns are listed first; Quantity and Total carry sum footers, so the footer totals the
// rows loaded. The twelve columns appended after them are all created with false.
QList<GridColumn> ledgerColumns()
{
    QList<GridColumn> columns{
        {QStringLiteral("I_Date"), QStringLiteral("进货日期"), 90},
        {QStringLiteral("G_Name"), QStringLiteral("商品名称"), 140},
        {QStringLiteral("G_PArea"), QStringLiteral("产地"), 70},
        {QStringLiteral("G_Manufacturer"), QStringLiteral("生产商"), 120},
        {QStringLiteral("G_ID"), QStringLiteral("货品编号"), 80},
        {QStringLiteral("I_Price"), QStringLiteral("进价"), 70, true, QStringLiteral("#0.00")},
        {QStringLiteral("G_UnitRate"), QStringLiteral("规格"), 70},
        {QStringLiteral("G_Unit"), QStringLiteral("单位"), 45},
        {QStringLiteral("I_Amount"), QStringLiteral("数量"), 60, true, QString(), FooterKind::Sum},
        {QStringLiteral("Total"), QStringLiteral("金额"), 80, true, QStringLiteral("#0.00"), FooterKind::Sum},
        {QStringLiteral("CreateDate"), QStringLiteral("生产日期"), 90},
        {QStringLiteral("V_Name"), QStringLiteral("供货商"), 120},
        {QStringLiteral("V_TaxNum"), QStringLiteral("工商号"), 110},
        {QStringLiteral("V_Relator"), QStringLiteral("联系人"), 70},
        {QStringLiteral("V_Tel1"), QStringLiteral("电话"), 90},
        {QStringLiteral("V_Mobile"), QStringLiteral("手机"), 90},
    };
    // Kept for templates and exports that want them, not shown.
    for (int i = 1; i <= 5; ++i)
        columns << GridColumn{QStringLiteral("UserMem%1").arg(i), QStringLiteral("自定义%1").arg(i), 80, false};
    columns << GridColumn{QStringLiteral("Remark"), QStringLiteral("备注"), 120, false};
    for (int i = 1; i <= 5; ++i)
        columns << GridColumn{QStringLiteral("cal%1").arg(i), QStringLiteral("计算字段%1").arg(i), 80, false};
    columns << GridColumn{QStringLiteral("isPresent"), QStringLiteral("赠品"), 40, false};
    return columns;
}

} // namespace

// m_ledger is built on the host's connection before the body runs, so the grid and the first query
// can use it.
TFBaseInGoodsTZ::TFBaseInGoodsTZ(QWidget *parent)
    : TFBaseCom(parent)
    , m_ledger(host().DBCon())
{
    setWindowTitle(QStringLiteral("商品进货台帐"));
    setWindowFlag(Qt::Window);
    resize(1000, 560);
    m_ledger.setObjectName(QStringLiteral("Query"));

    // Both dates start at today, so the query run at the end of the constructor covers today's
    // receipts only.
    const QDate today = host().now().date();
    m_from = new QDateEdit(today);
    m_from->setObjectName(QStringLiteral("de_From"));
    m_to = new QDateEdit(today);
    m_to->setObjectName(QStringLiteral("de_To"));
    for (QDateEdit *date : {m_from, m_to}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto *fromLabel = new QLabel(QStringLiteral("时间从"));
    fromLabel->setBuddy(m_from);
    auto *toLabel = new QLabel(QStringLiteral("到"));
    toLabel->setBuddy(m_to);

    // Ticked by default, and while ticked sbt_QueryClick ignores the three boxes in the group
    // beside it.
    m_allGoods = new QCheckBox(QStringLiteral("全部商品(选择此项右面的过滤无效)"));
    m_allGoods->setObjectName(QStringLiteral("cb_All"));
    m_allGoods->setChecked(true);
    m_shelfLife = new QCheckBox(QStringLiteral("含保质期货品"));
    m_shelfLife->setObjectName(QStringLiteral("cb_BZQ"));
    m_concession = new QCheckBox(QStringLiteral("联营货品"));
    m_concession->setObjectName(QStringLiteral("cb_Pool"));
    m_licensed = new QCheckBox(QStringLiteral("有执照号的供应商"));
    m_licensed->setObjectName(QStringLiteral("cb_TaxNum"));

    auto *conditions = new QHBoxLayout;
    conditions->addWidget(fromLabel);
    conditions->addWidget(m_from);
    conditions->addWidget(toLabel);
    conditions->addWidget(m_to);
    conditions->addSpacing(12);
    conditions->addWidget(m_allGoods);
    auto *filters = new QGroupBox;
    auto *filterLayout = new QHBoxLayout(filters);
    filterLayout->setContentsMargins(6, 2, 6, 2);
    filterLayout->addWidget(m_shelfLife);
    filterLayout->addWidget(m_concession);
    filterLayout->addWidget(m_licensed);
    conditions->addWidget(filters);
    conditions->addStretch();

    // Each command pairs a UTF-8 caption with a Latin-1 object name and the slot its clicked
    // signal is connected to.
    struct Command
    {
        const char *text;
        const char *name;
        void (TFBaseInGoodsTZ::*handler)();
    };
    const Command commands[] = {
        {"查询", "sbt_Query", &TFBaseInGoodsTZ::sbt_QueryClick},       {"导出EXCEL", "sbt_Export", &TFBaseInGoodsTZ::sbt_ExportClick},
        {"打印台帐", "sbt_Print", &TFBaseInGoodsTZ::sbt_PrintClick},    {"设计打印", "sbt_Design", &TFBaseInGoodsTZ::sbt_DesignClick},
    };
    auto *buttons = new QHBoxLayout;
    for (const Command &c : commands) {
        auto *button = new QPushButton(QString::fromUtf8(c.text));
        button->setObjectName(QString::fromLatin1(c.name));
        connect(button, &QPushButton::clicked, this, c.handler);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto *quit = new QPushButton(QStringLiteral("关闭"));
    quit->setObjectName(QStringLiteral("sbt_Quit"));
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(quit);

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("db_Ledger"));
    m_grid->setDataset(&m_ledger);
    m_grid->setColumns(ledgerColumns());
    m_grid->setFooterVisible(true);
    // Gives the base form the ledger dataset and the grid's model as its report data.
    setReportData(&m_ledger, m_grid->datasetModel());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(conditions);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    // Runs once here so the grid is filled before the first show; a failure shows its own message
    // and construction goes on.
    sbt_QueryClick();
}

void TFBaseInGoodsTZ::sbt_QueryClick()
{
    // Receipts are dated with their time of day: the last day counts whole. A line names the
    // packing unit it was received in; a line in base units (no packing row) shows the item's own.
    QString sql = QStringLiteral(
        "SELECT M.I_Date, G.G_Name, COALESCE(BG.G_Unit, G.G_Unit) AS G_Unit, COALESCE(BG.G_UnitRate, G.G_UnitRate) AS G_UnitRate, G.G_PArea, G.G_Manufacturer, D.*, V.V_Name, V.V_TaxNum, V.V_Relator, V.V_Tel1, V.V_Mobile "
        "FROM D_StockIn M INNER JOIN D_StockInDetail D ON M.I_ID = D.I_ID "
        "INNER JOIN B_Goods G ON G.G_ID = D.G_ID "
        "LEFT JOIN B_GoodsCodeBar BG ON BG.G_ID = D.G_ID AND BG.C_ID = D.C_ID "
        "LEFT JOIN B_Vendor V ON M.V_ID = V.V_ID "
        "WHERE M.I_Date >= ? AND M.I_Date < ?");
    // Each ticked box adds an AND, so several ticked boxes keep only goods that meet all of them.
    // With the vendor LEFT JOIN, a receipt without a vendor has a NULL V_TaxNum, and NULL <> '' is
    // not true, so the licence filter drops it.
    if (!m_allGoods->isChecked()) {
        if (m_shelfLife->isChecked())
            sql += QStringLiteral(" AND G.isBZQ = 1");
        if (m_concession->isChecked())
            sql += QStringLiteral(" AND G.Is_Pool = 1");
        if (m_licensed->isChecked())
            sql += QStringLiteral(" AND V.V_TaxNum <> ''");
    }
    // Receipts at the same time keep the order of their detail rows' Aut_ID.
    sql += QStringLiteral(" ORDER BY M.I_Date, D.Aut_ID");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The upper bound is midnight after m_to and is exclusive: with both dates on the same day
        // the range runs from 00:00 that day up to, not including, 00:00 the next, so a receipt at
        // 23:59 is included.
        m_ledger.open(sql, {QDateTime(m_from->date(), QTime(0, 0)), QDateTime(m_to->date().addDays(1), QTime(0, 0))});
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        showFieldError(this, userMessage(e));
        return;
    }
    QApplication::restoreOverrideCursor();
}

void TFBaseInGoodsTZ::sbt_ExportClick()
{
    exportGrid(this, m_grid);
}

void TFBaseInGoodsTZ::sbt_PrintClick()
{
    printFromTemplates(true, 0, m_grid);
}

void TFBaseInGoodsTZ::sbt_DesignClick()
{
    designReport();
}

void TFBaseInGoodsTZ::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // std::exchange returns the old flag and sets it, so everything below runs on the first show
    // only; later shows just call the base.
    if (std::exchange(m_shown, true))
        return;
    m_grid->applyLooks(host().accOption());
    host().WriteLog(formClass(), 0);
    // Hosted in an MDI sub-window the form is maximized; otherwise it keeps the 1000×560 size set
    // in the constructor.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->showMaximized();
}

bool TFBaseInGoodsTZ::closingSteps()
{
    // Sends ChildClosed with this form's tag to TFMain and always returns true.
    host().sendMessage(QStringLiteral("TFMain"), hostmessage::ChildClosed, tag(), 0);
    return true;
}
