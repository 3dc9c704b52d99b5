/*
 * Builds the context that reports print with: fixed variables from the host's settings record and
 * a user function that forwards to host.MoneyToCase.
 */
#include "reportcontext.h"

#include "hostservices.h"

namespace pk {

std::optional<QString> reportUserFunction(HostServices &host, const QString &name, const QStringList &arguments)
{
    if (name.compare(u"MoneyToCase", Qt::CaseInsensitive) != 0 || arguments.isEmpty())
        return std::nullopt;
    const QString capital = host.MoneyToCase(arguments.first());
    // An amount the host cannot convert gives no value, the same as an unknown function.
    if (capital.isEmpty())
        return std::nullopt;
    return capital;
}

report::ReportContext standardReportContext(HostServices &host, const QString &title)
{
    const AccOption option = host.accOption();
    report::ReportContext context;
    context.title = title;
    context.printedAt = host.now();
    context.variables = {{QStringLiteral("CompanyName"), option.companyName()},
                         {QStringLiteral("CompanyAddr"), option.companyAddr()},
                         {QStringLiteral("CompanyTel"), option.companyTel()},
                         {QStringLiteral("CompanyFax"), option.companyFax()},
                         {QStringLiteral("PrintBillRemark"), option.printBillRemark()}};
    // The lambda keeps a reference to host, so the context must not be used after the host is
    // gone.
    context.userFunction = [&host](const QString &name, const QStringList &arguments) {
        return reportUserFunction(host, name, arguments);
    };
    return context;
}

} // namespace pk
