/*
 * Builds a head-office batch recharge. The criteria (card kind, category, card-number range) pull
 * members from the database into an in-memory list, and card numbers already listed are skipped.
 * One amount and remark are then recharged onto every listed number in a single call. The list
 * model is the only state shared by adding, deleting, emptying and recharging, and the numbers are
 * read back from its second column. The category combo is filled on the first show only. A
 * successful recharge closes the form; any refusal or failure leaves it open with a message.
 */
#include "Ubasevipczope.h"

#include "services/members/memberbook.h"
#include "services/members/rechargedesk.h"
#include "services/members/recharges.h"

#include "core/treetable.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace pk;

namespace {

// The list's columns; the card number is the member's key.
const QStringList ListCaptions{QStringLiteral("会员类型"), QStringLiteral("卡号"), QStringLiteral("持卡人"),
                               QStringLiteral("性别"), QStringLiteral("使用状态"), QStringLiteral("卡内余额")};
// Index of "卡号" in ListCaptions. listedNumbers reads this column, so it must move if the captions
// are reordered.
constexpr int NumberColumn = 1;

// One message serves both a database error and a recharge result that names a missing card number.
const QString RechargeFailed = QStringLiteral("储值卡充值失败！不可以充值！");

} // namespace

TFBaseVIPCZope::TFBaseVIPCZope(QWidget *parent)
    : TFBaseCom(parent)
{
    setWindowTitle(QStringLiteral("批量充值操作"));
    resize(720, 560);

    auto *criteria = new QGroupBox(QStringLiteral("会员添加条件"));
    m_kind = new QComboBox;
    m_kind->setObjectName(QStringLiteral("com_VType"));
    m_kind->setToolTip(QStringLiteral("会员类型"));
    // The blank first item lets the kind be left out of the criteria, since currentText is then
    // empty.
    m_kind->addItem(QString());
    m_kind->addItems(cardkind::All);
    m_category = new QComboBox;
    m_category->setObjectName(QStringLiteral("com_VTID"));
    m_category->setToolTip(QStringLiteral("会员分类"));
    m_category->setMinimumWidth(160);
    m_from = new QLineEdit;
    m_from->setObjectName(QStringLiteral("edt_VIPFrom"));
    m_from->setToolTip(QStringLiteral("卡号从"));
    m_to = new QLineEdit;
    m_to->setObjectName(QStringLiteral("edt_VIPTo"));
    m_to->setToolTip(QStringLiteral("卡号到"));
    QPushButton *add = formButton(QStringLiteral("添加到列表"), QStringLiteral("sbt_Add"));
    connect(add, &QPushButton::clicked, this, &TFBaseVIPCZope::sbt_AddClick);
    auto *criteriaLayout = new QGridLayout(criteria);
    criteriaLayout->addWidget(new QLabel(QStringLiteral("会员类型")), 0, 0);
    criteriaLayout->addWidget(m_kind, 0, 1);
    criteriaLayout->addWidget(new QLabel(QStringLiteral("会员分类")), 0, 2);
    criteriaLayout->addWidget(m_category, 0, 3);
    criteriaLayout->addWidget(new QLabel(QStringLiteral("卡号从")), 1, 0);
    criteriaLayout->addWidget(m_from, 1, 1);
    criteriaLayout->addWidget(new QLabel(QStringLiteral("卡号到")), 1, 2);
    criteriaLayout->addWidget(m_to, 1, 3);
    criteriaLayout->addWidget(add, 1, 4);
    criteriaLayout->setColumnStretch(1, 1);
    criteriaLayout->setColumnStretch(3, 1);

    // Columns follow ListCaptions. Rows come only from sbt_AddClick, which always fills all six
    // cells.
    m_list = new QStandardItemModel(0, int(ListCaptions.size()), this);
    m_list->setHorizontalHeaderLabels(ListCaptions);
    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("db_List"));
    m_grid->setModel(m_list);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Widths cover the first five columns; the sixth, the balance, stretches to the grid's edge.
    const int widths[] = {80, 120, 120, 50, 80};
    for (int c = 0; c < int(std::size(widths)); ++c)
        m_grid->setColumnWidth(c, widths[c]);

    QPushButton *remove = formButton(QStringLiteral("删除"), QStringLiteral("sbt_Delete"));
    connect(remove, &QPushButton::clicked, this, &TFBaseVIPCZope::sbt_DeleteClick);
    QPushButton *refresh = formButton(QStringLiteral("刷新"), QStringLiteral("sbt_Refresh"));
    connect(refresh, &QPushButton::clicked, this, &TFBaseVIPCZope::sbt_RefreshClick);
    auto *listCommands = new QHBoxLayout;
    listCommands->addStretch();
    listCommands->addWidget(remove);
    listCommands->addWidget(refresh);

    m_amount = new QLineEdit;
    m_amount->setObjectName(QStringLiteral("edt_CMoney"));
    m_amount->setToolTip(QStringLiteral("充值金额"));
    m_remark = new QLineEdit;
    m_remark->setObjectName(QStringLiteral("edt_Remark"));
    m_remark->setToolTip(QStringLiteral("备注"));
    // The remark goes to the recharge as typed, capped here at 100 characters.
    m_remark->setMaxLength(100);
    QPushButton *recharge = formButton(QStringLiteral("批量充值"), QStringLiteral("sbt_CZ"));
    connect(recharge, &QPushButton::clicked, this, &TFBaseVIPCZope::sbt_CZClick);
    QPushButton *close = formButton(QStringLiteral("关闭"), QStringLiteral("sbt_Close"));
    // A plain close: the gathered list is not kept anywhere and goes with the form.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *rechargeRow = new QHBoxLayout;
    rechargeRow->addWidget(new QLabel(QStringLiteral("充值金额")));
    rechargeRow->addWidget(m_amount);
    rechargeRow->addWidget(new QLabel(QStringLiteral("备注")));
    rechargeRow->addWidget(m_remark, 1);
    rechargeRow->addWidget(recharge);
    rechargeRow->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(criteria);
    layout->addWidget(m_grid, 1);
    layout->addLayout(listCommands);
    layout->addLayout(rechargeRow);
}

