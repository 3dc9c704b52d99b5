/*
 * Handles one member's points by card number. Loading the member fills the summary counters and
 * opens the manual-change and exchange-history lists. The manual page adds or takes off points
 * through MemberPoints. The exchange page lists gifts affordable within a typed budget and
 * exchanges the listed lines. m_card holds the loaded card and gates every change; it is set only
 * after the member row is found and cleared by clearMember. After each successful change the
 * member is reloaded, so the counters and lists show what was stored.
 */
#include "Ubaseposviprecorduse.h"

#include "services/members/memberpoints.h"

#include "framework/commandbar.h"
#include "framework/dbgrid.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace pk;

namespace {

QLabel *valueLabel(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setMinimumWidth(90);
    return label;
}

// Empty or unparseable text counts as zero, so " 12.5 " gives 12.5 and "abc" gives 0.
Money pointsIn(const QLineEdit *edit)
{
    return Money::parse(edit->text().trimmed()).value_or(Money());
}

// A value that is not money, such as a null column, is shown as zero with two decimals.
QString twoDecimals(const QVariant &value)
{
    return Money::fromVariant(value).value_or(Money()).toString(2);
}

} // namespace

TFBasePosVIPRecordUse::TFBasePosVIPRecordUse(QWidget *parent)
    : TFBaseCom(parent)
    , m_member(host().DBCon())
    , m_manual(host().DBCon())
    , m_exchange(host().DBCon())
    , m_taken(host().DBCon())
{
    setWindowTitle(QStringLiteral("会员积分处理"));
    resize(760, 520);
    m_number = new QLineEdit;
    m_number->setObjectName(QStringLiteral("edt_VIP"));
    auto *layout = new QVBoxLayout(this);
    CommandBar commands = CommandBar::atTop(this, layout);
    commands.add({QStringLiteral("查询"), QStringLiteral("按卡号查询会员"), QStringLiteral("查询"), QStringLiteral("Find"), 0, commandkey::Find,
                  QStyle::SP_FileDialogContentsView},
                 [this] { sbt_FindClick(); });
    addOutputCommands(commands, {.quitName = QStringLiteral("Close")});
    connect(m_number, &QLineEdit::returnPressed, this, &TFBasePosVIPRecordUse::sbt_FindClick);
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(new QLabel(QStringLiteral("卡号")));
    numberRow->addWidget(m_number);
    numberRow->addStretch();

    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(manualPage(), QStringLiteral("【额外增减积分】"));
    m_pages->addTab(exchangePage(), QStringLiteral("【积分兑换赠品】"));
    m_pages->addTab(historyPage(), QStringLiteral("【兑换赠品历史】"));

    layout->addLayout(numberRow);
    layout->addWidget(memberPanel());
    layout->addWidget(m_pages, 1);
    // Keeps each line's RecordSum in step when its quantity is edited in the exchange grid.
    connect(&m_exchange, &Dataset::fieldChanged, this, &TFBasePosVIPRecordUse::keepLineSum);
}

QWidget *TFBasePosVIPRecordUse::memberPanel()
{
    auto *box = new QGroupBox(QStringLiteral("【会员资料】"));
    m_name = valueLabel(QStringLiteral("lbl_Name"));
    m_kind = valueLabel(QStringLiteral("lbl_VType"));
    m_spent = valueLabel(QStringLiteral("lbl_TotalMoney"));
    m_earned = valueLabel(QStringLiteral("lbl_Record"));
    m_used = valueLabel(QStringLiteral("lbl_UseRecord"));
    m_left = valueLabel(QStringLiteral("lbl_noUseRecord"));
    auto *grid = new QGridLayout(box);
    // Six caption and value pairs laid out three per row. For index i, the row is i / 3 and the
    // caption column is (i % 3) * 2; so i = 4, 已使用积分, lands on row 1 with its caption in column 2
    // and its value in column 3.
    const std::pair<const char *, QLabel *> fields[] = {{"姓名", m_name},       {"卡类型", m_kind},     {"消费总金额", m_spent},
                                                        {"消费总积分", m_earned}, {"已使用积分", m_used}, {"剩余积分", m_left}};
    int i = 0;
    for (const auto &[caption, label] : fields) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption)), i / 3, (i % 3) * 2);
        grid->addWidget(label, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    return box;
}

