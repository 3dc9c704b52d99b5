/*
 * Sets up the payment-way dictionary on B_KuanWay, with a default account chosen from B_Bank. The
 * account list is filled when the data opens, and again after the add-account button has run the
 * bank dictionary. New ways start at rate 1. Ways flagged is_Sys have their name edit locked as
 * the cursor moves.
 */
#include "Ubasededitkuanway.h"

#include "entry/pkbase.h"

#include <QToolButton>

TFBaseDEditKuanWay::TFBaseDEditKuanWay(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("收付款方式"));
    setDictionary(QStringLiteral("B_KuanWay"), QStringLiteral("W_Name"), QStringLiteral("方式名称不能为空！"), QStringLiteral("W_ID"));
    panel()->addEdit(QStringLiteral("编号"), QStringLiteral("W_ID"));
    panel()->addEdit(QStringLiteral("方式名称"), QStringLiteral("W_Name"));
    QToolButton *addAccount = nullptr;
    m_account = panel()->addLookup(QStringLiteral("默认帐户"), QStringLiteral("B_ID"), nullptr, QStringLiteral("新增银行帐户资料"), &addAccount);
    // addLookup hands back the add button through the out pointer. The pointer is dereferenced
    // here and in the connect below, so addLookup is expected to fill it.
    addAccount->setObjectName(QStringLiteral("sbt_AddBank"));
    requireField(panel()->addNumber(QStringLiteral("汇率"), QStringLiteral("WRate")), QStringLiteral("汇率不能为空！"));
    requireField(m_account, QStringLiteral("默认帐户不能为空！"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));
    setGridColumns({{QStringLiteral("W_ID"), QStringLiteral("编号")}, {QStringLiteral("W_Name"), QStringLiteral("方式名称"), 132}});

    // The look-up's button adds accounts in the bank dictionary, then lists them again.
    connect(addAccount, &QToolButton::clicked, this, [this] {
        QString result;
        ::openBase(QStringLiteral("TFBaseDEditBank"), result, 0, 0);
        loadAccounts();
    });
}

void TFBaseDEditKuanWay::loadAccounts()
{
    panel()->fillLookup(m_account, QStringLiteral("SELECT B_ID, B_Name FROM B_Bank ORDER BY B_ID"));
}

void TFBaseDEditKuanWay::OpenData()
{
    TFBaseDEdit::OpenData();
    loadAccounts();
}

void TFBaseDEditKuanWay::QueryNewRecord()
{
    TFBaseDEdit::QueryNewRecord();
    if (m_query.isEditing())
        m_query.setValue(u"WRate", 1);
}

void TFBaseDEditKuanWay::QueryAfterScroll()
{
    // Ways delivered with the system keep their names.
    const bool system = m_query.isOpen() && m_query.currentRow() >= 0 && m_query.value(u"is_Sys").toInt() != 0;
    nameEdit()->setEnabled(!system);
}
