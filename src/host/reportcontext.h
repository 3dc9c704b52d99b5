#pragma once

#include "core/report/reportdocument.h"

namespace pk {

class HostServices;

// The report's user function "MoneyToCase" (name in any case): the amount in capitals.
std::optional<QString> reportUserFunction(HostServices &host, const QString &name, const QStringList &arguments);

// What every printed report knows: its title, the five company variables of the settings
// record, the time of printing and the user function.
report::ReportContext standardReportContext(HostServices &host, const QString &title);

} // namespace pk