QWidget *TFBasePosVIPRecordUse::manualPage()
{
    auto *page = new QWidget;
    m_points = new QLineEdit(QStringLiteral("0"));
    m_points->setObjectName(QStringLiteral("edt_Record"));
    // Bad text is reset when editing finishes, so pointsIn sees either a number, empty text or
    // "0".
    acceptNumbersOnly(m_points);
    m_remark = new QLineEdit;
    m_remark->setObjectName(QStringLiteral("edt_Remark"));
    QPushButton *add = formButton(QStringLiteral("增加"), QStringLiteral("sbt_Add"));
    connect(add, &QPushButton::clicked, this, &TFBasePosVIPRecordUse::sbt_AddClick);
    QPushButton *reduce = formButton(QStringLiteral("减少"), QStringLiteral("sbt_Reduce"));
    connect(reduce, &QPushButton::clicked, this, &TFBasePosVIPRecordUse::sbt_ReduceClick);
    auto *editRow = new QHBoxLayout;
    editRow->addWidget(new QLabel(QStringLiteral("积分")));
    editRow->addWidget(m_points);
    editRow->addWidget(new QLabel(QStringLiteral("备注")));
    editRow->addWidget(m_remark, 1);
    editRow->addWidget(add);
    editRow->addWidget(reduce);
    m_manualGrid = new DBGrid;
    m_manualGrid->setObjectName(QStringLiteral("db_AddRecord"));
    m_manualGrid->setDataset(&m_manual);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(editRow);
    layout->addWidget(m_manualGrid, 1);
    return page;
}

QWidget *TFBasePosVIPRecordUse::exchangePage()
{
    auto *page = new QWidget;
    m_budget = new QLineEdit(QStringLiteral("0"));
    m_budget->setObjectName(QStringLiteral("edt_UseRecord"));
    acceptNumbersOnly(m_budget);
    QPushButton *list = formButton(QStringLiteral("生成列表"), QStringLiteral("sbt_List"));
    connect(list, &QPushButton::clicked, this, &TFBasePosVIPRecordUse::sbt_ListClick);
    QPushButton *remove = formButton(QStringLiteral("删除"), QStringLiteral("sbt_Delete"));
    connect(remove, &QPushButton::clicked, this, &TFBasePosVIPRecordUse::sbt_DeleteClick);
    QPushButton *exchange = formButton(QStringLiteral("兑换赠品"), QStringLiteral("sbt_Exchange"));
    connect(exchange, &QPushButton::clicked, this, &TFBasePosVIPRecordUse::sbt_ExchangeClick);
    auto *editRow = new QHBoxLayout;
    editRow->addWidget(new QLabel(QStringLiteral("使用积分数")));
    editRow->addWidget(m_budget);
    editRow->addWidget(list);
    editRow->addStretch();
    editRow->addWidget(remove);
    editRow->addWidget(exchange);
    m_exchangeGrid = new DBGrid;
    m_exchangeGrid->setObjectName(QStringLiteral("db_Exchange"));
    m_exchangeGrid->setDataset(&m_exchange);
    // Only the exchange grid is editable, so the quantity of each offered gift can be typed before
    // exchanging.
    m_exchangeGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(editRow);
    layout->addWidget(m_exchangeGrid, 1);
    return page;
}

QWidget *TFBasePosVIPRecordUse::historyPage()
{
    auto *page = new QWidget;
    m_takenGrid = new DBGrid;
    m_takenGrid->setObjectName(QStringLiteral("db_GoodsList"));
    m_takenGrid->setDataset(&m_taken);
    QPushButton *print = formButton(QStringLiteral("打印"), QStringLiteral("sbt_Print"));
    connect(print, &QPushButton::clicked, this, &TFBasePosVIPRecordUse::sbt_PrintClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_takenGrid, 1);
    layout->addLayout(buttons);
    return page;
}

void TFBasePosVIPRecordUse::acceptNumbersOnly(QLineEdit *edit)
{
    // Empty text is left alone and later reads as zero. Text that does not parse is reset to "0"
    // and reported at the field.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
        const QString text = edit->text().trimmed();
        if (text.isEmpty() || Money::parse(text))
            return;
        edit->setText(QStringLiteral("0"));
        showFieldError(this, QStringLiteral("请输入数量"), edit);
    });
}

void TFBasePosVIPRecordUse::sbt_FindClick()
{
    // loadMember returns false when no member row matches. A database error and a missing member
    // both clear the form before the message, so no earlier member stays loaded.
    try {
        if (loadMember())
            return;
    } catch (const DbError &e) {
        clearMember();
        showFieldError(this, userMessage(e));
        return;
    }
    clearMember();
    showFieldError(this, MemberPoints::NoSuchMember, m_number);
}

