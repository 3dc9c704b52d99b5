/*
 * Builds the goods-category tree editor on B_GoodsType, where each node carries an auxiliary
 * number, tNo. The constructor sets the table, the caption pattern and the edit panel, and it
 * calls restrictToHeadOffice when the host's bMasterDian() is false. A new record is given a
 * proposed two-digit tNo segment under its parent's tNo. A save is refused when tNo is empty or
 * when an unstored row repeats an existing tNo. writeChanges collects the tNo of every inserted
 * row first, then hands the document's save a step that marks each of them used.
 */
#include "Ubasetreegoodstype.h"

#include "services/codes/autoid.h"

#include "core/codes.h"
#include "core/database.h"
#include "host/hostservices.h"

#include <QLabel>
#include <QTreeWidgetItem>

namespace {

// Window title shared by both field errors in checkBeforeSave.
const QString Reminder = QStringLiteral("提醒");

} // namespace

TFBaseTreeGoodsType::TFBaseTreeGoodsType(QWidget *parent)
    : TFBaseTree(parent)
{
    setWindowTitle(QStringLiteral("货品类型"));
    // The key column is TypeID and the displayed column is Name; TableNewRecord derives the parent
    // node from TypeID.
    setTree(QStringLiteral("B_GoodsType"), QStringLiteral("TypeID"), QStringLiteral("Name"));
    // The caption shows the auxiliary number: "[10]-饮料".
    setCaption({{QStringLiteral("tNo"), QStringLiteral("Name")}, QStringLiteral("[%1]-%2")});
    m_selected = panel()->addNote(QStringLiteral("已选择的内容："));
    m_selected->setObjectName(QStringLiteral("lbSelected"));
    panel()->addEdit(QStringLiteral("类型"), QStringLiteral("Name"));
    panel()->addEdit(QStringLiteral("辅助号"), QStringLiteral("tNo"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("remark"));
    QWidget *notes = panel()->addGroup(QStringLiteral("辅助号说明:"));
    panel()->addNote(QStringLiteral("为对应类型货品编号的前缀"), notes);
    panel()->addNote(QStringLiteral("建议：两位数位一级"), notes);
    panel()->addNote(QStringLiteral("例: 10 为上级 1001 为下级辅助号"), notes);
    if (!pk::host().bMasterDian())
        restrictToHeadOffice();
}

void TFBaseTreeGoodsType::TableNewRecord()
{
    // The base class creates the row first. The state check then returns whenever the base did not
    // enter insert state, so no number is proposed in that case.
    TFBaseTree::TableNewRecord();
    if (m_table.state() != pk::Dataset::State::Insert)
        return;
    // As the panel advises: two more digits after the parent's number (1001 under 10),
    // two digits at the top level.
    try {
        pk::Database &db = pk::host().DBCon();
        // The parent is derived from the new row's TypeID. At the top level it is empty, so
        // parentNumber stays empty and the proposal has no prefix. Under a parent whose tNo is
        // "10", the prefix is "10" and two digits are added after it.
        const QString parent = pk::treecode::parent(m_table.value(u"TypeID").toString());
        const QString parentNumber = parent.isEmpty()
            ? QString()
            : db.scalar(QStringLiteral("SELECT tNo FROM B_GoodsType WHERE TypeID = ?"), {parent}).toString();
        m_table.setValue(u"tNo", pk::AutoIdService(db).proposeSegment(QStringLiteral("B_GoodsType"), QStringLiteral("tNo"), parentNumber, 2));
    } catch (const pk::DbError &e) {
        // On a database error the row stays inserted without a tNo, and checkBeforeSave then
        // refuses to save until one is typed.
        showSaveError(this, e);
    }
}

void TFBaseTreeGoodsType::nodeSelected(QTreeWidgetItem *item)
{
    // Shows column 0 of the chosen node's text after the fixed label.
    m_selected->setText(QStringLiteral("已选择的内容：") + item->text(0));
}

bool TFBaseTreeGoodsType::checkBeforeSave()
{
    // With no open table or no current row there is nothing to check, so the save is not blocked.
    if (!m_table.isOpen() || m_table.currentRow() < 0)
        return true;
    QWidget *number = panel()->field(u"tNo");
    // Reads the editor's text rather than the dataset value, trimmed, so a value of only spaces
    // counts as empty.
    const QString tNo = FieldPanel::fieldText(number).trimmed();
    if (tNo.isEmpty()) {
        showFieldError(this, QStringLiteral("请输入辅助号，建议两位编号为一级！"), number, Reminder);
        return false;
    }
    // The uniqueness query runs only when the row's Aut_ID is null. A row that has an Aut_ID is
    // not checked here, even when its tNo was edited.
    if (m_table.value(u"Aut_ID").isNull()
        && pk::host().DBCon().exists(QStringLiteral("SELECT Aut_ID FROM B_GoodsType WHERE tNo = ?"), {tNo})) {
        showFieldError(this, QStringLiteral("此辅助号已经存在，请输入另一个辅助号！"), number, Reminder);
        return false;
    }
    return true;
}

void TFBaseTreeGoodsType::writeChanges()
{
    // Inserted rows are found by their update status before m_document.save runs. The values are
    // trimmed the same way checkBeforeSave compares them.
    QStringList newNumbers;
    const int number = m_table.fieldIndex(u"tNo");
    for (int row = 0; row < m_table.rowCount(); ++row) {
        if (m_table.updateStatusAt(row) == pk::Dataset::UpdateStatus::Inserted)
            newNumbers << m_table.valueAt(row, number).toString().trimmed();
    }
    // The step given to save marks each collected number used through AutoIdService on the host's
    // connection.
    m_document.save([&] {
        const pk::AutoIdService codes(pk::host().DBCon());
        for (const QString &tNo : std::as_const(newNumbers))
            codes.markUsed(QStringLiteral("B_GoodsType"), QStringLiteral("tNo"), tNo);
    });
}