void TFBaseVIPCZope::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // std::exchange returns the old flag, so categories load on the first show only; later shows
    // would otherwise append them a second time.
    if (std::exchange(m_started, true))
        return;
    // Blank first entry with no data: while it is chosen, currentData() gives an empty string and
    // the category is left out of the criteria.
    m_category->addItem(QString());
    try {
        for (const CategoryNode &node : TreeTable::nodes(host().DBCon(), QStringLiteral("P_VIPType"), QStringLiteral("VTID"), {{QStringLiteral("Name")}}))
            m_category->addItem(node.code + u' ' + node.caption, node.code);
    } catch (const DbError &e) {
        // A failed read leaves just the blank entry, and the form still opens.
        showFieldError(this, userMessage(e));
    }
    host().WriteLog(formClass(), 0);
}

QStringList TFBaseVIPCZope::listedNumbers() const
{
    // Card numbers are collected in row order, and the recharge receives them in that order.
    QStringList numbers;
    for (int r = 0; r < m_list->rowCount(); ++r)
        numbers << m_list->item(r, NumberColumn)->text();
    return numbers;
}

void TFBaseVIPCZope::sbt_AddClick()
{
    const BatchCriteria criteria{m_kind->currentText(), m_category->currentData().toString(), m_from->text().trimmed(),
                                 m_to->text().trimmed()};
    // With nothing chosen at all, the add is refused before the database is queried.
    if (criteria.isEmpty()) {
        showFieldError(this, QStringLiteral("请输入会员添加条件！"));
        return;
    }
    // Only one end of the number range is given. Focus goes to the from field when it is the empty
    // one, otherwise to the to field.
    if (criteria.hasHalfRange()) {
        showFieldError(this, QStringLiteral("会员卡号条件不完善！"), criteria.from.isEmpty() ? m_from : m_to);
        return;
    }
    QList<BatchMember> members;
    try {
        members = membersForBatch(host().DBCon(), criteria);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    // The set is seeded with rows already listed and grows as rows are added, so a member appears
    // once even if returned twice. With A and B listed and a result of B, C, C, only one C row is
    // added.
    QSet<QString> listed;
    for (const QString &number : listedNumbers())
        listed.insert(number);
    for (const BatchMember &m : members) {
        if (listed.contains(m.number))
            continue;
        listed.insert(m.number);
        QList<QStandardItem *> row;
        for (const QString &text : {m.kind, m.number, m.name, m.sex, m.state, m.balance.toString(2)})
            row << new QStandardItem(text);
        // Only the last cell, the balance, is right-aligned.
        row.last()->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_list->appendRow(row);
    }
}

void TFBaseVIPCZope::sbt_DeleteClick()
{
    // Only the current row is removed; with no current index nothing happens.
    const QModelIndex current = m_grid->currentIndex();
    if (current.isValid())
        m_list->removeRow(current.row());
}

void TFBaseVIPCZope::sbt_RefreshClick()
{
    // Empties the list; nothing is re-read from the database.
    m_list->removeRows(0, m_list->rowCount());
}

void TFBaseVIPCZope::sbt_CZClick()
{
    HostServices &h = host();
    // Batch recharge is refused away from the head office, before any input is checked.
    if (!h.bMasterDian()) {
        showFieldError(this, QStringLiteral("分店不可以使用批量充值功能！"));
        return;
    }
    // A recharge adds money: nothing, or a negative amount, is not one.
    const std::optional<Money> amount = Money::parse(m_amount->text());
    if (!amount || *amount <= Money()) {
        showFieldError(this, QStringLiteral("请输入正确的金额！"), m_amount);
        return;
    }
    const QStringList numbers = listedNumbers();
    if (numbers.isEmpty()) {
        showFieldError(this, QStringLiteral("没有要充值的会员！"));
        return;
    }
    bool written = false;
    {
        // The busy scope ends at the closing brace, before any message box is shown.
        BusyScope busy(this);
        try {
            const LedgerPlace place{h.branchNumber(), branchNameOf(h.DBCon(), h.branchNumber()), h.operatorName()};
            // Success requires rechargeMany to report no missing card number. A listed number that
            // is no longer found therefore counts as a failure, as does a thrown database error.
            written = Recharges(h.DBCon()).rechargeMany(numbers, *amount, m_remark->text(), h.now(), place).missingNumber.isEmpty();
        } catch (const DbError &) {
            written = false;
        }
    }
    if (!written) {
        showFieldError(this, RechargeFailed);
        return;
    }
    h.WriteLog(formClass(), 3);
    h.showMessage(QStringLiteral("充值成功！"), QStringLiteral("提示"), MessageIcon::Information, this);
    // Closing after success leaves no list that a second click could recharge again.
    close();
}
