/*
 * Builds the shift takings window. On the left, a day picker and filters choose a shift from
 * m_shifts; on the right, the window shows that shift's bill and figures plus grids of its payment
 * ways, vouchers and receipts. Changing the date reopens the day's shifts, while the filter
 * controls only narrow the rows already read. Every change of the current shift runs loadShift,
 * which reopens m_shift, m_receipts, m_ways and m_vouchers for that shift and fills the boxes
 * through showShift. Correcting the handed-over amount and confirming a shift both go through
 * ShiftTakings with retries and end by reading the shift again. The first show loads the banks and
 * today's shifts, once.
 */
#include "Ubaseposclassmoney.h"

#include "services/pos/posreports.h"
#include "services/pos/shifttakings.h"

#include "core/database.h"
#include "core/money.h"
#include "framework/commandbar.h"
#include "framework/fieldpanel.h"
#include "framework/gridexport.h"
#include "host/hostservices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace pk;

namespace {

const QString AmountFormat = QStringLiteral("#0.00");

// Builds a grid bound to the dataset with the given columns, with editing triggers off so the
// lists cannot be typed into.
DBGrid *listGrid(pk::Dataset *dataset, const QString &name, const QList<GridColumn> &columns, QWidget *parent)
{
    auto *grid = new DBGrid(parent);
    grid->setObjectName(name);
    grid->setDataset(dataset);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setColumns(columns);
    return grid;
}

QGroupBox *boxed(const QString &title, QWidget *content, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    (new QVBoxLayout(group))->addWidget(content);
    return group;
}

// A value Money cannot read, null included, falls back to a default-constructed Money, the same
// value a sum starts from.
Money moneyOf(const QVariant &value)
{
    return Money::fromVariant(value).value_or(Money());
}

// Adds the field over every row of the dataset as it stands. A closed dataset or a field not found
// leaves the sum at its starting value instead of failing.
Money columnSum(const Dataset &rows, QStringView field)
{
    Money sum;
    const int column = rows.isOpen() ? rows.fieldIndex(field) : -1;
    for (int row = 0; column >= 0 && row < rows.rowCount(); ++row)
        sum += moneyOf(rows.valueAt(row, column));
    return sum;
}

// Null shows as empty text rather than as a formatted invalid date.
QString timeText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// All five datasets run on the host's database connection.
TFBasePosClassMoney::TFBasePosClassMoney(QWidget *parent)
    : TFBaseCom(parent)
    , m_shifts(host().DBCon())
    , m_shift(host().DBCon())
    , m_receipts(host().DBCon())
    , m_ways(host().DBCon())
    , m_vouchers(host().DBCon())
{
    setWindowTitle(QStringLiteral("班次收银帐"));
    setWindowFlag(Qt::Window);
    resize(1000, 640);
    m_shifts.setObjectName(QStringLiteral("Query"));


    // Left: finding the shifts of a day.
    m_day = new QDateEdit(this);
    m_day->setObjectName(QStringLiteral("dtp_Date"));
    m_day->setCalendarPopup(true);
    m_day->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_shiftNumber = new QLineEdit(this);
    m_shiftNumber->setObjectName(QStringLiteral("edt_ClassID"));
    m_cashier = new QLineEdit(this);
    m_cashier->setObjectName(QStringLiteral("edt_OperatorID"));
    m_unconfirmed = new QRadioButton(QStringLiteral("未确认"), this);
    m_unconfirmed->setObjectName(QStringLiteral("rb_NoCheck"));
    m_confirmed = new QRadioButton(QStringLiteral("确认"), this);
    m_confirmed->setObjectName(QStringLiteral("rb_Check"));
    auto *all = new QRadioButton(QStringLiteral("全部"), this);
    all->setObjectName(QStringLiteral("rb_All"));
    // The list starts on the unconfirmed shifts.
    m_unconfirmed->setChecked(true);
    auto *statuses = new QHBoxLayout;
    for (QRadioButton *status : {m_unconfirmed, m_confirmed, all}) {
        statuses->addWidget(status);
        // toggled also fires for the button turned off, so only the one turned on refilters and a
        // switch filters once.
        connect(status, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                applyFilter();
        });
    }
    auto *find = new QGroupBox(QStringLiteral("班次查找"), this);
    auto *findForm = new QFormLayout(find);
    findForm->addRow(QStringLiteral("日期"), m_day);
    findForm->addRow(QStringLiteral("班次编号"), m_shiftNumber);
    findForm->addRow(QStringLiteral("收银员编号"), m_cashier);
    findForm->addRow(statuses);
    m_listGrid = listGrid(&m_shifts, QStringLiteral("db_List"),
                          {{QStringLiteral("Aut_ID"), QStringLiteral("编号"), 50},
                           {QStringLiteral("BClass"), QStringLiteral("班次"), 80},
                           {QStringLiteral("is_Check"), QStringLiteral("确认"), 40}},
                          this);
    setReportData(&m_shifts, m_listGrid->datasetModel());
    auto *left = new QVBoxLayout;
    left->addWidget(find);
    left->addWidget(boxed(QStringLiteral("班次结果列表"), m_listGrid, this), 1);

