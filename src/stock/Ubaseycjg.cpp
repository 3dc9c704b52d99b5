/*
 * Shows three read-only warning pages: goods whose cost price is out of line, stock with negative
 * quantities, and batches close to expiry. Each is a DBGrid bound to a dataset that StockWarnings
 * fills. All three are read on the first show, and the expiry page can be reread for another
 * number of days or recounted as a long command. On every show that is not maximized, the window
 * starts below the bottom right corner and a timer moves it up until it stands a little above the
 * bottom. The two reminder settings are read when the form is built and written back on close only
 * if they changed.
 */
#include "Ubaseycjg.h"

#include "services/members/remindersettings.h"
#include "services/stock/shelflifebatches.h"
#include "services/stock/stockwarnings.h"

#include "framework/commandbar.h"
#include "framework/dbgrid.h"
#include "framework/fieldpanel.h"
#include "framework/longcommand.h"
#include "host/hostservices.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace pk;

namespace {

// For example, 30 pixels every 100 ms moves the window 300 pixels a second.
constexpr int SlideStep = 30;     // pixels per tick
constexpr int SlideIntervalMs = 100;
constexpr int GapAboveBottom = 30; // where the sliding stops

} // namespace

// The three datasets are bound to the connection before any widget exists. readSettings must run
// after the spin box and the check box are made, since it sets both.
TFBaseYCJG::TFBaseYCJG(QWidget *parent)
    : TFBaseCom(parent)
    , m_belowCost(host().DBCon())
    , m_negativeStock(host().DBCon())
    , m_expiring(host().DBCon())
{
    setWindowTitle(QStringLiteral("异常警告"));
    setMinimumSize(560, 330);
    resize(620, 360);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    const QString money = QStringLiteral("#,##0.00");
    // Pages are added in this order, so the expiry page is index 2 and its grid is db_Grid3. The
    // code below relies on that when it takes widget(2).
    addPage(m_belowCost, QStringLiteral("成本价异常"),
            {{QStringLiteral("G_ID"), QStringLiteral("编号"), 80},
             {QStringLiteral("G_Name"), QStringLiteral("货品名称"), 140},
             {QStringLiteral("G_Unit"), QStringLiteral("单位"), 50},
             {QStringLiteral("G_UnitRate"), QStringLiteral("规格"), 70},
             {QStringLiteral("G_Price"), QStringLiteral("成本价"), 70, true, money},
             {QStringLiteral("G_SalePrice"), QStringLiteral("零售价"), 70, true, money},
             {QStringLiteral("Rate"), QStringLiteral("比率"), 50}});
    addPage(m_negativeStock, QStringLiteral("库存量异常"),
            {{QStringLiteral("S_Name"), QStringLiteral("仓库名称"), 90},
             {QStringLiteral("G_ID"), QStringLiteral("编号"), 80},
             {QStringLiteral("G_Name"), QStringLiteral("货品名称"), 140},
             {QStringLiteral("G_Unit"), QStringLiteral("单位"), 50},
             {QStringLiteral("G_UnitRate"), QStringLiteral("规格"), 70},
             {QStringLiteral("S_Sum"), QStringLiteral("库存数量"), 80}});
    addPage(m_expiring, QStringLiteral("将过期货品"),
            {{QStringLiteral("BillNo"), QStringLiteral("单号"), 90},
                                {QStringLiteral("G_ID"), QStringLiteral("编号"), 70},
                                {QStringLiteral("G_Name"), QStringLiteral("货品名称"), 110},
                                {QStringLiteral("G_Unit"), QStringLiteral("单位"), 40},
                                {QStringLiteral("Amount"), QStringLiteral("剩余"), 60},
                                {QStringLiteral("CreateDate"), QStringLiteral("生产日期"), 80},
                                {QStringLiteral("UseDateNum"), QStringLiteral("保质期"), 50},
                                {QStringLiteral("DDate"), QStringLiteral("到期日期"), 80}});

    // The third page's own bar: how many days ahead, refresh and the recount.
    QWidget *expiringPage = m_pages->widget(2);
    m_daysAhead = new QSpinBox(expiringPage);
    m_daysAhead->setObjectName(QStringLiteral("edt_BZDate"));
    // Allows from 0 to 3650 days ahead.
    m_daysAhead->setRange(0, 3650);
    auto *refresh = formButton(QStringLiteral("刷新"), QStringLiteral("sbt_Refresh"), expiringPage);
    connect(refresh, &QPushButton::clicked, this, &TFBaseYCJG::sbt_RefreshClick);
    auto *recount = formButton(QStringLiteral("重算将过期货品"), QStringLiteral("sbt_Recount"), expiringPage);
    connect(recount, &QPushButton::clicked, this, &TFBaseYCJG::sbt_RecountClick);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("提前天数"), expiringPage));
    bar->addWidget(m_daysAhead);
    bar->addStretch(1);
    bar->addWidget(refresh);
    bar->addWidget(recount);
    // addPage gives every page a QVBoxLayout, which makes this cast hold. Inserting at 0 puts the
    // bar above the grid.
    static_cast<QVBoxLayout *>(expiringPage->layout())->insertLayout(0, bar);

    m_notAtStart = new QCheckBox(QStringLiteral("系统启动不提醒"), this);
    m_notAtStart->setObjectName(QStringLiteral("cb_isAlter"));
    readSettings();

    auto *layout = new QVBoxLayout(this);
    CommandBar commands = CommandBar::atTop(this, layout);
    // Printing is the only output command here.
    addOutputCommands(commands, {.print = [this] { sbt_PrintClick(); }, .printRight = 0});
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_notAtStart);

    // The timer is only set up here; startSliding starts it and slide stops it.
    m_slide = new QTimer(this);
    m_slide->setInterval(SlideIntervalMs);
    connect(m_slide, &QTimer::timeout, this, &TFBaseYCJG::slide);
}

