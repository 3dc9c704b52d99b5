/*
 * Builds the vendor editor as three side-by-side panels of main, contact and bank details. It is
 * laid out like the client editor but has no price level, discount or credit limit, and no
 * override for new records. Its column names must match PartnerKind::vendor(): V_ID and V_Name for
 * the required-field check, V_isStop for the suspension box, and V_AlreaPay and V_BeforePay for
 * that box's guard.
 */
#include "Ubaseinfvender.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TFBaseInfVender::TFBaseInfVender(QWidget *parent)
    : PartnerEditor(PartnerKind::vendor(), QStringLiteral("供应商资料"), parent)
{
    setWindowTitle(QStringLiteral("供应商资料"));
    FieldPanel *main = addPanel();
    main->addEdit(QStringLiteral("编号"), QStringLiteral("V_ID"));
    main->addEdit(QStringLiteral("供应商"), QStringLiteral("V_Name"));
    main->addEdit(QStringLiteral("全名"), QStringLiteral("V_FullName"));
    // The type lookup reads B_VendorType, whose name column is also called V_Name. The TypeID
    // chosen here is required on saving.
    addLookup(main, QStringLiteral("类型"), QStringLiteral("TypeID"), QStringLiteral("SELECT TypeID, V_Name FROM B_VendorType ORDER BY TypeID"),
              QStringLiteral("TFBaseDEditVendorType"), QStringLiteral("供应商类型"));
    addLookup(main, QStringLiteral("所属地区"), QStringLiteral("AreaID"), QStringLiteral("SELECT AreaID, Name FROM B_Area ORDER BY AreaID"),
              QStringLiteral("TFBaseTreeArea"), QStringLiteral("地区资料"));
    addLookup(main, QStringLiteral("业务员"), QStringLiteral("E_ID"),
              QStringLiteral("SELECT E_ID, E_Name FROM B_Employee ORDER BY E_ID"));
    // Both amounts are read-only, and both must be zero before the vendor can be suspended.
    addAmount(main, QStringLiteral("退货货款"), QStringLiteral("V_AlreaPay"), true);
    addAmount(main, QStringLiteral("应付款"), QStringLiteral("V_BeforePay"), true);
    addStopBox(main, QStringLiteral("暂停使用"));

    FieldPanel *contact = addPanel();
    contact->addEdit(QStringLiteral("联系人"), QStringLiteral("V_Relator"));
    contact->addEdit(QStringLiteral("手机"), QStringLiteral("V_Mobile"));
    contact->addEdit(QStringLiteral("电话1"), QStringLiteral("V_Tel1"));
    contact->addEdit(QStringLiteral("电话2"), QStringLiteral("V_Tel2"));
    contact->addEdit(QStringLiteral("传真"), QStringLiteral("V_Fax"));
    contact->addEdit(QStringLiteral("身份证号"), QStringLiteral("V_CIDCard"));
    contact->addEdit(QStringLiteral("E_Mail"), QStringLiteral("V_Email"));
    contact->addEdit(QStringLiteral("网址"), QStringLiteral("V_HttpAddr"));
    contact->addEdit(QStringLiteral("邮政编码"), QStringLiteral("V_PostCode"));
    contact->addEdit(QStringLiteral("地址"), QStringLiteral("V_Addr"));

    FieldPanel *bank = addPanel();
    bank->addEdit(QStringLiteral("开户银行1"), QStringLiteral("V_Bank1"));
    bank->addEdit(QStringLiteral("帐号1"), QStringLiteral("V_BankAccount1"));
    bank->addEdit(QStringLiteral("开户银行2"), QStringLiteral("V_Bank2"));
    bank->addEdit(QStringLiteral("帐号2"), QStringLiteral("V_BankAccount2"));
    bank->addEdit(QStringLiteral("纳税号(执照)"), QStringLiteral("V_TaxNum"));
    // The remark column is plain Remark, with no V_ prefix.
    bank->addMemo(QStringLiteral("备注"), QStringLiteral("Remark"));

    auto *columns = new QHBoxLayout;
    columns->addWidget(main);
    columns->addWidget(contact);
    columns->addWidget(bank);
    body()->addLayout(columns);
}