bool TFBasePosVIPRecordUse::loadMember()
{
    const QString card = m_number->text().trimmed();
    // The member is matched on the exact trimmed card. On no match this returns before m_card
    // changes, and the caller clears it.
    m_member.open(QStringLiteral("SELECT VIP, V_Name, VType, TotalMoney, Record, UseRecord, noUseRecord FROM P_VIP WHERE VIP = ?"), {card});
    if (m_member.rowCount() == 0)
        return false;
    m_card = card;
    // The parameters follow the order of the placeholders: 总店 first, then the card. Changes with
    // no matching branch in L_FD therefore show 总店 as their branch.
    m_manual.open(QStringLiteral("SELECT CASE WHEN F.L_Name IS NULL THEN ? ELSE F.L_Name END AS L_Name, P.useTime, P.AddRecord, "
                                 "P.RedureRecord, P.Remark, P.operator FROM P_VIPAddrecord P LEFT JOIN L_FD F ON P.F_ID = F.L_ID "
                                 "WHERE P.P_VIP = ? ORDER BY P.Aut_ID"),
                  {QStringLiteral("总店"), card});
    m_manualGrid->setColumns({{QStringLiteral("L_Name"), QStringLiteral("分店"), 90},
                              {QStringLiteral("useTime"), QStringLiteral("时间"), 140},
                              {QStringLiteral("AddRecord"), QStringLiteral("增加积分"), 80, true, QStringLiteral("#0.00")},
                              {QStringLiteral("RedureRecord"), QStringLiteral("减少积分"), 80, true, QStringLiteral("#0.00")},
                              {QStringLiteral("Remark"), QStringLiteral("备注"), 180},
                              {QStringLiteral("operator"), QStringLiteral("操作员"), 80}});
    m_taken.open(QStringLiteral("SELECT G_ID, G_Name, G_Unit, Record, Amount, RecordSum FROM P_VIPGoodsList WHERE VIP = ? ORDER BY Aut_ID"),
                 {card});
    m_takenGrid->setColumns({{QStringLiteral("G_ID"), QStringLiteral("编号"), 90},
                             {QStringLiteral("G_Name"), QStringLiteral("赠品名称"), 180, true, {}, FooterKind::Count},
                             {QStringLiteral("G_Unit"), QStringLiteral("单位"), 50},
                             {QStringLiteral("Record"), QStringLiteral("积分"), 80, true, QStringLiteral("#0.00")},
                             {QStringLiteral("Amount"), QStringLiteral("数量"), 70, true, QStringLiteral("#0.00")},
                             {QStringLiteral("RecordSum"), QStringLiteral("使用积分"), 90, true, QStringLiteral("#0.00"), FooterKind::Sum}});
    // The counters are read from the member row just opened.
    showCounters();
    return true;
}

void TFBasePosVIPRecordUse::showCounters()
{
    m_name->setText(m_member.value(u"V_Name").toString());
    m_kind->setText(m_member.value(u"VType").toString());
    m_spent->setText(twoDecimals(m_member.value(u"TotalMoney")));
    m_earned->setText(twoDecimals(m_member.value(u"Record")));
    m_used->setText(twoDecimals(m_member.value(u"UseRecord")));
    m_left->setText(twoDecimals(m_member.value(u"noUseRecord")));
}

void TFBasePosVIPRecordUse::clearMember()
{
    m_card.clear();
    for (QLabel *label : {m_name, m_kind, m_spent, m_earned, m_used, m_left})
        label->clear();
    // The exchange list is closed too, so a newly found member starts without the previous
    // member's offer.
    for (Dataset *rows : {&m_manual, &m_exchange, &m_taken})
        rows->close();
}

void TFBasePosVIPRecordUse::sbt_AddClick()
{
    changeManually(true);
}

void TFBasePosVIPRecordUse::sbt_ReduceClick()
{
    changeManually(false);
}

void TFBasePosVIPRecordUse::changeManually(bool adding)
{
    // Every change needs a loaded member; without one the error points at the card field.
    if (m_card.isEmpty()) {
        showFieldError(this, MemberPoints::NoSuchMember, m_number);
        return;
    }
    HostServices &h = host();
    // The change carries the loaded card, the host's branch and operator, and the points typed,
    // zero when unparseable.
    const MemberPoints::Change change{m_card, h.branchNumber(), pointsIn(m_points), m_remark->text(), h.operatorName()};
    QString refusal;
    try {
        MemberPoints points(h.DBCon());
        // add and takeOff return an empty string on success or a refusal message. Only on success
        // is the member reloaded, which refreshes the counters and the change history.
        refusal = adding ? points.add(change) : points.takeOff(change);
        if (refusal.isEmpty())
            loadMember();
    } catch (const DbError &e) {
        showSaveError(this, e);
        return;
    }
    if (!refusal.isEmpty()) {
        // A missing-remark refusal points at the remark field, and any other refusal at the points
        // field.
        showFieldError(this, refusal, refusal == MemberPoints::NoRemark ? m_remark : m_points);
        return;
    }
    // The inputs are reset only after a successful change, so a refused or failed one can be
    // corrected and retried.
    m_points->setText(QStringLiteral("0"));
    m_remark->clear();
    h.showMessage(adding ? QStringLiteral("积分增加成功！") : QStringLiteral("积分减少成功！"), QStringLiteral("提示"),
                  MessageIcon::Information, this);
}

