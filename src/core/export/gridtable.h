#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QAbstractItemModel;

namespace pk::exporting {

// What a grid shows, ready to be written to a file or printed: captions, and for every
// cell the text as displayed and, in number columns, the number that text stands for.
struct GridCell
{
    QString text;
    std::optional<double> number;
};

struct GridTable
{
    QStringList captions;
    QList<int> widths; // pixels, as shown
    QList<bool> rightAligned;
    QList<QList<GridCell>> rows;
    QStringList footers; // empty when the grid has no footer row
};

// The given columns of a model, in that order: display text (formats and masks applied),
// header captions, and numbers for the columns whose values are numbers. A masked cell
// ("*******") is text: the value behind it is never exported.
GridTable tableFromModel(const QAbstractItemModel &model, const QList<int> &columns, const QList<int> &widths);

} // namespace pk::exporting
