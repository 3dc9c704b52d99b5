/*
 * Reports the tills' takings over a date range, for all cashiers or for one. The query command
 * reads both dates and the cashier box, then reopens three datasets from statements built in pos.
 * The first is a totals row, shown in three read-only amount boxes. The second holds takings per
 * payment way, shown in the upper grid, and the third holds the parts of mixed payments, shown in
 * the lower grid. The first show sets both dates to today and fills the cashier list, whose blank
 * first entry stands for every cashier. Only the per-way dataset is registered as report data.
 */
#include "Ubaseposgathway.h"

#include "services/pos/posreports.h"

#include "core/database.h"
#include "core/money.h"
#include "framework/commandbar.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace pk;

namespace {

// Display format shared by the amount columns: at least one integer digit and two decimals, so 5
// shows as 5.00.
const QString AmountFormat = QStringLiteral("#0.00");

// Read-only and right-aligned so the three totals line up like figures. showTotals is the only
// code that writes to them.
QLineEdit *amountBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

QDateEdit *dateBox(const QString &name, QWidget *parent)
{
    auto *date = new QDateEdit(parent);
    date->setObjectName(name);
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return date;
}

} // namespace

TFBasePosGathWay::TFBasePosGathWay(QWidget *parent)
    : TFBaseCom(parent)
    , m_totals(host().DBCon())
    , m_byWay(host().DBCon())
    , m_mixed(host().DBCon())
{
    setWindowTitle(QStringLiteral("收银收款方式统计"));
    resize(720, 560);

    m_from = dateBox(QStringLiteral("dtp_Begin"), this);
    m_to = dateBox(QStringLiteral("dtp_End"), this);
    m_cashier = new QComboBox(this);
    m_cashier->setObjectName(QStringLiteral("com_Operator"));
    m_cashier->setMinimumWidth(110);
    auto *layout = new QVBoxLayout(this);
    CommandBar commands = CommandBar::atTop(this, layout);
    commands.add({QStringLiteral("查询"), QStringLiteral("统计所选时间的收款"), QStringLiteral("查询"), QStringLiteral("Query"), 0, commandkey::Find,
                  QStyle::SP_FileDialogContentsView},
                 [this] { sbt_QueryClick(); });
    addOutputCommands(commands, {});

    auto *conditions = new QHBoxLayout;
    for (const auto &[caption, field] : {std::pair<QString, QWidget *>{QStringLiteral("时间从"), m_from},
                                         {QStringLiteral("到"), m_to}, {QStringLiteral("收银员"), m_cashier}}) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        conditions->addWidget(label);
        conditions->addWidget(field);
    }
    conditions->addStretch();

    auto *totals = new QGroupBox(QStringLiteral("总收款情况"), this);
    auto *totalsLayout = new QHBoxLayout(totals);
    m_total = amountBox(QStringLiteral("edt_Total"), totals);
    m_gathered = amountBox(QStringLiteral("edt_GathTotal"), totals);
    m_returned = amountBox(QStringLiteral("edt_ReturnTotal"), totals);
    for (const auto &[caption, box] : {std::pair{QStringLiteral("销售金额"), m_total}, std::pair{QStringLiteral("收款金额"), m_gathered},
                                       std::pair{QStringLiteral("找赎金额"), m_returned}}) {
        auto *label = new QLabel(caption, totals);
        label->setBuddy(box);
        totalsLayout->addWidget(label);
        totalsLayout->addWidget(box, 1);
    }

    // Both grids are read-only and show a footer. Each caller passes its own column list, because
    // the two statements name their fields differently (Rmemo and W_Name against RMemo and WName).
    auto makeGrid = [this](Dataset *dataset, const QString &name, const QList<GridColumn> &columns) {
        auto *grid = new DBGrid(this);
        grid->setObjectName(name);
        grid->setDataset(dataset);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setColumns(columns);
        grid->setFooterVisible(true);
        return grid;
    };
    m_byWayGrid = makeGrid(&m_byWay, QStringLiteral("db_Way"),
                           {{QStringLiteral("Rmemo"), QStringLiteral("类别"), 80},
                            {QStringLiteral("W_Name"), QStringLiteral("收款方式"), 120, true, {}, FooterKind::Text, QStringLiteral("合计")},
                            {QStringLiteral("Total"), QStringLiteral("应收金额"), 100, true, AmountFormat, FooterKind::Sum},
                            {QStringLiteral("GathTotal"), QStringLiteral("收款金额"), 100, true, AmountFormat, FooterKind::Sum},
                            {QStringLiteral("ReturnTotal"), QStringLiteral("找赎金额"), 100, true, AmountFormat, FooterKind::Sum}});
    m_mixedGrid = makeGrid(&m_mixed, QStringLiteral("db_Gath"),
                           {{QStringLiteral("RMemo"), QStringLiteral("类别"), 100},
                            {QStringLiteral("WName"), QStringLiteral("收款方式"), 120, true, {}, FooterKind::Text, QStringLiteral("合计")},
                            {QStringLiteral("GathMoney"), QStringLiteral("收款金额"), 100, true, AmountFormat, FooterKind::Sum}});
    // Only the per-way dataset is registered as report data; the totals and the mixed-payment grid
    // are not.
    setReportData(&m_byWay, m_byWayGrid->datasetModel());

    auto *byWay = new QGroupBox(QStringLiteral("单笔收费明细"), this);
    (new QVBoxLayout(byWay))->addWidget(m_byWayGrid);
    auto *mixed = new QGroupBox(QStringLiteral("复合收款明细"), this);
    (new QVBoxLayout(mixed))->addWidget(m_mixedGrid);

    layout->addLayout(conditions);
    layout->addWidget(totals);
    // The stretch factors give the per-way grid three parts of the spare height and the mixed grid
    // two.
    layout->addWidget(byWay, 3);
    layout->addWidget(mixed, 2);
}

