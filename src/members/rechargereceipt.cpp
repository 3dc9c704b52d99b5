/*
 * Supplies the recharge receipt's template: the file path in the program folder, a built-in
 * default layout, loading that creates the file on first use, and sample content for the designer.
 * templateOf is the entry point. defaultTemplate feeds it, and the other two functions stand
 * alone.
 */
#include "rechargereceipt.h"

#include <QDir>
#include <QFileInfo>

using namespace pk;
using pk::report::TextLine;

namespace rechargereceipt {

QString templatePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Data/CZPrint.frf"));
}

report::ReportTemplate defaultTemplate()
{
    report::ReportTemplate receipt;
    receipt.name = QStringLiteral("CZPrint");
    receipt.header = {TextLine{QStringLiteral("[CompanyName]"), 14, true, Qt::AlignHCenter},
                      TextLine{QStringLiteral("储值卡充值单"), 12, true, Qt::AlignHCenter}, TextLine{}};
    // The only field line is the content variable in brackets, so the recharge lines fill it when
    // the receipt is printed.
    receipt.fields = {TextLine{QStringLiteral("[%1]").arg(ContentVariable), 11, false, Qt::AlignLeft}};
    receipt.summary = {TextLine{},
                       TextLine{QStringLiteral("地址: [CompanyAddr]"), 9, false, Qt::AlignLeft},
                       TextLine{QStringLiteral("电话: [CompanyTel]    传真: [CompanyFax]"), 9, false, Qt::AlignLeft},
                       TextLine{QStringLiteral("[PrintBillRemark]"), 9, false, Qt::AlignLeft}};
    return receipt;
}

report::ReportTemplate templateOf(const QString &path)
{
    QString error;
    // The default is written only when the file is missing. An existing file that fails to load
    // throws instead of falling back, so a user's own layout is never overwritten.
    if (!QFileInfo::exists(path)) {
        const report::ReportTemplate receipt = defaultTemplate();
        if (!receipt.toFile(path, &error))
            throw report::ReportError(QStringLiteral("充值单格式文件不能建立：%1").arg(error));
        return receipt;
    }
    std::optional<report::ReportTemplate> receipt = report::ReportTemplate::fromFile(path, &error);
    if (!receipt)
        throw report::ReportError(QStringLiteral("充值单格式文件不能使用：%1").arg(error));
    return *receipt;
}

QString sampleContent(const QDate &day)
{
    Recharges::Recharge sample{QStringLiteral("10000001"), QString(), QStringLiteral("20260101120000"), Money::fromUnits(900000),
                               Money::fromUnits(1000000), BonusRule{QStringLiteral("充值100送10"), Money::fromUnits(1000000), Money::fromUnits(100000)},
                               Money::fromUnits(1900000)};
    return Recharges::receiptContent(sample, day);
}

} // namespace rechargereceipt
