#pragma once

#include "plulayout.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace pk {

class Dataset;

// A PLU file for the scales' loading tools, made in memory and written whole: lines in GBK
// (the scales' code page), each ended by CR LF. Text GBK cannot encode is refused before
// anything is written, naming the goods item it belongs to.
class PluFile : public PluLineWriter
{
public:
    // A line written piece by piece between these two. endLine() is false, with nothing of
    // the line kept, when a piece held a character GBK cannot encode; refusalFor() then
    // says so for the user.
    void beginLine();
    void write(QStringView piece) override;
    bool endLine();
    QString refusalFor(const QString &goodsId) const;
    // The same for a line written whole.
    bool addLine(QStringView line) { beginLine(); write(line); return endLine(); }

    const QByteArray &bytes() const { return m_bytes; }

    // Writes the file, replacing one of that name only once the new one is complete, so
    // that a failure leaves no half-written file. The reason when it fails; empty on success.
    QString save(const QString &path) const;

private:
    QByteArray m_bytes;
    QString m_line; // the line being written, encoded whole at its end
};

// Where a long export is: goods row `row` of `rows` (from 1) is done; in the user's layout
// it had `fields` fields, of which `field` are written.
struct PluProgress
{
    int row = 0;
    int rows = 0;
    int field = 0;
    int fields = 0;
};
using PluProgressReport = std::function<void(const PluProgress &)>;

struct PluExport
{
    bool written = false;
    QString refusal; // why nothing was written, for the user
};

// Writes the goods rows of `goods` (G_ID, G_BarCode, G_Name, G_SalePrice), in the order
// they are shown (filter and sort applied), as a PLU file in a built-in layout. A goods
// text holding a line break or the layout's separator is refused like one GBK cannot encode.
PluExport writePluFile(const Dataset &goods, PluLayout layout, int codeLength, const QString &path, const PluProgressReport &progress = {});
// The same in the user's layout; a field naming a column the goods rows lack stops the export.
PluExport writePluFile(const Dataset &goods, const UserPluLayout &layout, const QString &path, const PluProgressReport &progress = {});

} // namespace pk