void TFBasePosGathWay::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    for (DBGrid *grid : {m_byWayGrid, m_mixedGrid})
        grid->applyLooks(host().accOption());
    // Both dates start at the host's current date, so the first query covers a single day.
    const QDate today = host().now().date();
    m_from->setDate(today);
    m_to->setDate(today);
    // The blank first entry carries no data. sbt_QueryClick turns it into no cashier filter.
    m_cashier->addItem(QString());
    try {
        // Each entry shows O_Name and carries O_ID as its data. If the query fails, the list keeps
        // the blank entry and any rows added before the error.
        QSqlQuery cashiers = host().DBCon().exec(QStringLiteral("SELECT O_ID, O_Name FROM P_Operator ORDER BY ID, O_ID"));
        while (cashiers.next())
            m_cashier->addItem(cashiers.value(1).toString(), cashiers.value(0));
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

void TFBasePosGathWay::sbt_QueryClick()
{
    const QDate from = m_from->date();
    const QDate to = m_to->date();
    const QVariant chosen = m_cashier->currentData();
    // No filter is used when the box text is empty or the entry has no data; otherwise the entry's
    // O_ID is passed as an int. For example, a cashier whose O_ID is 7 passes 7.
    const std::optional<int> cashier = m_cashier->currentText().isEmpty() || !chosen.isValid() ? std::nullopt : std::optional<int>(chosen.toInt());
    try {
        // Each dataset is closed and reopened with its own statement, in the order totals, per
        // way, mixed. A database error stops the loop at the dataset that failed, and the datasets
        // after it are not reopened.
        for (const auto &[dataset, statement] : {std::pair{&m_totals, pos::takingsTotals(from, to, cashier)},
                                                 std::pair{&m_byWay, pos::takingsByWay(from, to, cashier)},
                                                 std::pair{&m_mixed, pos::mixedPayments(from, to, cashier)}}) {
            dataset->close();
            dataset->open(statement.sql, statement.params);
        }
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    // This runs whether or not the query failed, so the boxes always reflect the current state of
    // m_totals.
    showTotals();
}

// Fills the three boxes from the first row of m_totals. When that dataset is closed or has no
// rows, or a field gives no Money, the box shows a default-constructed Money instead.
void TFBasePosGathWay::showTotals()
{
    const bool any = m_totals.isOpen() && m_totals.rowCount() > 0;
    for (const auto &[box, field] : {std::pair{m_total, u"Total"}, std::pair{m_gathered, u"GathTotal"}, std::pair{m_returned, u"ReturnTotal"}}) {
        const std::optional<Money> amount = any ? Money::fromVariant(m_totals.value(field)) : std::nullopt;
        box->setText(Money(amount.value_or(Money())).toString(2));
    }
}
