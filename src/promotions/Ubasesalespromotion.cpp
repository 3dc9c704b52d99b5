/*
 * Registers shopping-voucher batches and their vouchers. The upper grid edits P_BuyTicket rows;
 * the lower grid, with its own navigator, edits the P_BuyTicketDetail rows of the current batch.
 * Moving to another batch reloads its vouchers and sets which columns are editable from that
 * batch's approval flag. Batch edits are cached until save, which checks the amounts and writes
 * through m_document inside a retry, while each voucher row is written as soon as it is posted.
 * Generating vouchers needs a saved batch without vouchers and runs VoucherBook on a separate
 * connection. Approval sets Is_ShenHe and locks both grids, and closing asks whether to settle
 * unsaved batch changes.
 */
#include "Ubasesalespromotion.h"

#include "Ubasesalespromotioncreate.h"
#include "services/promotions/voucherbook.h"

#include "framework/commandbar.h"
#include "framework/fieldpanel.h"
#include "framework/longcommand.h"

#include "core/database.h"
#include "core/money.h"
#include "host/hostservices.h"

#include <QApplication>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopedValueRollback>
#include <QToolBar>
#include <QVBoxLayout>

using namespace pk;

namespace {

// The editable flag is passed only to the columns a user may change. BT_ID, Amount and Is_ShenHe
// take no flag; Amount is written by amountsChanged from Total and PerMoney.
QList<GridColumn> batchColumns(bool editable)
{
    return {{QStringLiteral("BT_ID"), QStringLiteral("编号"), 70},
            {QStringLiteral("BT_Date"), QStringLiteral("设置日期"), 90, true, {}, FooterKind::None, {}, editable},
            {QStringLiteral("Total"), QStringLiteral("发出金额"), 90, true, QStringLiteral("#0.00"), FooterKind::Sum, {}, editable},
            {QStringLiteral("PerMoney"), QStringLiteral("每张金额"), 80, true, QStringLiteral("#0.00"), FooterKind::None, {}, editable},
            {QStringLiteral("Amount"), QStringLiteral("数量"), 60, true, QStringLiteral("#0"), FooterKind::Sum},
            {QStringLiteral("BeginDate"), QStringLiteral("有效日期"), 90, true, {}, FooterKind::None, {}, editable},
            {QStringLiteral("EndDate"), QStringLiteral("结束日期"), 90, true, {}, FooterKind::None, {}, editable},
            {QStringLiteral("Remark"), QStringLiteral("备注"), 160, true, {}, FooterKind::None, {}, editable},
            {QStringLiteral("Is_ShenHe"), QStringLiteral("审核"), 40}};
}

// As with batches, TNo, isUse and isStop take no editable flag. The TNo footer counts the vouchers
// listed.
QList<GridColumn> voucherColumns(bool editable)
{
    return {{QStringLiteral("TNo"), QStringLiteral("券号"), 110, true, {}, FooterKind::Count},
            {QStringLiteral("TMoney"), QStringLiteral("金额"), 80, true, QStringLiteral("#0.00"), FooterKind::None, {}, editable},
            {QStringLiteral("ETime"), QStringLiteral("到期时间"), 90, true, {}, FooterKind::None, {}, editable},
            {QStringLiteral("isUse"), QStringLiteral("使用"), 40},
            {QStringLiteral("isStop"), QStringLiteral("作废"), 40},
            {QStringLiteral("Remark"), QStringLiteral("备注"), 160, true, {}, FooterKind::None, {}, editable}};
}

} // namespace

