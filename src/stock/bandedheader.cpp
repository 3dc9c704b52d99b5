/*
 * Draws a two-row column header. paintSection draws each section's own title, in the lower half
 * when the title carries a band and at full height when it does not. paintEvent then paints the
 * bands across the top half by walking the visual order and merging runs of visible sections that
 * share a band. parts splits a model title at its first bar, and sizeHint keeps room for two lines
 * of text.
 */
#include "bandedheader.h"

#include <QPainter>
#include <QStyleOptionHeader>

BandedHeader::BandedHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setDefaultAlignment(Qt::AlignCenter);
}

std::pair<QString, QString> BandedHeader::parts(int logicalIndex) const
{
    // Without a model the title is empty, so the section gets no text and no band.
    const QString title = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    // Splits at the first bar only: "a|b|c" gives band "a" and title "b|c".
    const qsizetype bar = title.indexOf(u'|');
    if (bar < 0)
        return {QString(), title};
    return {title.left(bar), title.mid(bar + 1)};
}

QSize BandedHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // Each row gets one text line plus 8 pixels; with a font height of 14 the header is at least 2
    // × 22 = 44 pixels high.
    size.setHeight(std::max(size.height(), 2 * (fontMetrics().height() + 8)));
    return size;
}

void BandedHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const auto [band, title] = parts(logicalIndex);
    QStyleOptionHeader option;
    initStyleOption(&option);
    // A banded section draws only from half its height down, which leaves the top half for the
    // band.
    option.rect = band.isEmpty() ? rect : rect.adjusted(0, rect.height() / 2, 0, 0);
    option.section = logicalIndex;
    option.text = title;
    option.textAlignment = Qt::AlignCenter;
    option.position = QStyleOptionHeader::Middle;
    if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
        option.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
    // The style may change the painter's state, so it is restored before the base class paints the
    // next section.
    painter->save();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
}

void BandedHeader::paintEvent(QPaintEvent *event)
{
    // The base class paints every section through paintSection first; the bands are then drawn
    // over the empty top halves.
    QHeaderView::paintEvent(event);
    // The bands over the upper half, each across the shown sections that carry it.
    QPainter painter(viewport());
    const int half = height() / 2;
    int visual = 0;
    // The walk goes by visual position, so moved columns group by where they are shown. Hidden
    // sections are skipped both as the start of a run and inside one, so a hidden column between
    // two "总仓" columns does not split their band.
    while (visual < count()) {
        const int first = logicalIndex(visual);
        if (isSectionHidden(first)) {
            ++visual;
            continue;
        }
        const QString band = parts(first).first;
        int last = visual;
        // A section with no band makes a run of one; the loop does not run at all.
        for (int next = visual + 1; !band.isEmpty() && next < count(); ++next) {
            const int logical = logicalIndex(next);
            if (isSectionHidden(logical))
                continue;
            if (parts(logical).first != band)
                break;
            last = next;
        }
        if (!band.isEmpty()) {
            const int left = sectionViewportPosition(first);
            // The right edge is the left edge of the run's last section plus its width.
            const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
            QStyleOptionHeader option;
            initStyleOption(&option);
            option.rect = QRect(left, 0, right - left, half);
            option.text = band;
            option.textAlignment = Qt::AlignCenter;
            option.position = QStyleOptionHeader::Middle;
            style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        }
        // Moves on past the whole run, including any hidden sections inside it.
        visual = last + 1;
    }
}
