#include "Ubasededitstore.h"

#include "services/dictionaries/storebook.h"

#include "core/database.h"
#include "host/hostservices.h"

TFBaseDEditStore::TFBaseDEditStore(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("仓库资料"));
    setDictionary(QStringLiteral("B_Store"), QStringLiteral("S_Name"), QStringLiteral("仓库名称"), QStringLiteral("StoreID"));
    panel()->addEdit(QStringLiteral("编号"), QStringLiteral("StoreID"));
    panel()->addEdit(QStringLiteral("仓库名称"), QStringLiteral("S_Name"));
    panel()->addEdit(QStringLiteral("地址"), QStringLiteral("S_Addr"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));
    setGridColumns({{QStringLiteral("StoreID"), QStringLiteral("编号")}, {QStringLiteral("S_Name"), QStringLiteral("仓库名称")}});
    codeEdit()->setEnabled(false); // a code is typed only for a new store
}

void TFBaseDEditStore::pm_NewClick()
{
    codeEdit()->setEnabled(true);
    TFBaseDEdit::pm_NewClick();
}

void TFBaseDEditStore::QueryAfterScroll()
{
    if (m_query.state() != pk::Dataset::State::Insert && m_query.updateStatus() != pk::Dataset::UpdateStatus::Inserted)
        codeEdit()->setEnabled(false);
}

void TFBaseDEditStore::pm_CancelClick()
{
    TFBaseDEdit::pm_CancelClick();
    codeEdit()->setEnabled(false);
}

void TFBaseDEditStore::pm_SaveClick()
{
    pk::HostServices &host = pk::host();
    if (refuseIncomplete(QStringLiteral("仓库名称不能为空！")))
        return;
    if (host.CheckUse(pk::right::Save, rights(), true))
        return;
    if (!m_query.isOpen() || !m_query.hasPendingChanges())
        return;
    try {
        pk::StoreBook(host.DBCon()).save(m_query);
    } catch (const pk::DbError &e) {
        showError(pk::saveErrorMessage(e));
        return;
    }
    host.showMessage(QStringLiteral("保存数据成功！"), QStringLiteral("提示"), pk::MessageIcon::Information, this);
    codeEdit()->setEnabled(false);
    host.WriteLog(formClass(), 3);
}

void TFBaseDEditStore::pm_DeleteClick()
{
    deleteInTransaction([this] { return pk::StoreBook(pk::host().DBCon()).refusalToRemove(m_query.value(u"StoreID").toString()); });
    QueryAfterScroll();
}

void TFBaseDEditStore::confirmQuit()
{
    if (!m_query.isEditing())
        return;
    if (pk::host().askYesNo(QStringLiteral("数据修改还没有保存，保存吗？"), QStringLiteral("提示"), pk::MessageIcon::Question, this))
        pm_SaveClick();
}
