/*
 * Shows the till receipts that have not yet been closed, grouped by date, store and payment way,
 * and runs the end-of-day close over them. The constructor builds a read-only grid over m_groups,
 * with summed receipt counts and amounts in its footer. On the first show that dataset is filled
 * from the statement pos::openEndOfDayGroups builds for the connection's SQL dialect. The
 * end-of-day command runs PosEndDay on a separate connection under a progress dialog. A refusal, a
 * database error or an empty run shows a message and reloads the grid; a completed run logs and
 * closes the window.
 */
#include "Ubaseposendday.h"

#include "services/pos/posendday.h"
#include "services/pos/posreports.h"

#include "core/database.h"
#include "framework/commandbar.h"
#include "framework/fieldpanel.h"
#include "framework/longcommand.h"
#include "host/hostservices.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace pk;

TFBasePOSEndDay::TFBasePOSEndDay(QWidget *parent)
    : TFBaseCom(parent)
    , m_groups(host().DBCon())
{
    setWindowTitle(QStringLiteral("零售日结"));
    resize(680, 460);

    auto *explanation = new QLabel(QStringLiteral("零售日结是把当天的前台零售单据进行汇总，根据收款方式，\n"
                                                  "并生成对应日结单，日结单对收款金额汇总到对应现金银行账户！"),
                                   this);
    explanation->setObjectName(QStringLiteral("lbl_Explain"));

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("db_Grid"));
    m_grid->setDataset(&m_groups);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The W_Name footer shows a fixed caption. The Receipts and Total footers sum their columns,
    // so the footer row gives the totals a run would close.
    m_grid->setColumns({{QStringLiteral("P_Date"), QStringLiteral("日期"), 90},
                        {QStringLiteral("StoreID"), QStringLiteral("仓库"), 50},
                        {QStringLiteral("S_Name"), QStringLiteral("仓库名称"), 110},
                        {QStringLiteral("W_ID"), QStringLiteral("收款方式"), 70},
                        {QStringLiteral("W_Name"), QStringLiteral("方式名称"), 90, true, {}, FooterKind::Text, QStringLiteral("合计")},
                        {QStringLiteral("Receipts"), QStringLiteral("单据数"), 60, true, QStringLiteral("#0"), FooterKind::Sum},
                        {QStringLiteral("Total"), QStringLiteral("金额"), 100, true, QStringLiteral("#0.00"), FooterKind::Sum}});
    m_grid->setFooterVisible(true);
    setReportData(&m_groups, m_grid->datasetModel());
    auto *waiting = new QGroupBox(QStringLiteral("未日结的前台单据"), this);
    (new QVBoxLayout(waiting))->addWidget(m_grid);

    auto *layout = new QVBoxLayout(this);
    CommandBar commands = CommandBar::atTop(this, layout);
    commands.add({QStringLiteral("日结"), QStringLiteral("汇总未日结的前台单据，生成日结单"), QStringLiteral("日结"), QStringLiteral("EndDay"), 0, {},
                  QStyle::SP_DialogApplyButton},
                 [this] { sbt_EndDayClick(); });
    addOutputCommands(commands, {});
    layout->addWidget(explanation);
    layout->addWidget(waiting, 1);
}

// Runs only on the first show, guarded by m_opened, so showing the window again does not reload
// the grid. The grid's look and the data wait until the host's account options and connection are
// used here.
void TFBasePOSEndDay::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    m_grid->applyLooks(host().accOption());
    loadOpenGroups();
}

// A database error is reported in the window instead of being thrown. The dataset is then left as
// open() left it.
void TFBasePOSEndDay::loadOpenGroups()
{
    const pos::Statement groups = pos::openEndOfDayGroups(host().DBCon().dialect());
    try {
        m_groups.open(groups.sql, groups.params);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

// The reason is shown after the PosEndDay::Failed prefix. The grid is then reloaded so it shows
// what is still open after the failed run.
void TFBasePOSEndDay::showFailure(const QString &why)
{
    host().showMessage(PosEndDay::Failed + why, QStringLiteral("错误"), MessageIcon::Warning, this);
    loadOpenGroups();
}

void TFBasePOSEndDay::sbt_EndDayClick()
{
    HostServices &h = host();
    // Amount decimals come from the account options; run time and operator name come from the
    // host. All three travel into the run through options.
    PosEndDay::Options options;
    options.amountDecimals = h.accOption().amountDecimals();
    options.runTime = h.now();
    options.operatorName = h.operatorName();
    PosEndDay::Result result;
    try {
        // The run has a connection of its own: nothing the window does joins its transaction.
        // A cancel the run noticed left nothing; one pressed after it committed changes nothing.
        LongCommand::runOnDatabase(this, QStringLiteral("正在日结，请稍候..."), PosEndDay::StepCount,
                                   [&](Database &db, LongCommand::Progress &progress) {
                                       // result is assigned inside the long command and read after
                                       // it returns. The step callback records progress and
                                       // returns false once cancel has been pressed, which tells
                                       // the run to stop.
                                       result = PosEndDay(db).run(options, [&progress](int steps) {
                                           progress.done = steps;
                                           return !progress.cancelled;
                                       });
                                   });
        // A cancelled run returns quietly, with no message and no reload.
        if (result.cancelled)
            return;
    } catch (const PosEndDayRefused &e) {
        showFailure(e.text());
        return;
    } catch (const DbError &e) {
        showFailure(userMessage(e));
        return;
    }
    // A run that closed no receipts warns the user and reloads. The window stays open so the grid
    // matches the database again.
    if (result.receipts == 0) {
        h.showMessage(PosEndDay::NothingToClose, QStringLiteral("提示"), MessageIcon::Warning, this);
        loadOpenGroups();
        return;
    }
    h.showMessage(PosEndDay::Finished, QStringLiteral("提示"), MessageIcon::Information, this);
    // Only a completed run with at least one receipt reaches here. It is logged against this
    // form's class, and then the window closes.
    h.WriteLog(formClass(), 3);
    close();
}
