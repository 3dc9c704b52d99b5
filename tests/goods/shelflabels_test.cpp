/*
 * Checks that the goods list's default shelf-label template prints the print list as a grid of
 * labels carrying texts and barcodes that a reader can decode. The first test puts four goods in a
 * scratch database and adds each row to the print list through the list form. It then makes the
 * print list's page current, lays out the stored default label report and paints it at 300 dpi so
 * zbar can read the barcodes back. The second test uses an in-memory source of 25 rows to check
 * placement across and down, the spill onto a second page, and that the label template survives
 * toBlob and fromBlob.
 */
#include "support/testdatabase.h"
#include "support/testhost.h"

#include "core/report/reportdocument.h"
#include "core/report/reportsource.h"
#include "goods/Ubaselistgoods.h"
#include "host/reportcontext.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTabWidget>

#include <gtest/gtest.h>
#include <zbar.h>

#include <map>

using namespace pk;
using namespace zbar;

namespace {

// What a barcode reader finds on a picture: data and symbology of every symbol.
std::map<std::string, zbar_symbol_type_t> readBarcodes(const QImage &picture)
{
    // Grayscale8 gives one byte per pixel, which is the layout of zbar's Y800 format. Lines are
    // copied one by one, width bytes each, because a QImage scan line may be padded past its
    // width.
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    std::vector<unsigned char> pixels;
    pixels.reserve(size_t(gray.width()) * size_t(gray.height()));
    for (int y = 0; y < gray.height(); ++y)
        pixels.insert(pixels.end(), gray.constScanLine(y), gray.constScanLine(y) + gray.width());
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    // ZBAR_NONE applies the setting to every symbology, so EAN-13, EAN-8 and Code 128 are all
    // read.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t *image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, unsigned(gray.width()), unsigned(gray.height()));
    // With a nullptr cleanup handler zbar does not free the buffer. The vector keeps owning it and
    // outlives both the scan and zbar_image_destroy.
    zbar_image_set_data(image, pixels.data(), pixels.size(), nullptr);
    zbar_scan_image(scanner, image);
    std::map<std::string, zbar_symbol_type_t> found;
    // The map is keyed by decoded data, so two symbols with the same data leave one entry, holding
    // the type of the last one read.
    for (const zbar_symbol_t *symbol = zbar_image_first_symbol(image); symbol; symbol = zbar_symbol_next(symbol))
        found[zbar_symbol_get_data(symbol)] = zbar_symbol_get_type(symbol);
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return found;
}

// A page at 300 dots per inch, as a label printer's driver would get it.
QImage printedPage(const report::ReportDocument &document, int page)
{
    // 2480 by 3508 pixels is A4 (210 by 297 mm) at 300 dpi. The white fill is needed because RGB32
    // pixels start undefined and the reader needs a blank background.
    QImage image(2480, 3508, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.paintPage(painter, page, QRectF(0, 0, image.width(), image.height()));
    // The painter is ended before the image is returned, so every paint step is finished in it.
    painter.end();
    return image;
}

// Rows for labels without a database.
class Rows : public report::ReportSource
{
public:
    explicit Rows(int count) : m_count(count) {}
    QStringList fieldNames() const override { return {QStringLiteral("G_Name"), QStringLiteral("G_BarCode")}; }
    QString caption(const QString &field) const override { return field; }
    int rowCount() const override { return m_count; }
    int currentRow() const override { return 0; }
    QVariant value(int row, const QString &field) const override { return text(row, field); }
    QString text(int row, const QString &field) const override
    {
        // Any field other than G_Name yields the barcode text. Row 0 gives 货品1 and SKU1, and row
        // 24 gives 货品25, which the second test expects on page 2.
        return field == u"G_Name" ? QStringLiteral("货品%1").arg(row + 1) : QStringLiteral("SKU%1").arg(row + 1);
    }

private:
    int m_count;
};

} // namespace

TEST(ShelfLabels, ThePrintListPrintsAsLabelsWhoseBarcodesReadBack)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    test::TestHost host(db);
    // The type's tNo is the auxiliary number. The four goods cover a 13-digit barcode, an 8-digit
    // one, one with letters and dashes, and an empty one.
    db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum, tNo) VALUES ('0001', '饮料', 1, '10')"));
    db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_Unit, G_UnitRate, TypeID, G_Price, G_SalePrice, V_Price, G_BarCode) VALUES "
                              "('100000001', '矿泉水', '瓶', '550ml', '0001', 1, 2, 1.8, '6901234567892'), "
                              "('100000002', '口香糖', '盒', '12片', '0001', 3, 5.5, 5, '96385074'), "
                              "('100000003', '自制面包', '个', '', '0001', 2, 4, 3.5, 'ZX-2024-01'), "
                              "('100000004', '散装花生', '斤', '', '0001', 6, 9, 8.5, '')"));
    TFBaseListGoods list;
    // Each row is made current before the click, so all four goods reach the print list, as the
    // assertion below checks.
    for (int row = 0; row < list.query()->rowCount(); ++row) {
        list.query()->setCurrentRow(row);
        list.pm_AddToPrintListClick();
    }
    ASSERT_EQ(list.printList()->rowCount(), 4);
    // The print list's page makes it the data of the reports.
    list.pages()->setCurrentIndex(list.pages()->indexOf(list.printGrid()->parentWidget()));

    QString error;
    // The template is the B_Report row marked as this form's default. When the blob cannot be
    // parsed, fromBlob fills error, which the assertion prints.
    const std::optional<report::ReportTemplate> labels = report::ReportTemplate::fromBlob(
        db.scalar(QStringLiteral("SELECT ReportData FROM B_Report WHERE fm_Name = 'TFBaseListGoods' AND isDefalut = 1")).toByteArray(), &error);
    ASSERT_TRUE(labels) << error.toStdString();
    ASSERT_TRUE(labels->labels);
    // Layout reads rows from the list's report source, which is the print list now that its page
    // is current.
    const report::ReportDocument document = report::layoutReport(*labels, *list.reportSource(), standardReportContext(host, list.windowTitle()));
    ASSERT_EQ(document.pageCount(), 1);
    const QStringList texts = document.pageTexts(0);
    // These texts come from the first good's label. The two prices are its G_SalePrice 2 and
    // V_Price 1.8, shown with two decimals.
    for (const char *text : {"矿泉水", "规格：550ml", "单位：瓶", "零售价：￥2.00", "会员价：￥1.80", "口香糖", "自制面包"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;

    const QImage page = printedPage(document, 0);
    // When PK_ARTIFACTS_DIR is set, the painted page is kept there for inspection.
    if (const QString folder = qEnvironmentVariable("PK_ARTIFACTS_DIR"); !folder.isEmpty())
        page.save(QDir(folder).filePath(QStringLiteral("shelf-labels.png")));
    const std::map<std::string, zbar_symbol_type_t> read = readBarcodes(page);
    // Exactly three symbols are expected, each with the symbology that fits its content: 13
    // digits, 8 digits, and text with letters and dashes.
    const std::map<std::string, zbar_symbol_type_t> printed{
        {"6901234567892", ZBAR_EAN13}, {"96385074", ZBAR_EAN8}, {"ZX-2024-01", ZBAR_CODE128}};
    EXPECT_EQ(read, printed) << "an item without a barcode gets none";
}

TEST(ShelfLabels, FillThePageAcrossAndDownThenTheNext)
{
    test::ScratchDatabase scratch;
    test::TestHost host(scratch.db());
    // shelfLabels builds the label template directly from a name, with no database row.
    const report::ReportTemplate labels = report::ReportTemplate::shelfLabels(QStringLiteral("货架标签"));
    // There are 25 rows and an empty context. The first page holds 21 labels, so the last four
    // fall on page 2.
    const report::ReportDocument document = report::layoutReport(labels, Rows(25), {});
    ASSERT_EQ(document.pageCount(), 2);
    // Each label: its frame, then its elements; the frames give the places.
    QList<QPointF> corners;
    // Only frame items count here: each label contributes one frame, whose top-left corner is its
    // place.
    for (const report::ReportDocument::Item &item : document.pages.at(0)) {
        if (item.frame)
            corners << item.rect.topLeft();
    }
    ASSERT_EQ(corners.size(), 21) << "three across, seven down";
    // Labels 0 to 2 share a row, and label 3 starts the next row in the first column, so labels
    // fill across before down.
    EXPECT_EQ(corners.at(0).y(), corners.at(2).y());
    EXPECT_LT(corners.at(0).x(), corners.at(1).x());
    EXPECT_GT(corners.at(3).y(), corners.at(0).y());
    EXPECT_EQ(corners.at(3).x(), corners.at(0).x());
    EXPECT_TRUE(document.pageTexts(1).contains(QStringLiteral("货品25")));

    // The template keeps its labels through storage.
    QString error;
    // The template goes through toBlob and back, as it would when stored in B_Report.
    const std::optional<report::ReportTemplate> stored = report::ReportTemplate::fromBlob(labels.toBlob(), &error);
    ASSERT_TRUE(stored && stored->labels);
    EXPECT_EQ(stored->labels->elements.size(), labels.labels->elements.size());
    // The last element is the barcode, and its millimetre rectangle must survive storage
    // unchanged.
    EXPECT_TRUE(stored->labels->elements.last().barcode);
    EXPECT_EQ(stored->labels->elements.last().rectMm, labels.labels->elements.last().rectMm);
}
