#include "plufile.h"

#include "../dataset.h"

#include <QHash>
#include <QSaveFile>

#include <iconv.h>

#include <vector>

namespace pk {

namespace {

const QString LineBreakWord = QStringLiteral("换行符");

QString unencodable(const QString &goodsId, const QString &character)
{
    return QStringLiteral("货品编号 %1 含有 GBK 编码无法表示的字符“%2”，电子秤文件没有写出。").arg(goodsId, character);
}

QString breaksTheLayout(const QString &goodsId, const QString &what)
{
    return QStringLiteral("货品编号 %1 的内容含有%2，会打乱电子秤文件的格式，电子秤文件没有写出。").arg(goodsId, what);
}

bool hasLineBreak(QStringView text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// The GBK code of every UTF-16 unit, asked of iconv once: a file of many lines then costs
// a lookup per character rather than a conversion call per text. 0 where GBK has no code
// (surrogates included: GBK has nothing outside the BMP); a code below 0x100 is one byte.
const std::vector<quint16> &gbkCodes()
{
    static const std::vector<quint16> codes = [] {
        std::vector<quint16> table(0x10000, 0);
        for (char16_t c = 1; c < 0x80; ++c)
            table[c] = c;
        const iconv_t handle = iconv_open("GBK", "UTF-16LE");
        if (handle == iconv_t(-1))
            return table;
        for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            char16_t unit = char16_t(c);
            char *in = reinterpret_cast<char *>(&unit);
            size_t inLeft = sizeof unit;
            char bytes[4];
            char *to = bytes;
            size_t outLeft = sizeof bytes;
            iconv(handle, nullptr, nullptr, nullptr, nullptr);
            if (iconv(handle, &in, &inLeft, &to, &outLeft) == size_t(-1))
                continue;
            if (to - bytes == 1)
                table[c] = uchar(bytes[0]);
            else if (to - bytes == 2)
                table[c] = quint16(uchar(bytes[0]) << 8 | uchar(bytes[1]));
        }
        iconv_close(handle);
        return table;
    }();
    return codes;
}

// Appends the GBK bytes of `text` to `out`; false (with `out` as it was) when a character
// has no GBK code.
bool appendGbk(QStringView text, QByteArray &out)
{
    const std::vector<quint16> &codes = gbkCodes();
    const qsizetype start = out.size();
    out.resize(start + text.size() * 2); // at most two bytes a character
    char *to = out.data() + start;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x80) {
            *to++ = char(unit);
            continue;
        }
        const quint16 code = codes[unit];
        if (code == 0) {
            out.resize(start);
            return false;
        }
        if (code > 0xFF)
            *to++ = char(code >> 8);
        *to++ = char(code & 0xFF);
    }
    out.resize(to - out.constData());
    return true;
}

// The first character of `text` GBK cannot encode (a surrogate pair whole).
QString firstUnencodable(QStringView text)
{
    const std::vector<quint16> &codes = gbkCodes();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit != 0 && codes[unit] != 0)
            continue;
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        return text.mid(i, length).toString();
    }
    return QString();
}

} // namespace

void PluFile::beginLine()
{
    m_line.resize(0); // keeps its capacity for the next line, unlike clear()
}

void PluFile::write(QStringView piece)
{
    m_line += piece;
}

bool PluFile::endLine()
{
    if (!appendGbk(m_line, m_bytes))
        return false;
    m_bytes.append("\r\n", 2);
    return true;
}

QString PluFile::refusalFor(const QString &goodsId) const
{
    return unencodable(goodsId, firstUnencodable(m_line));
}

QString PluFile::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_bytes) != m_bytes.size() || !file.commit())
        return QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString());
    return QString();
}

namespace {

QString goodsIdOf(const Dataset &goods, int row)
{
    const int field = goods.fieldIndex(u"G_ID");
    return field >= 0 ? goods.valueAt(row, field).toString() : QString();
}

PluExport saved(const PluFile &file, const QString &path)
{
    if (const QString error = file.save(path); !error.isEmpty())
        return {false, error};
    return {true, QString()};
}

} // namespace

PluExport writePluFile(const Dataset &goods, PluLayout layout, int codeLength, const QString &path, const PluProgressReport &progress)
{
    const int barcodeField = goods.fieldIndex(u"G_BarCode");
    const int nameField = goods.fieldIndex(u"G_Name");
    const int priceField = goods.fieldIndex(u"G_SalePrice");
    const std::optional<QChar> separator = pluSeparator(layout);
    const QString separatorWord = separator && *separator == u'\t' ? QStringLiteral("制表符") : QStringLiteral("逗号");
    PluFile file;
    const int rows = goods.rowCount();
    for (int row = 0; row < rows; ++row) {
        // The texts are read in place: a long list costs no copy of them.
        const PluGoods item{barcodeField >= 0 ? goods.textAt(row, barcodeField) : QStringView(),
                            nameField >= 0 ? goods.textAt(row, nameField) : QStringView(),
                            priceField >= 0 ? Money::fromVariant(goods.valueAt(row, priceField)).value_or(Money()) : Money()};
        // The layouts cannot quote a field: a text holding a separator would shift the fields
        // after it. (The empty lines of the last layout hold no text.)
        for (const QStringView text : {item.barcode, item.name}) {
            if (layout == PluLayout::UserDefined)
                break;
            for (const QChar c : text) {
                if (c == u'\n' || c == u'\r')
                    return {false, breaksTheLayout(goodsIdOf(goods, row), LineBreakWord)};
                if (c == separator)
                    return {false, breaksTheLayout(goodsIdOf(goods, row), separatorWord)};
            }
        }
        file.beginLine();
        writePluLine(layout, row + 1, codeLength, item, file);
        if (!file.endLine())
            return {false, file.refusalFor(goodsIdOf(goods, row))};
        if (progress)
            progress({row + 1, rows, 0, 0});
    }
    return saved(file, path);
}

PluExport writePluFile(const Dataset &goods, const UserPluLayout &layout, const QString &path, const PluProgressReport &progress)
{
    QStringList columns;
    for (int f = 0; f < goods.fieldCount(); ++f)
        columns << goods.fieldName(f);
    if (const QStringList missing = layout.missingColumns(columns); !missing.isEmpty())
        return {false, QStringLiteral("电子秤格式中的字段 %1 在货品资料中不存在，导出已停止。").arg(missing.join(QStringLiteral("、")))};

    // Each goods column is looked up once, not once per row.
    QHash<QString, int> fieldOf;
    for (const UserPluField &f : layout.fields)
        fieldOf.insert(f.fieldName, goods.fieldIndex(f.fieldName));
    PluFile file;
    const int rows = goods.rowCount();
    const int fields = int(layout.fields.size());
    for (int row = 0; row < rows; ++row) {
        const QString line = layout.line(row + 1, [&](const QString &column) { return goods.valueAt(row, fieldOf.value(column)); });
        if (hasLineBreak(line))
            return {false, breaksTheLayout(goodsIdOf(goods, row), LineBreakWord)};
        if (!file.addLine(line))
            return {false, file.refusalFor(goodsIdOf(goods, row))};
        if (progress)
            progress({row + 1, rows, fields, fields});
    }
    return saved(file, path);
}

} // namespace pk