// The grid keeps a pointer to the dataset, which is a member of this form and so outlives it.
// Edits are switched off, and grids are named db_Grid1, db_Grid2 and so on, in the order they were
// added.
DBGrid *TFBaseYCJG::addPage(Dataset &rows, const QString &caption, const QList<GridColumn> &columns)
{
    auto *page = new QWidget(m_pages);
    auto *grid = new DBGrid(page);
    grid->setObjectName(QStringLiteral("db_Grid%1").arg(m_grids.size() + 1));
    grid->setDataset(&rows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setColumns(columns);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(grid);
    m_pages->addTab(page, caption);
    m_grids << grid;
    return grid;
}

// Returns nullptr for a page index that is out of range.
DBGrid *TFBaseYCJG::grid(int page) const
{
    return m_grids.value(page);
}

// m_read is set before the reads, so a failure is not retried on the next show. It returns false
// on an error or when all three pages are empty, and true when any page has rows.
bool TFBaseYCJG::readWarnings()
{
    m_read = true;
    try {
        const StockWarnings warnings(host().DBCon());
        warnings.openBelowCost(m_belowCost);
        warnings.openNegativeStock(m_negativeStock);
        openExpiring();
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return false;
    }
    return !m_belowCost.isEmpty() || !m_negativeStock.isEmpty() || !m_expiring.isEmpty();
}

// Counts days ahead from the host's current date, not the machine clock. Database errors go to the
// caller.
void TFBaseYCJG::openExpiring()
{
    StockWarnings(host().DBCon()).openExpiring(m_expiring, host().now().date(), m_daysAhead->value());
}

// Every show reapplies the grid looks and slides the window in again. Only the first show reads
// the warnings.
void TFBaseYCJG::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    if (!m_read)
        readWarnings();
    for (DBGrid *g : std::as_const(m_grids))
        g->applyLooks(host().accOption());
    startSliding();
}

