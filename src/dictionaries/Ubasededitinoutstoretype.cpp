/*
 * Sets up the stock-movement kind dictionary on B_InOutStoreType. The direction radio edits
 * TypeName as text, and checkBeforeSave copies the choice into the numeric IO column before each
 * save. removeCurrentRow refuses to delete a kind that D_StoreOtherInOut rows still refer to.
 */
#include "Ubasededitinoutstoretype.h"

#include "core/database.h"
#include "host/hostservices.h"

TFBaseDEditInOutStoreType::TFBaseDEditInOutStoreType(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("出入库方式"));
    setDictionary(QStringLiteral("B_InOutStoreType"), QStringLiteral("IO_Name"), QStringLiteral("方式名称不能为空！"), QStringLiteral("IO_ID"));
    panel()->addEdit(QStringLiteral("编号"), QStringLiteral("IO_ID"));
    panel()->addEdit(QStringLiteral("方式"), QStringLiteral("IO_Name"));
    m_direction = panel()->addRadio(QStringLiteral("类型"), QStringLiteral("TypeName"), {QStringLiteral("入库"), QStringLiteral("出库")});
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));
    setGridColumns({{QStringLiteral("IO_ID"), QStringLiteral("编号"), 62}, {QStringLiteral("IO_Name"), QStringLiteral("方式名称"), 128}});
}

// Never blocks the save. The first button (入库) stores IO 0 and any other index stores 1, so
// choosing 出库 (index 1) stores 1. Without a current row nothing is written.
bool TFBaseDEditInOutStoreType::checkBeforeSave()
{
    // The movement's direction as a number, which the stock documents read.
    if (m_query.currentRow() >= 0)
        m_query.setValue(u"IO", m_direction->itemIndex() == 0 ? 0 : 1);
    return true;
}

QString TFBaseDEditInOutStoreType::removeCurrentRow()
{
    // Returns the refusal text instead of deleting. The base removal runs only when no movement
    // uses this IO_ID as its BIO_ID.
    if (pk::host().DBCon().exists(QStringLiteral("SELECT Aut_ID FROM D_StoreOtherInOut WHERE BIO_ID = ?"), {m_query.value(u"IO_ID")}))
        return QStringLiteral("此方式已经发生业务，不可以删除！！！");
    return TFBaseDEdit::removeCurrentRow();
}
