#include "Ubasededitinoutstoretype.h"

#include "core/database.h"
#include "core/transaction.h"
#include "host/hostservices.h"

TFBaseDEditInOutStoreType::TFBaseDEditInOutStoreType(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("出入库方式"));
    setDictionary(QStringLiteral("B_InOutStoreType"), QStringLiteral("IO_Name"), QStringLiteral("方式名称"), QStringLiteral("IO_ID"));
    addEdit(QStringLiteral("编号"), QStringLiteral("IO_ID"));
    addEdit(QStringLiteral("方式"), QStringLiteral("IO_Name"));
    m_direction = addRadio(QStringLiteral("类型"), QStringLiteral("TypeName"), {QStringLiteral("入库"), QStringLiteral("出库")});
    addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));
    setGridColumns({{QStringLiteral("IO_ID"), QStringLiteral("编号"), 62}, {QStringLiteral("IO_Name"), QStringLiteral("方式名称"), 128}});
}

void TFBaseDEditInOutStoreType::pm_SaveClick()
{
    if (refuseIncomplete(QStringLiteral("方式名称不能为空！")))
        return;
    if (m_query.isOpen() && m_query.hasPendingChanges()) {
        if (!m_query.isEditing())
            m_query.edit();
        m_query.setValue(u"IO", m_direction->itemIndex() == 0 ? 0 : 1);
    }
    TFBaseDEdit::pm_SaveClick();
}

void TFBaseDEditInOutStoreType::pm_DeleteClick()
{
    pk::HostServices &host = pk::host();
    if (host.CheckUse(pk::right::Delete, rights(), true))
        return;
    if (!host.askYesNo(QStringLiteral("删除的数据将不能恢复！  确信要继续吗？ "), QStringLiteral("警告"), pk::MessageIcon::Warning, this))
        return;
    if (!m_query.isOpen() || m_query.isEmpty())
        return;
    try {
        pk::Transaction transaction(host.DBCon());
        if (host.DBCon().exists(QStringLiteral("SELECT Aut_ID FROM D_StoreOtherInOut WHERE BIO_ID = ?"), {m_query.value(u"IO_ID")})) {
            showError(QStringLiteral("此方式已经发生业务，不可以删除！！！"));
            return;
        }
        m_query.deleteCurrent();
        m_query.applyUpdates();
        transaction.commit();
    } catch (const pk::DbError &e) {
        m_query.cancelUpdates();
        showError(e.kind() == pk::DbErrorKind::ForeignKey ? pk::messages::RowInUse : QStringLiteral("删除出错！！！"));
        return;
    }
    host.WriteLog(formClass(), 4);
}
