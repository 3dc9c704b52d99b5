/*
 * Depreciation window. Opening it lists what has been charged in the current month. The Depreciate
 * command runs the monthly charge as a long command and then reports the outcome, and AddWork
 * opens the workload dialog modally. The month comes from the host clock, read again at each
 * action, and loadCharges is the one place that fills both the label and the grid.
 */
#include "Ubasecapitaldepreciation.h"

#include "Ubaseaddwork.h"

#include "services/assets/assetdepreciation.h"

#include "core/database.h"
#include "framework/commandbar.h"
#include "framework/dbgrid.h"
#include "framework/fieldpanel.h"
#include "framework/longcommand.h"
#include "host/hostservices.h"

#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

using namespace pk;

TFBaseCapitalDepreciation::TFBaseCapitalDepreciation(QWidget *parent)
    : TFBaseCom(parent)
    , m_charges(host().DBCon())
{
    setWindowTitle(QStringLiteral("资产计提折旧"));
    resize(720, 460);
    m_charges.setObjectName(QStringLiteral("Query"));

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    CommandBar commands(this, toolBar, nullptr);
    // Both working commands require right::Special; Quit below passes 0.
    commands.add({QStringLiteral("折旧"), QStringLiteral("计提本期折旧"), QString(), QStringLiteral("Depreciate"), right::Special, {},
                  QStyle::SP_MediaPlay},
                 [this] { sbt_DepreciateClick(); });
    commands.add({QStringLiteral("输入工作量"), QStringLiteral("输入工作量法资产本期的工作量"), QString(), QStringLiteral("AddWork"), right::Special, {},
                  QStyle::SP_FileDialogDetailedView},
                 [this] { sbt_AddWorkClick(); });
    commands.addSeparator(false);
    commands.add({QStringLiteral("关闭"), QStringLiteral("退出关闭"), QString(), QStringLiteral("Quit"), 0, {}, QStyle::SP_DialogCloseButton},
                 [this] { close(); });

    m_period = new QLabel(this);
    m_period->setObjectName(QStringLiteral("lbl_Period"));
    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("db_Charges"));
    m_grid->setDataset(&m_charges);
    auto column = [](const QString &field, const QString &caption, int width, const QString &format = {}, FooterKind footer = FooterKind::None) {
        GridColumn c;
        c.field = field;
        c.caption = caption;
        c.width = width;
        c.displayFormat = format;
        c.footer = footer;
        return c;
    };
    const QString amount = QStringLiteral("#0.00");
    // The footers count the assets and total this period's charge, and they appear only after
    // setFooterVisible.
    m_grid->setColumns({column(QStringLiteral("C_ID"), QStringLiteral("资产编号"), 80, {}, FooterKind::Count),
                        column(QStringLiteral("C_CardID"), QStringLiteral("卡片编号"), 80),
                        column(QStringLiteral("C_Name"), QStringLiteral("资产名称"), 150),
                        column(QStringLiteral("Amount"), QStringLiteral("本期折旧"), 90, amount, FooterKind::Sum),
                        column(QStringLiteral("WorkNum"), QStringLiteral("工作量"), 70),
                        column(QStringLiteral("C_OldWorth"), QStringLiteral("累计折旧"), 90, amount),
                        column(QStringLiteral("C_PareWorth"), QStringLiteral("净值"), 90, amount)});
    m_grid->setFooterVisible(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(toolBar);
    layout->addWidget(m_period);
    layout->addWidget(m_grid, 1);
    // Called last, once the label and the grid it fills both exist.
    loadCharges();
}

void TFBaseCapitalDepreciation::loadCharges()
{
    const QDate today = host().now().date();
    // The month is padded to two digits, so March shows as 03.
    m_period->setText(QStringLiteral("本期（%1年%2月）已计提的折旧：").arg(today.year()).arg(today.month(), 2, 10, QLatin1Char('0')));
    try {
        // periodOf turns the same date into the period, so the label and the rows describe one
        // month.
        AssetDepreciation(host().DBCon()).openCharges(m_charges, AssetDepreciation::periodOf(today));
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

void TFBaseCapitalDepreciation::sbt_DepreciateClick()
{
    const QDate today = host().now().date();
    int result = 0;
    try {
        // On a connection of its own: a run over many assets keeps the window responsive.
        const bool ran = retrying([&] {
            // The body receives a Database of its own and stores MP_JTCapital's return in result,
            // which is read after the run.
            LongCommand::runOnDatabase(this, QStringLiteral("正在计提折旧，请稍候..."), 0,
                                       [&](Database &db, LongCommand::Progress &) { result = AssetDepreciation(db).MP_JTCapital(today); });
        });
        // When retrying gives up, the method returns without any message.
        if (!ran)
            return;
    } catch (const DbError &e) {
        showSaveError(this, e);
        return;
    }
    // A result of 0 means nothing was due: the message is shown and the list is reloaded. A result
    // of 1 closes the window after the success message. Any other value leaves the window as it
    // is.
    if (result == 0) {
        host().showMessage(QStringLiteral("本进销期间没有要计提折旧的资产"), QStringLiteral("提示"), MessageIcon::Information, this);
        loadCharges();
    } else if (result == 1) {
        host().showMessage(QStringLiteral("资产计提折旧成功"), QStringLiteral("提示"), MessageIcon::Information, this);
        close();
    }
}

void TFBaseCapitalDepreciation::sbt_AddWorkClick()
{
    // The dialog has no parent; the unique_ptr deletes it once exec returns after the user closes
    // it.
    const auto workload = std::make_unique<TFBaseAddWork>();
    // ApplicationModal blocks every other window while workloads are typed.
    workload->setWindowModality(Qt::ApplicationModal);
    workload->exec();
}