void TFBaseYCJG::sbt_RefreshClick()
{
    try {
        openExpiring();
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

// Counts the goods first to give the progress its total. The recount then reports each item done,
// and it goes on only while the user has not cancelled.
void TFBaseYCJG::sbt_RecountClick()
{
    bool finished = false;
    try {
        const int goods = ShelfLifeRecount(host().DBCon()).goodsCount();
        finished = LongCommand::runOnDatabase(this, QStringLiteral("重算将过期货品"), goods, [](Database &db, LongCommand::Progress &progress) {
            ShelfLifeRecount(db).run([&progress](int done) {
                progress.done = done;
                return !progress.cancelled;
            });
        });
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    // Unless the long command reports it finished, neither the message nor the refresh follows.
    if (!finished)
        return;
    host().showMessage(ShelfLifeRecount::Finished, QStringLiteral("提示"), MessageIcon::Information, this);
    // The refresh uses the current days-ahead value, which is not yet saved.
    sbt_RefreshClick();
}

void TFBaseYCJG::sbt_PrintClick()
{
    // Prints the grid of the current tab; an index with no grid gives nullptr.
    host().openPrint(this, m_grids.value(m_pages->currentIndex()), 0, 0, false);
}

// Comes in below the bottom right corner of the screen (of the main window's working area
// when the host shows the form in a frame) and moves up until it stands a little above the
// bottom.
void TFBaseYCJG::startSliding()
{
    // A maximized window is left where it is. For example, with an area right edge of 1919 and a
    // frame width of 640, x = 1919 − 640 + 1 = 1280, so the frame spans 1280 to 1919. Its top
    // starts one pixel below the bottom.
    QWidget *window = placedWindow();
    if (window->isMaximized())
        return;
    const QRect area = placementArea();
    window->move(area.right() - window->frameGeometry().width() + 1, area.bottom() + 1);
    m_slide->start();
}

void TFBaseYCJG::slide()
{
    QWidget *window = placedWindow();
    // For example, an area 1080 high and a frame 390 high give stopAt = 1080 − 390 − 30 = 660.
    // Starting at y = 1080, fourteen steps of 30 reach 660 exactly. A start that is not a multiple
    // of 30 away stops at the first y below stopAt.
    const int stopAt = placementArea().height() - window->frameGeometry().height() - GapAboveBottom;
    if (window->y() <= stopAt) {
        m_slide->stop();
        return;
    }
    window->move(window->x(), window->y() - SlideStep);
}

// Inside the main window, the frame around this form is what moves; otherwise the form moves
// itself.
QWidget *TFBaseYCJG::placedWindow()
{
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    return frame ? static_cast<QWidget *>(frame) : this;
}

QRect TFBaseYCJG::placementArea() const
{
    // Inside the main window, the area is the frame's parent in its own coordinates. Otherwise it
    // is this form's screen or the primary screen, and an empty rectangle when neither exists.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()); frame && frame->parentWidget())
        return frame->parentWidget()->rect();
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

// If the read fails, m_settings keeps its earlier values and the widgets still show them. The
// check box shows the inverse of warningsAtStart.
void TFBaseYCJG::readSettings()
{
    try {
        m_settings = ReminderSettings::read(host().DBCon());
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    m_notAtStart->setChecked(!m_settings.warningsAtStart);
    m_daysAhead->setValue(m_settings.expiryDays);
}

// The two settings are kept when the form closes, and only when they were changed.
void TFBaseYCJG::saveSettings()
{
    const bool atStart = !m_notAtStart->isChecked();
    const int days = m_daysAhead->value();
    if (atStart == m_settings.warningsAtStart && days == m_settings.expiryDays)
        return;
    // m_settings changes only after the write succeeds, so a failed save is tried again on the
    // next close.
    try {
        ReminderSettings::saveWarnings(host().DBCon(), atStart, days);
        m_settings.warningsAtStart = atStart;
        m_settings.expiryDays = days;
    } catch (const DbError &e) {
        showFieldError(this, saveErrorMessage(e));
    }
}

bool TFBaseYCJG::closingSteps()
{
    // Settings are saved before the main window is told. The result is always true, so closing is
    // never refused.
    saveSettings();
    host().sendMessage(QStringLiteral("TFMain"), hostmessage::ChildClosed, tag(), 0);
    return true;
}