// Both datasets use the host connection. setUpdateTable names the table each one's cached changes
// are written to.
TFBaseSalesPromotion::TFBaseSalesPromotion(QWidget *parent)
    : TFBaseCom(parent)
    , m_batches(host().DBCon())
    , m_vouchers(host().DBCon())
{
    setWindowTitle(QStringLiteral("购物券登记"));
    setWindowFlag(Qt::Window);
    resize(900, 620);
    m_batches.setObjectName(QStringLiteral("Query"));
    m_batches.setUpdateTable(QStringLiteral("P_BuyTicket"));
    m_vouchers.setObjectName(QStringLiteral("QueryDetail"));
    m_vouchers.setUpdateTable(QStringLiteral("P_BuyTicketDetail"));

    auto *layout = new QVBoxLayout(this);
    CommandBar commands = CommandBar::atTop(this, layout);
    // Generating vouchers adds rows, approval is the worksheet's special operation.
    commands.add({QStringLiteral("新增"), QStringLiteral("新增购物券记录"), QStringLiteral("新增"), QStringLiteral("New"), right::Add,
                  commandkey::New, QStyle::SP_FileIcon},
                 [this] { sbt_NewClick(); });
    commands.add({QStringLiteral("保存"), QStringLiteral("保存修改内容"), QStringLiteral("保存"), QStringLiteral("Save"), right::Save,
                  commandkey::Save, QStyle::SP_DialogSaveButton},
                 [this] { sbt_SaveClick(); });
    commands.add({QStringLiteral("取消"), QStringLiteral("取消修改变动"), QStringLiteral("取消"), QStringLiteral("Cancel"), 0, commandkey::Cancel,
                  QStyle::SP_DialogCancelButton},
                 [this] { sbt_CancelClick(); });
    commands.addSeparator();
    commands.add({QStringLiteral("生成购物券"), QStringLiteral("按记录生成购物券"), QStringLiteral("生成购物券"), QStringLiteral("Create"),
                  right::Add, {}, QStyle::SP_FileDialogNewFolder},
                 [this] { sbt_CreateClick(); });
    commands.add({QStringLiteral("审核生效"), QStringLiteral("审核购物券记录"), QStringLiteral("审核生效"), QStringLiteral("ShenHe"),
                  right::Special, {}, QStyle::SP_DialogApplyButton},
                 [this] { sbt_ShenHeClick(); });
    // Print and quit get their handlers here; the other output commands use their defaults.
    addOutputCommands(commands, {.print = [this] { sbt_PrintClick(); }, .quit = [this] { sbt_QuitClick(); }});
    // Wraps a handler so it runs only when right is 0 or the user is allowed that right. The
    // context-menu items below carry their right through this wrapper.
    auto guarded = [this](int right, const std::function<void()> &handler) {
        return [this, right, handler] {
            if (right == 0 || allowed(right))
                handler();
        };
    };

    // One context-menu entry. handler is a member-function pointer that is called on this window
    // when the entry is chosen.
    struct MenuItem
    {
        QString text;
        QString name;
        int right;
        void (TFBaseSalesPromotion::*handler)();
    };
    auto makeGrid = [this, guarded](Dataset *dataset, const QString &name, const QList<MenuItem> &menuItems) {
        auto *grid = new DBGrid(this);
        grid->setObjectName(name);
        grid->setDataset(dataset);
        // Editing starts on a double click, the edit key or any typed key. Which columns actually
        // accept edits comes from the editable flags in the column lists.
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        auto *menu = new QMenu(grid);
        for (const MenuItem &m : menuItems) {
            QAction *item = menu->addAction(m.text);
            item->setObjectName(m.name);
            connect(item, &QAction::triggered, this, guarded(m.right, [this, handler = m.handler] { (this->*handler)(); }));
        }
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // The request position is in viewport coordinates, so it is mapped to global coordinates
        // before the menu opens there.
        connect(grid, &QWidget::customContextMenuRequested, this, [grid, menu](const QPoint &at) { menu->exec(grid->viewport()->mapToGlobal(at)); });
        return grid;
    };
    m_batchGrid = makeGrid(&m_batches, QStringLiteral("db_List"), {{QStringLiteral("删除"), QStringLiteral("pm_DeleteBatch"), right::Delete, &TFBaseSalesPromotion::pm_DeleteBatchClick}});
    m_batchGrid->setColumns(batchColumns(true));
    m_voucherGrid = makeGrid(&m_vouchers, QStringLiteral("db_Detail"),
                             {{QStringLiteral("删除"), QStringLiteral("pm_DeleteVoucher"), right::Delete, &TFBaseSalesPromotion::pm_DeleteVoucherClick},
                              {QStringLiteral("作废购物券"), QStringLiteral("pm_StopVoucher"), right::Edit, &TFBaseSalesPromotion::pm_StopVoucherClick}});
    m_voucherGrid->setColumns(voucherColumns(true));
    // Output works on the voucher list, the same grid sbt_PrintClick prints.
    setReportData(&m_vouchers, m_voucherGrid->datasetModel());

    // The vouchers' navigator: moving, and posting or dropping the row being typed.
    m_navigator = new QToolBar(this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator"));
    m_navigator->addAction(style()->standardIcon(QStyle::SP_MediaSkipBackward), QStringLiteral("第一条"), this, [this] { m_vouchers.first(); });
    m_navigator->addAction(style()->standardIcon(QStyle::SP_MediaSeekBackward), QStringLiteral("上一条"), this, [this] { m_vouchers.prior(); });
    m_navigator->addAction(style()->standardIcon(QStyle::SP_MediaSeekForward), QStringLiteral("下一条"), this, [this] { m_vouchers.next(); });
    m_navigator->addAction(style()->standardIcon(QStyle::SP_MediaSkipForward), QStringLiteral("最后一条"), this, [this] { m_vouchers.last(); });
    // Confirm and drop act only while a voucher row is being edited. A confirmed row returns the
    // dataset to Browse, and the stateChanged handler below then writes it.
    m_navigator->addAction(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("确认"), this, [this] {
        if (m_vouchers.isEditing())
            m_vouchers.post();
    });
    m_navigator->addAction(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("放弃"), this, [this] {
        if (m_vouchers.isEditing())
            m_vouchers.cancel();
    });

    auto *batchGroup = new QGroupBox(QStringLiteral("【购物券记录列表】"), this);
    (new QVBoxLayout(batchGroup))->addWidget(m_batchGrid);
    auto *voucherGroup = new QGroupBox(QStringLiteral("【购物券明细内容列表】"), this);
    auto *voucherLayout = new QVBoxLayout(voucherGroup);
    voucherLayout->addWidget(m_navigator);
    voucherLayout->addWidget(m_voucherGrid);

    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(batchGroup, 1);
    layout->addWidget(voucherGroup, 1);

    // A new batch gets a BT_ID from the host's auto ID for P_BuyTicket.BT_ID, passed through
    // m_batches.unusedCode. It also gets today's date at midnight and Is_ShenHe 0, so it starts
    // unapproved and editable.
    connect(&m_batches, &Dataset::newRecord, this, [this] {
        m_batches.setValue(u"BT_ID", m_batches.unusedCode(u"BT_ID", host().getAutoID(QStringLiteral("P_BuyTicket"), QStringLiteral("BT_ID"), QString(), false, 3)));
        m_batches.setValue(u"BT_Date", QDateTime(host().now().date(), QTime(0, 0)));
        m_batches.setValue(u"Is_ShenHe", 0);
    });
    connect(&m_batches, &Dataset::fieldChanged, this, &TFBaseSalesPromotion::amountsChanged);
    // Both the current-row change and a view reset reload the vouchers, so the lower grid always
    // belongs to the current batch.
    connect(&m_batches, &Dataset::currentChanged, this, &TFBaseSalesPromotion::loadVouchers);
    connect(&m_batches, &Dataset::viewReset, this, &TFBaseSalesPromotion::loadVouchers);
    // A new voucher takes the current batch's BT_ID, which is the key loadVouchers filters on.
    connect(&m_vouchers, &Dataset::newRecord, this, [this] { m_vouchers.setValue(u"BT_ID", currentBatch()); });
    // A voucher is written as soon as it is posted.
    connect(&m_vouchers, &Dataset::stateChanged, this, [this](Dataset::State state) {
        if (state == Dataset::State::Browse && m_vouchers.hasCachedUpdates())
            writeVouchers();
    });
}

// Returns an empty string when the list is closed or has no current row. Callers treat an empty
// result as no batch.
QString TFBaseSalesPromotion::currentBatch() const
{
    return m_batches.isOpen() && m_batches.currentRow() >= 0 ? m_batches.value(u"BT_ID").toString() : QString();
}

// Without a current row a batch counts as unapproved.
bool TFBaseSalesPromotion::isApproved() const
{
    return m_batches.isOpen() && m_batches.currentRow() >= 0 && m_batches.value(u"Is_ShenHe").toInt() != 0;
}

// Runs only on the first show. The batch list is opened here, and the window is maximised when its
// parent is an MDI subwindow.
void TFBaseSalesPromotion::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    for (DBGrid *grid : {m_batchGrid, m_voucherGrid})
        grid->applyLooks(host().accOption());
    try {
        m_batches.open(QStringLiteral("SELECT * FROM P_BuyTicket ORDER BY BT_ID"));
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->showMaximized();
}

// Reopens the vouchers for the current batch; with no batch the empty BT_ID is used as the filter.
// applyApproval runs even after an error, so the editing state still follows the current batch.
void TFBaseSalesPromotion::loadVouchers()
{
    try {
        m_vouchers.open(QStringLiteral("SELECT * FROM P_BuyTicketDetail WHERE BT_ID = ? ORDER BY Aut_ID"), {currentBatch()});
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    applyApproval();
}

// Rebuilds the column lists on both models with the editable flag set to the opposite of approval.
// It also disables the whole navigator, including its moving buttons, when the batch is approved.
void TFBaseSalesPromotion::applyApproval()
{
    // An approved batch and its vouchers are only looked at.
    const bool open = !isApproved();
    m_batchGrid->datasetModel()->setColumns(batchColumns(open));
    m_voucherGrid->datasetModel()->setColumns(voucherColumns(open));
    m_navigator->setEnabled(open);
}

// Reacts only to Total or PerMoney, compared case-insensitively. m_settingAmount blocks re-entry,
// because the setValue calls below fire fieldChanged again. If voucherCount returns 20, for
// example, Amount becomes Money::fromUnits(20 * Money::Scale).
void TFBaseSalesPromotion::amountsChanged(int field)
{
    const QString name = m_batches.fieldName(field);
    const bool perVoucher = name.compare(u"PerMoney", Qt::CaseInsensitive) == 0;
    if (m_settingAmount || !(perVoucher || name.compare(u"Total", Qt::CaseInsensitive) == 0))
        return;
    // The rollback puts m_settingAmount back to false on every return path.
    const QScopedValueRollback<bool> setting(m_settingAmount, true);
    const std::optional<Money> per = Money::fromVariant(m_batches.value(u"PerMoney"));
    // A PerMoney of zero or less is cleared. Clearing it fires fieldChanged again, which the guard
    // above ignores.
    if (perVoucher && per && per->units() <= 0) {
        // No number of vouchers follows from it: the value is refused before anything changes.
        m_batches.setValue(u"PerMoney", QVariant());
        showFieldError(this, QStringLiteral("每张金额必须大于0！"));
        return;
    }
    const std::optional<Money> total = Money::fromVariant(m_batches.value(u"Total"));
    // If either amount is missing, the count and therefore Amount is 0.
    const qint64 count = total && per ? VoucherBook::voucherCount(*total, *per) : 0;
    m_batches.setValue(u"Amount", QVariant::fromValue(Money::fromUnits(count * Money::Scale)));
    // The edit ends here so that the derived Amount is in the row's pending changes.
    m_batches.post();
}

// Checks only rows that are inserted or modified. The first row whose Total or PerMoney is
// missing, zero or negative becomes the current row and an error is shown. Returning true means
// the save is refused; for example, a row with Total 500 and an empty PerMoney stops it.
bool TFBaseSalesPromotion::refuseBatchesWithoutAmounts()
{
    const int total = m_batches.fieldIndex(u"Total");
    const int per = m_batches.fieldIndex(u"PerMoney");
    for (int row = 0; row < m_batches.rowCount(); ++row) {
        const Dataset::UpdateStatus status = m_batches.updateStatusAt(row);
        if (status != Dataset::UpdateStatus::Inserted && status != Dataset::UpdateStatus::Modified)
            continue;
        const std::optional<Money> t = Money::fromVariant(m_batches.valueAt(row, total));
        const std::optional<Money> p = Money::fromVariant(m_batches.valueAt(row, per));
        if (!t || !p || t->units() <= 0 || p->units() <= 0) {
            m_batches.setCurrentRow(row);
            showFieldError(this, QStringLiteral("发出金额和每张金额都必须大于0，不可以保存！"));
            return true;
        }
    }
    return false;
}

// If writing fails, the cached voucher changes are discarded before the error is shown.
void TFBaseSalesPromotion::writeVouchers()
{
    try {
        m_vouchers.applyUpdates();
    } catch (const DbError &e) {
        m_vouchers.cancelUpdates();
        showSaveError(this, e);
    }
}

// append fires newRecord, which fills the new batch's defaults.
void TFBaseSalesPromotion::sbt_NewClick()
{
    if (!m_batches.isOpen())
        return;
    m_batches.append();
    host().WriteLog(formClass(), 1);
}

// Returns true when there is nothing to save. closingSteps treats false as a reason to keep the
// window open. Posting first brings a row still being edited into the check and the write. A
// database error is reduced to a generic message.
bool TFBaseSalesPromotion::sbt_SaveClick()
{
    HostServices &h = host();
    if (!m_batches.isOpen() || !m_batches.hasPendingChanges())
        return true;
    m_batches.post();
    if (refuseBatchesWithoutAmounts())
        return false;
    try {
        if (!retrying([this] { m_document.save(); }))
            return false;
    } catch (const DbError &) {
        h.showMessage(QStringLiteral("保存出错！"), QStringLiteral("保存出错"), MessageIcon::Warning, this);
        return false;
    }
    h.showMessage(QStringLiteral("保存成功！"), QStringLiteral("提示"), MessageIcon::Information, this);
    h.WriteLog(formClass(), 3);
    return true;
}

// Drops every cached batch change, not only the current row's.
void TFBaseSalesPromotion::sbt_CancelClick()
{
    if (m_batches.isOpen())
        m_batches.cancelUpdates();
}

// Generation needs a current batch that has no vouchers in the grid or in the database, is not
// approved, has a PerMoney above 0 and has no unsaved changes. After the numbering dialog is
// accepted, the count comes from Total and PerMoney. Vouchers expire at the batch's EndDate.
void TFBaseSalesPromotion::sbt_CreateClick()
{
    HostServices &h = host();
    const QString batch = currentBatch();
    if (batch.isEmpty())
        return;
    VoucherBook book(h.DBCon());
    if (!m_vouchers.isEmpty() || book.hasVouchers(batch) || isApproved()) {
        h.showMessage(QStringLiteral("购物券已经生成，不可以再生成，请鼠标右键删除购物券！"), QStringLiteral("出错"), MessageIcon::Warning, this);
        return;
    }
    const std::optional<Money> per = Money::fromVariant(m_batches.value(u"PerMoney"));
    if (!per || per->units() <= 0) {
        showFieldError(this, QStringLiteral("每张金额必须大于0！"));
        return;
    }
    // The vouchers refer to the batch, which must be in the database first.
    if (m_batches.hasPendingChanges()) {
        h.showMessage(QStringLiteral("请先保存购物券记录！"), QStringLiteral("提示"), MessageIcon::Information, this);
        return;
    }

    // The numbering dialog receives the host's current year as four digits.
    TFBaseSalesPromotionCreate numbering(h.now().toString(QStringLiteral("yyyy")), this);
    if (numbering.exec() != QDialog::Accepted)
        return;
    // A missing Total counts as a default Money.
    const qint64 count = VoucherBook::voucherCount(Money::fromVariant(m_batches.value(u"Total")).value_or(Money()), *per);
    const QDateTime expiry = m_batches.value(u"EndDate").toDateTime();
    const QString prefix = numbering.prefix();
    const QString firstNumber = numbering.firstNumber();
    try {
        // Written on a connection of its own: the window stays responsive meanwhile and
        // nothing it does joins the transaction.
        const bool done = LongCommand::runOnDatabase(this, QStringLiteral("正在生成购物券..."), count, [&](Database &db, LongCommand::Progress &progress) {
            VoucherBook(db).generate(batch, prefix, firstNumber, count, *per, expiry, [&progress](qint64 written) {
                progress.done = written;
                return !progress.cancelled;
            });
        });
        // A false from the long command ends the click without reloading the vouchers.
        if (!done)
            return;
    } catch (const DbError &e) {
        showSaveError(this, e);
        return;
    }
    // Reloading shows the generated vouchers and reapplies the batch's editing state.
    loadVouchers();
}

// Approval needs vouchers and an unapproved batch, and the user must confirm. Is_ShenHe is set,
// posted and written at once. On a database error the cached batch changes are discarded.
// applyApproval runs either way, so the grids follow whatever flag the row holds afterwards.
void TFBaseSalesPromotion::sbt_ShenHeClick()
{
    HostServices &h = host();
    if (m_vouchers.isEmpty()) {
        h.showMessage(QStringLiteral("购物券明细还没有生成，不可以审核！"), QStringLiteral("提示"), MessageIcon::Information, this);
        return;
    }
    if (isApproved())
        return;
    if (!h.askYesNo(QStringLiteral("审核生效有不可以修改和删除，确认吗？"), QStringLiteral("警告"), MessageIcon::Warning, this))
        return;
    try {
        m_batches.setValue(u"Is_ShenHe", 1);
        m_batches.post();
        m_batches.applyUpdates();
    } catch (const DbError &e) {
        m_batches.cancelUpdates();
        showSaveError(this, e);
    }
    applyApproval();
}

// An approved batch cannot be deleted. A batch never saved (Inserted) is only removed from the
// list. Otherwise VoucherBook removes it from the database and the list is requeried. Errors are
// shown through deleteErrorMessage.
void TFBaseSalesPromotion::pm_DeleteBatchClick()
{
    HostServices &h = host();
    const QString batch = currentBatch();
    if (batch.isEmpty())
        return;
    if (isApproved()) {
        h.showMessage(QStringLiteral("购物券已经审核，不可以删除！"), QStringLiteral("提示"), MessageIcon::Information, this);
        return;
    }
    if (!h.askYesNo(QStringLiteral("删除数据将不能恢复！你确信要删除吗？"), QStringLiteral("警告"), MessageIcon::Warning, this))
        return;
    try {
        if (m_batches.updateStatus() == Dataset::UpdateStatus::Inserted) {
            m_batches.deleteCurrent(); // never written: nothing to remove from the database
        } else {
            VoucherBook(h.DBCon()).removeBatch(batch);
            m_batches.requery();
        }
        h.WriteLog(formClass(), 4);
    } catch (const DbError &e) {
        showFieldError(this, deleteErrorMessage(e));
    }
}

// Deleting is refused for an approved batch. The deletion is written right away, not left pending.
void TFBaseSalesPromotion::pm_DeleteVoucherClick()
{
    if (m_vouchers.isEmpty())
        return;
    if (isApproved()) {
        host().showMessage(QStringLiteral("购物券已经审核，不可以删除！"), QStringLiteral("提示"), MessageIcon::Information, this);
        return;
    }
    m_vouchers.deleteCurrent();
    writeVouchers();
}

// Marks the current voucher as void. Posting returns the dataset to Browse, which triggers the
// write through the stateChanged handler.
void TFBaseSalesPromotion::pm_StopVoucherClick()
{
    if (m_vouchers.isEmpty())
        return;
    m_vouchers.setValue(u"isStop", 1);
    m_vouchers.post();
}

// Prints the voucher grid, not the batch list.
void TFBaseSalesPromotion::sbt_PrintClick()
{
    host().openPrint(this, m_voucherGrid, 0, tag(), true);
}

void TFBaseSalesPromotion::sbt_QuitClick()
{
    close();
}

// settle is given the save handler, which runs only with the Save right, and a discard step that
// does nothing. After it passes, TFMain is told this child closed, identified by tag().
bool TFBaseSalesPromotion::closingSteps()
{
    // No drops nothing more than closing does; Yes saves, and a refused save keeps the window.
    if (!settle(m_document, [this] { return allowed(right::Save) && sbt_SaveClick(); }, [] {}))
        return false;
    host().sendMessage(QStringLiteral("TFMain"), hostmessage::ChildClosed, tag(), 0);
    return true;
}

