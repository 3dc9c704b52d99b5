/*
 * Builds the client editor as three side-by-side panels: main details with the type, area,
 * salesman and price-level lookups, then contact details, then bank details with remarks. The
 * column names must match PartnerKind::client(). PartnerEditor finds the code and name widgets by
 * column for its required-field check, and it guards the suspension box with the client's amounts.
 * New records get their defaults after the base class has applied the list's preset.
 */
#include "Ubaseinfclient.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TFBaseInfClient::TFBaseInfClient(QWidget *parent)
    : PartnerEditor(PartnerKind::client(), QStringLiteral("客户资料"), parent)
{
    setWindowTitle(QStringLiteral("客户资料编辑"));
    FieldPanel *main = addPanel();
    main->addEdit(QStringLiteral("编号"), QStringLiteral("C_ID"));
    main->addEdit(QStringLiteral("客户"), QStringLiteral("C_Name"));
    main->addEdit(QStringLiteral("全名"), QStringLiteral("C_FullName"));
    addLookup(main, QStringLiteral("类型"), QStringLiteral("TypeID"), QStringLiteral("SELECT TypeID, T_Name FROM B_ClientType ORDER BY TypeID"),
              QStringLiteral("TFBaseDEditClientType"), QStringLiteral("客户类型"));
    addLookup(main, QStringLiteral("所属地区"), QStringLiteral("AreaID"), QStringLiteral("SELECT AreaID, Name FROM B_Area ORDER BY AreaID"),
              QStringLiteral("TFBaseTreeArea"), QStringLiteral("地区资料"));
    addLookup(main, QStringLiteral("业务员"), QStringLiteral("E_ID"),
              QStringLiteral("SELECT E_ID, E_Name FROM B_Employee ORDER BY E_ID"));
    addLookup(main, QStringLiteral("价格等级"), QStringLiteral("PriceType"),
              QStringLiteral("SELECT PriceType, Name FROM B_ClientPriceType ORDER BY PriceType"));
    main->addNumber(QStringLiteral("折扣"), QStringLiteral("D_Num"));
    // Of the three amounts, only the credit limit is editable. C_AlearPay and C_BeforePay are also
    // the client's suspension guards.
    addAmount(main, QStringLiteral("信用金额"), QStringLiteral("C_Creid"), false);
    addAmount(main, QStringLiteral("退货货款"), QStringLiteral("C_AlearPay"), true);
    addAmount(main, QStringLiteral("应收款"), QStringLiteral("C_BeforePay"), true);
    // Bound to C_isStop. Ticking it is undone while C_AlearPay or C_BeforePay holds a non-zero
    // amount.
    addStopBox(main, QStringLiteral("暂停使用"));

    FieldPanel *contact = addPanel();
    contact->addEdit(QStringLiteral("联系人"), QStringLiteral("C_Relator"));
    contact->addEdit(QStringLiteral("手机"), QStringLiteral("C_Mobile"));
    contact->addEdit(QStringLiteral("电话1"), QStringLiteral("C_Tel1"));
    contact->addEdit(QStringLiteral("电话2"), QStringLiteral("C_Tel2"));
    contact->addEdit(QStringLiteral("传真"), QStringLiteral("C_Fax"));
    contact->addEdit(QStringLiteral("身份证号"), QStringLiteral("C_IDCard"));
    contact->addEdit(QStringLiteral("E_Mail"), QStringLiteral("C_EMail"));
    contact->addEdit(QStringLiteral("网址"), QStringLiteral("C_HttpAddr"));
    contact->addEdit(QStringLiteral("邮政编码"), QStringLiteral("C_PostCode"));
    contact->addEdit(QStringLiteral("地址"), QStringLiteral("C_Addr"));

    FieldPanel *bank = addPanel();
    bank->addEdit(QStringLiteral("开户银行1"), QStringLiteral("C_Bank1"));
    bank->addEdit(QStringLiteral("帐号1"), QStringLiteral("C_Account1"));
    bank->addEdit(QStringLiteral("开户银行2"), QStringLiteral("C_Bank2"));
    bank->addEdit(QStringLiteral("帐号2"), QStringLiteral("C_Account2"));
    bank->addEdit(QStringLiteral("纳税号"), QStringLiteral("C_TaxNum"));
    bank->addMemo(QStringLiteral("备注"), QStringLiteral("C_Remark"));

    auto *columns = new QHBoxLayout;
    columns->addWidget(main);
    columns->addWidget(contact);
    columns->addWidget(bank);
    body()->addLayout(columns);
}

void TFBaseInfClient::QueryNewRecord()
{
    // The base runs first, so the list's preset is applied. Then every new client starts at price
    // level 0 and discount 1, which overwrite any preset on those two columns.
    PartnerEditor::QueryNewRecord();
    m_query.setValue(u"PriceType", 0);
    m_query.setValue(u"D_Num", 1);
}
