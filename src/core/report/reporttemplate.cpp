/*
 * Turns a ReportTemplate into a JSON document tagged with a format name and version, and reads it
 * back, and builds two ready-made templates. toBlob writes the columns, the four text-line bands
 * and, when set, the label sheet. fromBlob checks the format name and version, then reads each
 * part with defaults for missing keys and clamps sizes into fixed ranges. fromFile and toFile wrap
 * these two with file reading and saving. standard builds a column list from a source's fields,
 * and shelfLabels builds a fixed price-label sheet.
 */
#include "reporttemplate.h"

#include "reportsource.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSaveFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace pk::report {

namespace {

const char *const FormatName = "pk-report";
// Version 2 added labels; a template without them is still written as version 1, so that
// older programs go on reading it.
constexpr int FormatVersion = 2;

// Only the horizontal part is written: centre wins over right, and any other value, justify
// included, becomes left.
QString alignName(Qt::Alignment align)
{
    if (align & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (align & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// Reverses alignName; a missing or unknown name gives left, and the result never carries vertical
// flags.
Qt::Alignment alignFrom(const QString &name)
{
    if (name == u"center")
        return Qt::AlignHCenter;
    if (name == u"right")
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

QJsonArray linesToJson(const QList<TextLine> &lines)
{
    QJsonArray array;
    for (const TextLine &line : lines)
        array.append(QJsonObject{{QStringLiteral("text"), line.text},
                                 {QStringLiteral("size"), line.pointSize},
                                 {QStringLiteral("bold"), line.bold},
                                 {QStringLiteral("align"), alignName(line.align)}});
    return array;
}

// Missing keys give size 10, not bold and left; a value that is not an array gives no lines, and
// an entry that is not an object gives a line with empty text.
QList<TextLine> linesFromJson(const QJsonValue &value)
{
    QList<TextLine> lines;
    for (const QJsonValue &v : value.toArray()) {
        const QJsonObject o = v.toObject();
        lines << TextLine{o.value(QStringLiteral("text")).toString(), o.value(QStringLiteral("size")).toDouble(10),
                          o.value(QStringLiteral("bold")).toBool(), alignFrom(o.value(QStringLiteral("align")).toString())};
    }
    return lines;
}

// Indexed by the Symbology value: writing uses int(symbology) as the index and reading turns the
// matched index back, so this order must match the enum's.
const char *const SymbologyNames[] = {"auto", "ean13", "ean8", "code128"};

QJsonObject labelsToJson(const LabelSheet &sheet)
{
    QJsonArray elements;
    // The rectangle is split into x, y, width and height keys, all in millimetres.
    for (const LabelElement &e : sheet.elements)
        elements.append(QJsonObject{{QStringLiteral("text"), e.text},
                                    {QStringLiteral("x"), e.rectMm.x()},
                                    {QStringLiteral("y"), e.rectMm.y()},
                                    {QStringLiteral("width"), e.rectMm.width()},
                                    {QStringLiteral("height"), e.rectMm.height()},
                                    {QStringLiteral("size"), e.pointSize},
                                    {QStringLiteral("bold"), e.bold},
                                    {QStringLiteral("align"), alignName(e.align)},
                                    {QStringLiteral("barcode"), e.barcode},
                                    {QStringLiteral("symbology"), QLatin1String(SymbologyNames[int(e.symbology)])}});
    return QJsonObject{{QStringLiteral("width"), sheet.widthMm},
                       {QStringLiteral("height"), sheet.heightMm},
                       {QStringLiteral("gap"), sheet.gapMm},
                       {QStringLiteral("frame"), sheet.frame},
                       {QStringLiteral("elements"), elements}};
}

LabelSheet labelsFromJson(const QJsonObject &o)
{
    LabelSheet sheet;
    // A missing or non-numeric width reads as 64 and is then clamped, e.g. 5 becomes 10 and 300
    // becomes 200; height defaults to 34 within 5..280 and gap to 2 within 0..50.
    sheet.widthMm = std::clamp(o.value(QStringLiteral("width")).toDouble(64), 10.0, 200.0);
    sheet.heightMm = std::clamp(o.value(QStringLiteral("height")).toDouble(34), 5.0, 280.0);
    sheet.gapMm = std::clamp(o.value(QStringLiteral("gap")).toDouble(2), 0.0, 50.0);
    // A sheet without a frame key is framed.
    sheet.frame = o.value(QStringLiteral("frame")).toBool(true);
    for (const QJsonValue &v : o.value(QStringLiteral("elements")).toArray()) {
        const QJsonObject e = v.toObject();
        LabelElement element;
        element.text = e.value(QStringLiteral("text")).toString();
        // Element rectangles are not clamped; missing width and height give 10 and 5 mm.
        element.rectMm = QRectF(e.value(QStringLiteral("x")).toDouble(), e.value(QStringLiteral("y")).toDouble(),
                                e.value(QStringLiteral("width")).toDouble(10), e.value(QStringLiteral("height")).toDouble(5));
        element.pointSize = e.value(QStringLiteral("size")).toDouble(9);
        element.bold = e.value(QStringLiteral("bold")).toBool();
        element.align = alignFrom(e.value(QStringLiteral("align")).toString());
        element.barcode = e.value(QStringLiteral("barcode")).toBool();
        const QString symbology = e.value(QStringLiteral("symbology")).toString();
        // An unknown or missing name matches nothing and leaves the symbology LabelElement starts
        // with.
        for (int i = 0; i < int(std::size(SymbologyNames)); ++i) {
            if (symbology == QLatin1String(SymbologyNames[i]))
                element.symbology = Symbology(i);
        }
        sheet.elements << element;
    }
    return sheet;
}

// Any value other than Sum or Count is written as none.
QString totalName(Total total)
{
    return total == Total::Sum ? QStringLiteral("sum") : total == Total::Count ? QStringLiteral("count") : QStringLiteral("none");
}

} // namespace

QByteArray ReportTemplate::toBlob() const
{
    QJsonArray columnArray;
    for (const Column &c : columns)
        columnArray.append(QJsonObject{{QStringLiteral("field"), c.field},
                                       {QStringLiteral("caption"), c.caption},
                                       {QStringLiteral("width"), c.widthMm},
                                       {QStringLiteral("right"), c.alignRight},
                                       {QStringLiteral("total"), totalName(c.total)}});
    QJsonObject root{{QStringLiteral("format"), QLatin1String(FormatName)},
                           {QStringLiteral("version"), labels ? FormatVersion : 1},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("landscape"), landscape},
                           {QStringLiteral("margin"), marginMm},
                           {QStringLiteral("header"), linesToJson(header)},
                           {QStringLiteral("fields"), linesToJson(fields)},
                           {QStringLiteral("columns"), columnArray},
                           {QStringLiteral("summary"), linesToJson(summary)},
                           {QStringLiteral("footer"), linesToJson(footer)}};
    if (labels)
        root.insert(QStringLiteral("labels"), labelsToJson(*labels));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<ReportTemplate> ReportTemplate::fromBlob(const QByteArray &blob, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(blob, &parseError);
    const QJsonObject root = document.object();
    if (document.isNull() || !document.isObject()) {
        *error = QStringLiteral("报表模板无法读取（%1）").arg(parseError.errorString());
        return std::nullopt;
    }
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(FormatName)) {
        *error = QStringLiteral("不是本系统的报表模板");
        return std::nullopt;
    }
    // A missing version reads as 0 and passes; only versions above 2 are refused, so files of
    // version 1 and 2 both load.
    if (root.value(QStringLiteral("version")).toInt() > FormatVersion) {
        *error = QStringLiteral("报表模板由新版程序制作，请升级程序");
        return std::nullopt;
    }
    ReportTemplate t;
    t.name = root.value(QStringLiteral("name")).toString();
    t.landscape = root.value(QStringLiteral("landscape")).toBool();
    // A missing margin gives 10 mm; e.g. 0 becomes 2 and 80 becomes 50.
    t.marginMm = std::clamp(root.value(QStringLiteral("margin")).toDouble(10), 2.0, 50.0);
    t.header = linesFromJson(root.value(QStringLiteral("header")));
    t.fields = linesFromJson(root.value(QStringLiteral("fields")));
    t.summary = linesFromJson(root.value(QStringLiteral("summary")));
    t.footer = linesFromJson(root.value(QStringLiteral("footer")));
    // labels stays unset when the key is absent; a value that is not an object gives
    // labelsFromJson an empty object, so every default applies: a 64 by 34 mm framed sheet with no
    // elements.
    if (root.contains(QStringLiteral("labels")))
        t.labels = labelsFromJson(root.value(QStringLiteral("labels")).toObject());
    for (const QJsonValue &v : root.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject o = v.toObject();
        const QString total = o.value(QStringLiteral("total")).toString();
        // A missing width gives 25 mm, clamped to 3..400; an unknown total name gives Total::None.
        t.columns << Column{o.value(QStringLiteral("field")).toString(), o.value(QStringLiteral("caption")).toString(),
                            std::clamp(o.value(QStringLiteral("width")).toDouble(25), 3.0, 400.0), o.value(QStringLiteral("right")).toBool(),
                            total == u"sum" ? Total::Sum : total == u"count" ? Total::Count : Total::None};
    }
    return t;
}

ReportTemplate ReportTemplate::standard(const ReportSource &source, const QString &name)
{
    ReportTemplate t;
    t.name = name;
    t.header << TextLine{QStringLiteral("[CompanyName]"), 16, true, Qt::AlignHCenter}
             << TextLine{QStringLiteral("[ReportTitle]"), 14, true, Qt::AlignHCenter}
             << TextLine{QStringLiteral("打印日期：[Date]"), 9, false, Qt::AlignRight};
    // Aut_ID is skipped in any letter case and the loop stops at eight columns, e.g. Aut_ID plus
    // ten other fields yields the first eight of those ten.
    for (const QString &field : source.fieldNames()) {
        if (field.compare(u"Aut_ID", Qt::CaseInsensitive) == 0)
            continue;
        // Right-aligned only when row 0's value converts to double and is not stored as a string,
        // so text such as "12" stays left; with no rows every column is left-aligned.
        const bool number = source.rowCount() > 0 && source.value(0, field).canConvert<double>()
            && source.value(0, field).metaType().id() != QMetaType::QString;
        t.columns << Column{field, source.caption(field), 25, number, Total::None};
        if (t.columns.size() == 8)
            break;
    }
    // The bracketed parts are expressions that layoutReport evaluates for each page.
    t.summary << TextLine{QStringLiteral("共 [COUNT()] 条"), 10, false, Qt::AlignLeft};
    t.footer << TextLine{QStringLiteral("[CompanyAddr]  电话：[CompanyTel]  传真：[CompanyFax]"), 9, false, Qt::AlignLeft}
             << TextLine{QStringLiteral("[PrintBillRemark]"), 9, false, Qt::AlignLeft}
             << TextLine{QStringLiteral("共[Pages]页 第[Page]页"), 9, false, Qt::AlignRight};
    return t;
}

ReportTemplate ReportTemplate::shelfLabels(const QString &name)
{
    ReportTemplate t;
    t.name = name;
    // The 8 mm margin holds for the page the labels are laid out on; the sheet itself is 62 by 38
    // mm.
    t.marginMm = 8;
    LabelSheet sheet;
    sheet.widthMm = 62;
    sheet.heightMm = 38;
    sheet.gapMm = 2;
    // Fills only text, rectangle, size, bold and alignment, so each text element keeps barcode and
    // symbology as LabelElement starts them.
    const auto text = [](const char *expression, double x, double y, double w, double h, double size, bool bold = false,
                         Qt::Alignment align = Qt::AlignLeft) {
        return LabelElement{QString::fromUtf8(expression), QRectF(x, y, w, h), size, bold, align};
    };
    // Positions are millimetres inside one 62 mm wide label: the name runs from 2 to 60, leaving 2
    // mm at each side, and the two columns below split at 36.
    sheet.elements << text("[G_Name]", 2, 1.5, 58, 6, 11, true, Qt::AlignHCenter)
                   << text("规格：[G_UnitRate]", 2, 8, 34, 4.5, 8) << text("单位：[G_Unit]", 36, 8, 24, 4.5, 8)
                   << text("零售价：[G_SalePrice]", 2, 12.5, 34, 5.5, 10, true) << text("会员价：[V_Price]", 36, 12.5, 24, 5.5, 8);
    // The barcode runs from 6 to 56 mm across, leaving 6 mm at each side, and from 18.5 to 36.5 mm
    // down, inside the 38 mm height.
    LabelElement barcode{QStringLiteral("[G_BarCode]"), QRectF(6, 18.5, 50, 18), 8, false, Qt::AlignHCenter, true, Symbology::Auto};
    sheet.elements << barcode;
    t.labels = sheet;
    return t;
}

// When the file cannot be opened, its error text is given only if error is set; otherwise the
// bytes go to fromBlob with the same error pointer.
std::optional<ReportTemplate> ReportTemplate::fromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    return fromBlob(file.readAll(), error);
}

bool ReportTemplate::toFile(const QString &path, QString *error) const
{
    // Written whole or not at all: a template half written would be lost with the old one.
    QSaveFile file(path);
    // The steps stop at the first failure: the folder is made, the file opened and written, and
    // only a successful commit replaces the target; an uncommitted QSaveFile leaves the old file
    // as it was.
    const bool written = QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) && file.write(toBlob()) >= 0
        && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

} // namespace pk::report