    // Right: the shift.
    auto shownBox = [this](const QString &name) {
        auto *box = new QLineEdit(this);
        box->setObjectName(name);
        box->setReadOnly(true);
        // Each box is kept by object name so showShift can fill it.
        m_shown.insert(name, box);
        return box;
    };
    auto *bill = new QGroupBox(QStringLiteral("【班次收银帐单】"), this);
    auto *billGrid = new QGridLayout(bill);
    const std::pair<const char *, const char *> shiftFields[] = {
        {"班次编号", "edt_AutID"}, {"班次名称", "edt_BClass"}, {"当班时间", "edt_BDTime"},
        {"备用金额", "edt_MoneySum"}, {"交班金额", "edt_EMoneySum"}, {"交班时间", "edt_EDTime"}};
    // Six label and box pairs fill a 2 by 3 grid: field 4 goes to row 1, with its label in column
    // 2 and its box in column 3.
    for (int i = 0; i < 6; ++i) {
        auto *label = new QLabel(QString::fromUtf8(shiftFields[i].first), bill);
        QLineEdit *box = shownBox(QString::fromLatin1(shiftFields[i].second));
        label->setBuddy(box);
        billGrid->addWidget(label, i / 3, (i % 3) * 2);
        billGrid->addWidget(box, i / 3, (i % 3) * 2 + 1);
    }

