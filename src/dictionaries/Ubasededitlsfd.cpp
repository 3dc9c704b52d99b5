/*
 * Sets up the chain-branch dictionary on L_FD in four grouped sections: basic data, delivery,
 * rights and accounts. The price-grade lookup is filled from B_ClientPriceType each time the data
 * opens. New rows get a fixed set of defaults after the base new-record step. checkBeforeSave
 * refuses a new branch whose code L_ID is already in L_FD.
 */
#include "Ubasededitlsfd.h"

#include "core/database.h"
#include "host/hostservices.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

TFBaseDEditLSFD::TFBaseDEditLSFD(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("连锁分店"));
    setDictionary(QStringLiteral("L_FD"), QStringLiteral("L_Name"), QStringLiteral("分店名称不能为空！"), QStringLiteral("L_ID"));
    panel()->setFixedWidth(300);
    resize(760, 620);

    QWidget *basic = panel()->addGroup(QStringLiteral("基本资料"));
    panel()->addCombo(QStringLiteral("类别"), QStringLiteral("TType"), {QStringLiteral("直营店"), QStringLiteral("加盟店"), QStringLiteral("其他店")}, basic);
    panel()->addEdit(QStringLiteral("编号"), QStringLiteral("L_ID"), basic);
    panel()->addEdit(QStringLiteral("分店"), QStringLiteral("L_Name"), basic);
    panel()->addEdit(QStringLiteral("负责人"), QStringLiteral("LMan"), basic);
    panel()->addEdit(QStringLiteral("电话"), QStringLiteral("Tel"), basic);
    panel()->addEdit(QStringLiteral("传真"), QStringLiteral("Fax"), basic);
    panel()->addEdit(QStringLiteral("地址"), QStringLiteral("Addr"), basic);

    QWidget *delivery = panel()->addGroup(QStringLiteral("配送信息"));
    panel()->addNumber(QStringLiteral("物流配送周期"), QStringLiteral("WlDates"), QStringLiteral("天"), delivery);
    panel()->addEdit(QStringLiteral("物流"), QStringLiteral("WL"), delivery);
    m_priceType = panel()->addLookup(QStringLiteral("价格等级"), QStringLiteral("PriceType"), delivery);

    QWidget *rightsGroup = panel()->addGroup(QStringLiteral("权限控制"));
    panel()->addCheck(QStringLiteral("自己采购"), QStringLiteral("isStock"), rightsGroup);
    panel()->addCheck(QStringLiteral("同步成本"), QStringLiteral("isGoods"), rightsGroup);
    panel()->addCheck(QStringLiteral("分店定价"), QStringLiteral("isCuXiao"), rightsGroup);
    panel()->addCheck(QStringLiteral("分店调货"), QStringLiteral("isMoveGoods"), rightsGroup);
    // The isVIP and isSaleRep checks stay bound but hidden. Their values still come from the
    // defaults in QueryNewRecord, which are 1 and 0.
    panel()->addCheck(QStringLiteral("共享会员"), QStringLiteral("isVIP"), rightsGroup)->hide();
    panel()->addCheck(QStringLiteral("查看分店销售"), QStringLiteral("isSaleRep"), rightsGroup)->hide();
    // "达到 N 天不上传数据，不可以操作后台": the days are typed inside the sentence.
    auto *days = new DBNumberEdit(&m_query, QStringLiteral("updownDate"));
    days->setToolTip(QStringLiteral("天数"));
    days->setMaximumWidth(50);
    auto *sentence = new QHBoxLayout;
    sentence->addWidget(new QLabel(QStringLiteral("达到")));
    sentence->addWidget(days);
    sentence->addWidget(new QLabel(QStringLiteral("天不上传数据，不可以操作后台")));
    sentence->addStretch();
    // formOf returns the rights group's form layout, so the sentence row sits under that group's
    // checks.
    panel()->formOf(rightsGroup)->addRow(sentence);

    QWidget *accounts = panel()->addGroup(QStringLiteral("账务信息"));
    DBNumberEdit *credit = panel()->addNumber(QStringLiteral("信用金额"), QStringLiteral("C_Creid"), QString(), accounts);
    // The credit amount stays bound but hidden. Its label is hidden through the accounts form, so
    // no empty caption is left behind.
    credit->hide();
    panel()->formOf(accounts)->labelForField(credit)->hide();
    // Returned-goods payment and receivable are shown only; this dialog offers no way to type
    // them.
    panel()->addNumber(QStringLiteral("退货货款"), QStringLiteral("C_AlearPay"), QString(), accounts)->setReadOnly(true);
    panel()->addNumber(QStringLiteral("应收款"), QStringLiteral("C_BeforePay"), QString(), accounts)->setReadOnly(true);

    setGridColumns({{QStringLiteral("TType"), QStringLiteral("类别"), 58},
                    {QStringLiteral("L_ID"), QStringLiteral("编号"), 66},
                    {QStringLiteral("L_Name"), QStringLiteral("分店"), 114},
                    {QStringLiteral("LMan"), QStringLiteral("负责人"), 46}});
}

void TFBaseDEditLSFD::OpenData()
{
    TFBaseDEdit::OpenData();
    panel()->fillLookup(m_priceType, QStringLiteral("SELECT PriceType, Name FROM B_ClientPriceType ORDER BY PriceType"));
}

void TFBaseDEditLSFD::QueryNewRecord()
{
    TFBaseDEdit::QueryNewRecord(); // the rights check and the code
    // When the base step leaves no row in edit, no defaults are set.
    if (!m_query.isEditing())
        return;
    m_query.setValue(u"TType", QStringLiteral("直营店"));
    // Five flags start off. isVIP and isStore start on, the delivery cycle starts at 0 days, the
    // upload limit at 7 days and the price grade at 8.
    for (const char16_t *off : {u"isGoods", u"isStock", u"isCuXiao", u"isMoveGoods", u"isSaleRep"})
        m_query.setValue(off, 0);
    m_query.setValue(u"isVIP", 1);
    m_query.setValue(u"isStore", 1);
    m_query.setValue(u"WlDates", 0);
    m_query.setValue(u"updownDate", 7);
    m_query.setValue(u"PriceType", 8);
}

bool TFBaseDEditLSFD::checkBeforeSave()
{
    // A taken code is refused before the database is touched.
    if (m_query.isNull(u"Aut_ID") && pk::host().DBCon().exists(QStringLiteral("SELECT Aut_ID FROM L_FD WHERE L_ID = ?"), {m_query.value(u"L_ID")})) {
        // The message is shown against the code edit and the save is stopped. A row with Aut_ID
        // set skips the lookup, so a saved branch is not matched against its own code.
        showError(QStringLiteral("编号已经存在，不可以保存！"), codeEdit());
        return false;
    }
    return true;
}
