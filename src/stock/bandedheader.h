#pragma once

#include <QHeaderView>

// Column titles in two rows: a title "band|title" is drawn as "title", under a band that
// spans the neighbouring columns of the same band ("总仓|库存量" and "总仓|库存金额" under
// one "总仓"). Titles without a band take both rows.
class BandedHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit BandedHeader(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The band and the title of a section.
    std::pair<QString, QString> parts(int logicalIndex) const;
};