    auto *state = new QGroupBox(QStringLiteral("【交班确认情况】"), this);
    auto *stateLayout = new QGridLayout(state);
    const std::pair<const char *, const char *> figures[] = {
        {"销售总金额", "edt_SaleTotal"}, {"购物券总金额", "edt_TickTotal"}, {"交班差额", "edt_CTotal"}};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(QString::fromUtf8(figures[i].first), state);
        QLineEdit *box = shownBox(QString::fromLatin1(figures[i].second));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(box);
        stateLayout->addWidget(label, 0, i * 2);
        stateLayout->addWidget(box, 0, i * 2 + 1);
    }
    m_checked = new QCheckBox(QStringLiteral("确认"), state);
    m_checked->setObjectName(QStringLiteral("cb_Check"));
    // The box only mirrors is_Check and cannot be changed by the user.
    m_checked->setEnabled(false);
    stateLayout->addWidget(m_checked, 0, 6);

    m_confirmGroup = new QGroupBox(QStringLiteral("【交班确认处理】"), this);
    m_bank = new QComboBox(m_confirmGroup);
    m_bank->setObjectName(QStringLiteral("com_Bank"));
    m_bank->setMinimumWidth(120);
    m_amount = new QLineEdit(m_confirmGroup);
    m_amount->setObjectName(QStringLiteral("edt_Money"));
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *amountValidator = new QDoubleValidator(m_amount);
    amountValidator->setNotation(QDoubleValidator::StandardNotation);
    // The C locale makes the point the decimal separator, whatever the system locale.
    amountValidator->setLocale(QLocale::c());
    m_amount->setValidator(amountValidator);
    QPushButton *confirm = formButton(QStringLiteral("确认此交班"), QStringLiteral("sbt_Confirm"), m_confirmGroup);
    QPushButton *correct = formButton(QStringLiteral("修正"), QStringLiteral("sbt_Correct"), m_confirmGroup);
    auto *confirmLayout = new QGridLayout(m_confirmGroup);
    auto *bankLabel = new QLabel(QStringLiteral("差额扣除银行"), m_confirmGroup);
    bankLabel->setBuddy(m_bank);
    auto *amountLabel = new QLabel(QStringLiteral("修正交款金额"), m_confirmGroup);
    amountLabel->setBuddy(m_amount);
    confirmLayout->addWidget(bankLabel, 0, 0);
    confirmLayout->addWidget(m_bank, 0, 1);
    confirmLayout->addWidget(confirm, 0, 2);
    confirmLayout->addWidget(amountLabel, 1, 0);
    confirmLayout->addWidget(m_amount, 1, 1);
    confirmLayout->addWidget(correct, 1, 2);
    confirmLayout->setColumnStretch(3, 1);
    connect(confirm, &QPushButton::clicked, this, &TFBasePosClassMoney::sbt_ConfirmClick);
    connect(correct, &QPushButton::clicked, this, &TFBasePosClassMoney::sbt_CorrectClick);

    DBGrid *ways = listGrid(&m_ways, QStringLiteral("db_Way"),
                            {{QStringLiteral("W_ID"), QStringLiteral("编号"), 55},
                             {QStringLiteral("W_Name"), QStringLiteral("收款方式"), 80, true, {}, FooterKind::Text, QStringLiteral("合计")},
                             {QStringLiteral("BS"), QStringLiteral("笔数"), 40, true, QStringLiteral("#0"), FooterKind::Sum},
                             {QStringLiteral("GathTotal"), QStringLiteral("收款金额"), 80, true, AmountFormat, FooterKind::Sum}},
                            this);
    DBGrid *vouchers = listGrid(&m_vouchers, QStringLiteral("db_Ticket"),
                                {{QStringLiteral("P_ID"), QStringLiteral("小票号"), 110},
                                 {QStringLiteral("RMemo"), QStringLiteral("券号"), 70},
                                 {QStringLiteral("WName"), QStringLiteral("名称"), 45},
                                 {QStringLiteral("TMoney"), QStringLiteral("面额"), 60, true, AmountFormat, FooterKind::Sum}},
                                this);
    DBGrid *receipts = listGrid(&m_receipts, QStringLiteral("db_Bill"),
                                {{QStringLiteral("P_ID"), QStringLiteral("小票号"), 130, true, {}, FooterKind::Count},
                                 {QStringLiteral("P_Date"), QStringLiteral("开单时间"), 140},
                                 {QStringLiteral("Discount"), QStringLiteral("单折扣"), 60},
                                 {QStringLiteral("Total"), QStringLiteral("应收款"), 80, true, AmountFormat, FooterKind::Sum},
                                 {QStringLiteral("GathTotal"), QStringLiteral("收款金额"), 80, true, AmountFormat, FooterKind::Sum},
                                 {QStringLiteral("ReturnTotal"), QStringLiteral("找回金额"), 80, true, AmountFormat, FooterKind::Sum},
                                 {QStringLiteral("STotal"), QStringLiteral("实收金额"), 80, true, AmountFormat, FooterKind::Sum}},
                                this);
    // Footers show the totals and count set on the columns above.
    for (DBGrid *grid : {ways, vouchers, receipts})
        grid->setFooterVisible(true);
    auto *wayPage = new QWidget(this);
    auto *wayLayout = new QHBoxLayout(wayPage);
    wayLayout->addWidget(boxed(QStringLiteral("【收款方式统计】"), ways, wayPage), 1);
    wayLayout->addWidget(boxed(QStringLiteral("【收回购物券明细】"), vouchers, wayPage), 1);
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(wayPage, QStringLiteral("【收款方式明细列表】"));
    pages->addTab(receipts, QStringLiteral("【班次小票单列表】"));

    auto *right = new QVBoxLayout;
    right->addWidget(bill);
    right->addWidget(state);
    right->addWidget(m_confirmGroup);
    right->addWidget(pages, 1);

    auto *leftPane = new QWidget(this);
    leftPane->setLayout(left);
    leftPane->setFixedWidth(230);
    left->setContentsMargins(0, 0, 0, 0);
    auto *body = new QHBoxLayout;
    body->addWidget(leftPane);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    CommandBar commands = CommandBar::atTop(this, layout);
    // Printing is the report menu here; its items check the print and design rights themselves.
    commands.add({QStringLiteral("打印"), QStringLiteral("报表打印"), QString(), QStringLiteral("Print"), 0, {}, QStyle::SP_FileDialogDetailedView},
                 [this, toolBar = commands.toolBar()] {
                     // The report menu pops up under the tool button of the action named
                     // sbt_Print.
                     host().poMenu(reportMenu(m_listGrid), toolBar->widgetForAction(findChild<QAction *>(QStringLiteral("sbt_Print"))));
                 });
    addOutputCommands(commands, {.exportRows = [this] { exportGrid(this, m_listGrid); }});
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(body, 1);
    // A new day reopens the list, while shift number and cashier only refilter the rows already
    // read.
    connect(m_day, &QDateEdit::dateChanged, this, &TFBasePosClassMoney::openShifts);
    connect(m_shiftNumber, &QLineEdit::textChanged, this, &TFBasePosClassMoney::applyFilter);
    connect(m_cashier, &QLineEdit::textChanged, this, &TFBasePosClassMoney::applyFilter);
    // Pressing Enter in the shift number moves on to the cashier box.
    connect(m_shiftNumber, &QLineEdit::returnPressed, m_cashier, qOverload<>(&QWidget::setFocus));
    // Also after every reading and filtering of the list.
    connect(&m_shifts, &Dataset::currentChanged, this, &TFBasePosClassMoney::loadShift);
}

