#pragma once

#include "core/report/reportdocument.h"
#include "services/members/recharges.h"

#include <QDate>
#include <QString>

// The recharge receipt: printed with the template file "Data/CZPrint.frf" in the program's
// folder, which every PC may lay out its own way. The form's own variable is PrintContent,
// the lines of the recharge; the company's variables come with every report.
namespace rechargereceipt {

inline const QString ContentVariable = QStringLiteral("PrintContent");

// The template file in the program's folder.
QString templatePath(const QString &programFolder);

// The receipt's first layout: the company, a title, the lines of the recharge, the company's
// address, telephone, fax and bill remark.
pk::report::ReportTemplate defaultTemplate();

// The template of the file; when the file is missing the first layout is written there and
// used. Throws ReportError when the file cannot be read or written or holds no template.
pk::report::ReportTemplate templateOf(const QString &path);

// The lines of a sample recharge, for the designer: 90.00 before, 100.00 recharged with a
// bonus of 10.00, 190.00 after.
QString sampleContent(const QDate &day);

} // namespace rechargereceipt