void TFBasePosVIPRecordUse::sbt_ListClick()
{
    if (m_card.isEmpty()) {
        showFieldError(this, MemberPoints::NoSuchMember, m_number);
        return;
    }
    // Lists gifts still valid today whose points per unit fit the budget, most points first. A
    // budget of 500 lists every valid gift of up to 500 points, and typed quantities can raise the
    // total beyond it.
    const QDateTime today(host().now().date(), QTime(0, 0));
    try {
        m_exchange.open(QStringLiteral("SELECT G_ID, G_Name, G_Unit, Record, Amount, Record AS RecordSum FROM P_VIPRecordGoods "
                                       "WHERE UDate >= ? AND Record <= ? ORDER BY Record DESC, G_ID"),
                        {today, QVariant::fromValue(pointsIn(m_budget))});
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    // RecordSum starts as a copy of Record and is recomputed per row through
    // MemberPoints::pointsOf, the same rule the exchange uses.
    for (int row = 0; row < m_exchange.rowCount(); ++row)
        m_exchange.setValueAt(row, m_exchange.fieldIndex(u"RecordSum"), QVariant::fromValue(lineSum(row)));
    m_exchangeGrid->setColumns({{QStringLiteral("G_ID"), QStringLiteral("编号"), 90},
                                {QStringLiteral("G_Name"), QStringLiteral("赠品名称"), 180},
                                {QStringLiteral("G_Unit"), QStringLiteral("单位"), 50},
                                {QStringLiteral("Record"), QStringLiteral("积分"), 80, true, QStringLiteral("#0.00")},
                                {QStringLiteral("Amount"), QStringLiteral("数量"), 70, true, QStringLiteral("#0.00"), FooterKind::None, {}, true},
                                {QStringLiteral("RecordSum"), QStringLiteral("使用积分"), 90, true, QStringLiteral("#0.00"), FooterKind::Sum}});
}

MemberPoints::Gift TFBasePosVIPRecordUse::giftAt(int row) const
{
    // Reads the row by field index, so it works on any row and not only on the current one.
    auto value = [&](const char16_t *field) { return m_exchange.valueAt(row, m_exchange.fieldIndex(field)); };
    return {value(u"G_ID").toString(), value(u"G_Name").toString(), value(u"G_Unit").toString(),
            Money::fromVariant(value(u"Record")).value_or(Money()), Money::fromVariant(value(u"Amount")).value_or(Money())};
}

Money TFBasePosVIPRecordUse::lineSum(int row) const
{
    return MemberPoints::pointsOf(giftAt(row));
}

// RecordSum follows the quantity typed into the current line.
void TFBasePosVIPRecordUse::keepLineSum(int field)
{
    // Only quantity edits recompute. Writing RecordSum fires fieldChanged again for that field,
    // which fails the Amount test, so there is no loop.
    if (field == m_exchange.fieldIndex(u"Amount"))
        m_exchange.setValue(u"RecordSum", QVariant::fromValue(lineSum(m_exchange.currentRow())));
}

void TFBasePosVIPRecordUse::sbt_DeleteClick()
{
    if (!m_exchange.isOpen() || m_exchange.currentRow() < 0)
        return;
    if (!host().askYesNo(QStringLiteral("删除货品吗？"), QStringLiteral("警告"), MessageIcon::Warning, this))
        return;
    m_exchange.deleteCurrent();
}

void TFBasePosVIPRecordUse::sbt_ExchangeClick()
{
    if (m_card.isEmpty()) {
        showFieldError(this, MemberPoints::NoSuchMember, m_number);
        return;
    }
    QList<MemberPoints::Gift> gifts;
    if (m_exchange.isOpen()) {
        // post commits a quantity still being edited, so it is included in the gifts sent.
        m_exchange.post();
        for (int row = 0; row < m_exchange.rowCount(); ++row)
            gifts.append(giftAt(row));
    }
    QString refusal;
    try {
        // All listed lines are sent, and a closed list sends none. On success the offer is closed
        // and the member reloaded, so the counters and history include the exchange.
        refusal = MemberPoints(host().DBCon()).exchange(m_card, host().branchNumber(), gifts);
        if (refusal.isEmpty()) {
            m_exchange.close();
            loadMember();
        }
    } catch (const DbError &e) {
        showSaveError(this, e);
        return;
    }
    if (!refusal.isEmpty()) {
        showFieldError(this, refusal);
        return;
    }
    host().showMessage(QStringLiteral("赠兑换成功！"), QStringLiteral("提示"), MessageIcon::Information, this);
}

void TFBasePosVIPRecordUse::sbt_PrintClick()
{
    // Prints the exchange history of the loaded member, and only while that list is open.
    if (allowed(right::Print) && m_taken.isOpen())
        host().openPrint(this, m_takenGrid, 0, tag(), true);
}
