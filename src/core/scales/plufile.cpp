#include "plufile.h"

#include "../dataset.h"

#include <QHash>
#include <QSaveFile>

#include <iconv.h>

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

} // namespace

// One iconv converter for the whole file: opening one per line would cost more than the
// conversion.
class PluFile::Encoder
{
public:
    Encoder() : m_handle(iconv_open("GBK", "UTF-16LE")) {}
    ~Encoder()
    {
        if (m_handle != iconv_t(-1))
            iconv_close(m_handle);
    }
    Encoder(const Encoder &) = delete;
    Encoder &operator=(const Encoder &) = delete;

    // Appends the GBK bytes of `text` to `out`; false (with `out` as it was) when a
    // character has no GBK code. ASCII is GBK's own first half: only the runs of other
    // characters go through iconv.
    bool append(QStringView text, QByteArray &out)
    {
        const qsizetype start = out.size();
        // GBK needs at most two bytes for a UTF-16 unit (four for a pair, which it cannot encode).
        out.resize(start + text.size() * 2);
        char *to = out.data() + start;
        const char16_t *from = text.utf16();
        const char16_t *const end = from + text.size();
        while (from != end) {
            if (*from < 0x80) {
                *to++ = char(*from++);
                continue;
            }
            const char16_t *runEnd = from + 1;
            while (runEnd != end && *runEnd >= 0x80)
                ++runEnd;
            if (!convert(from, runEnd, to)) {
                out.resize(start);
                return false;
            }
            from = runEnd;
        }
        out.resize(to - out.constData());
        return true;
    }

    // The first character of `text` GBK cannot encode.
    QString firstUnencodable(QStringView text)
    {
        QByteArray scratch;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            if (!append(text.mid(i, length), scratch))
                return text.mid(i, length).toString();
            i += length - 1;
        }
        return QString();
    }

private:
    // Converts [from, end) to GBK at `to`, which it moves past the bytes written.
    bool convert(const char16_t *from, const char16_t *end, char *&to)
    {
        if (m_handle == iconv_t(-1))
            return false;
        char *in = const_cast<char *>(reinterpret_cast<const char *>(from));
        size_t inLeft = size_t(end - from) * sizeof(char16_t);
        size_t outLeft = size_t(end - from) * 2;
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        return iconv(m_handle, &in, &inLeft, &to, &outLeft) != size_t(-1);
    }

    iconv_t m_handle;
};

PluFile::PluFile()
    : m_encoder(std::make_unique<Encoder>())
{
}

PluFile::~PluFile() = default;

void PluFile::beginLine()
{
    m_line.clear(); // keeps its capacity for the next line
}

void PluFile::write(QStringView piece)
{
    m_line += piece;
}

bool PluFile::endLine()
{
    if (!m_encoder->append(m_line, m_bytes))
        return false;
    m_bytes.append("\r\n", 2);
    return true;
}

QString PluFile::refusalFor(const QString &goodsId) const
{
    return unencodable(goodsId, m_encoder->firstUnencodable(m_line));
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
            if (hasLineBreak(text))
                return {false, breaksTheLayout(goodsIdOf(goods, row), LineBreakWord)};
            if (separator && text.contains(*separator))
                return {false, breaksTheLayout(goodsIdOf(goods, row), separatorWord)};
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