void TFBasePosClassMoney::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // The setup below runs on the first show only.
    if (m_opened)
        return;
    m_opened = true;
    for (DBGrid *grid : findChildren<DBGrid *>())
        grid->applyLooks(host().accOption());
    // The empty first item means no bank is chosen, and sbt_ConfirmClick refuses it; each bank
    // keeps its B_ID as item data for showShift to find.
    m_bank->addItem(QString());
    try {
        QSqlQuery banks = host().DBCon().exec(QStringLiteral("SELECT B_ID, B_Name FROM B_Bank ORDER BY B_ID"));
        while (banks.next())
            m_bank->addItem(banks.value(1).toString(), banks.value(0));
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    {
        // Today's date is set with signals blocked so dateChanged does not open the list;
        // openShifts runs once just after.
        const QSignalBlocker quiet(m_day);
        m_day->setDate(host().now().date());
    }
    openShifts();
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->showMaximized();
}

void TFBasePosClassMoney::openShifts()
{
    // If opening fails the error is shown, and applyFilter still runs; it does nothing while the
    // list is not open.
    const pos::Statement shifts = pos::shiftsOfDay(m_day->date());
    try {
        m_shifts.open(shifts.sql, shifts.params);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    applyFilter();
}

void TFBasePosClassMoney::applyFilter()
{
    if (!m_shifts.isOpen())
        return;
    QList<FilterTerm> terms;
    // With 全部 no is_Check term is added; 确认 matches 1 and 未确认 matches 0.
    if (m_unconfirmed->isChecked() || m_confirmed->isChecked())
        terms.append({QStringLiteral("is_Check"), FilterTerm::Match::Equals, m_confirmed->isChecked() ? 1 : 0});
    // Shift number and cashier match as trimmed text, and an empty box adds no term.
    if (const QString number = m_shiftNumber->text().trimmed(); !number.isEmpty())
        terms.append({QStringLiteral("Aut_ID"), FilterTerm::Match::Equals, number});
    if (const QString cashier = m_cashier->text().trimmed(); !cashier.isEmpty())
        terms.append({QStringLiteral("BO_ID"), FilterTerm::Match::Equals, cashier});
    // With no terms the filter is removed rather than set empty.
    if (terms.isEmpty())
        m_shifts.clearFilter();
    else
        m_shifts.setFilter(RowFilter{{terms}});
}

int TFBasePosClassMoney::currentShift() const
{
    // Returns -1 when the list is closed or has no current row.
    return m_shifts.isOpen() && m_shifts.currentRow() >= 0 ? m_shifts.value(u"Aut_ID").toInt() : -1;
}

void TFBasePosClassMoney::loadShift()
{
    const int shift = currentShift();
    const SqlDialect &dialect = host().DBCon().dialect();
    try {
        // The four datasets open in turn, even for shift -1. A failure stops the rest and shows
        // the error, but showShift still runs on whatever is open.
        for (const auto &[dataset, statement] : {std::pair{&m_shift, pos::shift(shift)},
                                                 std::pair{&m_receipts, pos::shiftReceipts(dialect, shift)},
                                                 std::pair{&m_ways, pos::shiftMoneyList(dialect, shift)},
                                                 std::pair{&m_vouchers, pos::shiftVouchers(shift)}})
            dataset->open(statement.sql, statement.params);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    showShift();
}

bool TFBasePosClassMoney::isConfirmed() const
{
    return m_shift.isOpen() && m_shift.currentRow() >= 0 && m_shift.value(u"is_Check").toInt() != 0;
}

bool TFBasePosClassMoney::isHandedOver() const
{
    // A shift counts as handed over once its end time EDTime is set.
    return m_shift.isOpen() && m_shift.currentRow() >= 0 && !m_shift.isNull(u"EDTime");
}

// An unconfirmed shift shows its figures as they stand now; a confirmed one as they were booked.
void TFBasePosClassMoney::showShift()
{
    const bool any = m_shift.isOpen() && m_shift.currentRow() >= 0;
    const auto value = [this, any](QStringView field) { return any ? m_shift.value(field) : QVariant(); };
    // Null amounts show empty and others show with two decimals.
    const auto amount = [](const QVariant &v) { return v.isNull() ? QString() : moneyOf(v).toString(2); };
    m_shown[QStringLiteral("edt_AutID")]->setText(any ? value(u"Aut_ID").toString() : QString());
    m_shown[QStringLiteral("edt_BClass")]->setText(value(u"BClass").toString());
    m_shown[QStringLiteral("edt_BDTime")]->setText(timeText(value(u"BDTime")));
    m_shown[QStringLiteral("edt_MoneySum")]->setText(amount(value(u"MoneySum")));
    m_shown[QStringLiteral("edt_EMoneySum")]->setText(amount(value(u"EMoneySum")));
    m_shown[QStringLiteral("edt_EDTime")]->setText(timeText(value(u"EDTime")));

    ShiftTakings::Figures figures;
    if (isConfirmed()) {
        figures.sales = moneyOf(value(u"SaleTotal"));
        figures.vouchers = moneyOf(value(u"TickTotal"));
        figures.difference = moneyOf(value(u"CTotal"));
    } else {
        // Sales sum the receipts' Total and vouchers sum TMoney. ShiftTakings::difference then
        // derives the difference from the handed-over amount, those sales and the float MoneySum.
        figures.sales = columnSum(m_receipts, u"Total");
        figures.vouchers = columnSum(m_vouchers, u"TMoney");
        figures.difference = ShiftTakings::difference(moneyOf(value(u"EMoneySum")), figures.sales, moneyOf(value(u"MoneySum")));
    }
    // With no shift row the figures stay blank instead of showing zeros.
    m_shown[QStringLiteral("edt_SaleTotal")]->setText(any ? figures.sales.toString(2) : QString());
    m_shown[QStringLiteral("edt_TickTotal")]->setText(any ? figures.vouchers.toString(2) : QString());
    m_shown[QStringLiteral("edt_CTotal")]->setText(any ? figures.difference.toString(2) : QString());
    m_checked->setChecked(isConfirmed());

    // Correcting and confirming are offered only for a shown shift that is not yet confirmed.
    m_confirmGroup->setVisible(any && !isConfirmed());
    m_amount->setText(amount(value(u"EMoneySum")));
    // The shift's B_ID is looked up in the item data; a bank not found selects the empty first
    // item.
    const int bank = m_bank->findData(value(u"B_ID").toString());
    m_bank->setCurrentIndex(bank < 0 ? 0 : bank);
}

void TFBasePosClassMoney::message(const QString &text)
{
    host().showMessage(text, QStringLiteral("提示"), MessageIcon::Information, this);
}

void TFBasePosClassMoney::sbt_CorrectClick()
{
    const int shift = currentShift();
    if (shift < 0)
        return;
    if (isConfirmed()) {
        message(ShiftTakings::Confirmed);
        return;
    }
    // Text for which Money::parse yields no value is refused with the empty-amount message.
    const std::optional<Money> amount = Money::parse(m_amount->text());
    if (!amount) {
        message(QStringLiteral("交款金额不可以为空！"));
        return;
    }
    QString refusal;
    try {
        // When retrying returns false the action ends with the figures unchanged. A refusal from
        // correct is shown, and the shift is read again either way.
        if (!retrying([&] { refusal = ShiftTakings(host().DBCon()).correct(shift, *amount); }))
            return;
    } catch (const DbError &) {
        host().showMessage(QStringLiteral("保存出错！"), QStringLiteral("错误"), MessageIcon::Warning, this);
        return;
    }
    if (!refusal.isEmpty())
        message(refusal);
    loadShift();
}

void TFBasePosClassMoney::sbt_ConfirmClick()
{
    HostServices &h = host();
    const int shift = currentShift();
    if (shift < 0)
        return;
    // The checks run in order: handed over, not yet confirmed, bank chosen, then the user's yes.
    if (!isHandedOver()) {
        message(ShiftTakings::NotHandedOver);
        return;
    }
    if (isConfirmed()) {
        message(ShiftTakings::Confirmed);
        return;
    }
    const QString bank = m_bank->currentData().toString();
    if (bank.isEmpty()) {
        message(QStringLiteral("请选择差额扣除银行！"));
        return;
    }
    // Nothing is written until the user answers yes.
    if (!h.askYesNo(ShiftTakings::Confirmed, QStringLiteral("询问"), MessageIcon::Question, this))
        return;
    QString refusal;
    try {
        if (!retrying([&] { refusal = ShiftTakings(h.DBCon()).confirm(shift, bank); }))
            return;
    } catch (const DbError &) {
        h.showMessage(QStringLiteral("保存出错！"), QStringLiteral("错误"), MessageIcon::Warning, this);
        // After an error or a refusal the shift is read again, so the window matches the database.
        loadShift();
        return;
    }
    if (!refusal.isEmpty()) {
        message(refusal);
        loadShift();
        return;
    }
    message(QStringLiteral("确认成功！"));
    // The list again, on the shift just confirmed when the filter still shows it.
    openShifts();
    // Reopening already reloaded the right side through currentChanged; locate then moves to the
    // confirmed shift by Aut_ID.
    m_shifts.locate(u"Aut_ID", shift);
}

bool TFBasePosClassMoney::closingSteps()
{
    // Tells the main window that this child closed, naming it by its tag; the method always
    // returns true.
    host().sendMessage(QStringLiteral("TFMain"), hostmessage::ChildClosed, tag(), 0);
    return true;
}
