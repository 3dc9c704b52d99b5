/*
 * Checks that a DatasetModel over an open Dataset shows formatted, masked and check-box cells plus
 * column footers, and keeps its rows and footers in step as the dataset is appended to, sorted,
 * filtered and closed. The model is attached to the dataset before its columns are set.
 * QAbstractItemModelTester watches every model notification in fatal mode, so an inconsistent
 * signal aborts the test at once.
 */
#include "support/testdatabase.h"

#include "core/datasetmodel.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace pk;

TEST(DatasetModel, ShowsFormattedCellsMasksAndFootersThroughEveryChange)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    // Two rows with known amounts: Total sums to 1300.5 and Amount to 621 (20 + 601), which the
    // footer checks below rely on.
    db.execute(QStringLiteral("INSERT INTO P_BuyTicket (BT_ID, Total, PerMoney, Amount, Is_ShenHe) VALUES "
                              "('001', 1000, 50, 20, 1), ('002', 300.5, 0.5, 601, 0)"));
    Dataset batches(db);
    batches.setUpdateTable(QStringLiteral("P_BuyTicket"));
    batches.open(QStringLiteral("SELECT * FROM P_BuyTicket ORDER BY BT_ID"));

    DatasetModel model(&batches);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Each entry gives the field, caption, width, a flag, a display format, the footer kind and
    // the footer text; the PerMoney format of asterisks acts as a mask.
    model.setColumns({
        {QStringLiteral("BT_ID"), QStringLiteral("批次"), 60, true, {}, FooterKind::Text, QStringLiteral("合计")},
        {QStringLiteral("Total"), QStringLiteral("发出金额"), 80, true, QStringLiteral("￥#.00"), FooterKind::Sum, {}},
        {QStringLiteral("PerMoney"), QStringLiteral("每张金额"), 80, true, QStringLiteral("*******"), FooterKind::None, {}},
        {QStringLiteral("Amount"), QStringLiteral("数量"), 50, true, {}, FooterKind::Sum, {}},
        {QStringLiteral("Is_ShenHe"), QStringLiteral("审核"), 40, true, {}, FooterKind::Count, {}},
    });
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("发出金额"));
    // Row 1 holds 300.5, and the format adds the currency sign and pads to two decimals.
    EXPECT_EQ(model.displayText(1, 1), QStringLiteral("￥300.50"));
    EXPECT_EQ(model.displayText(0, 2), QStringLiteral("*******")) << "a masked column never shows its value";
    // Is_ShenHe of 1 in row 0 is reported through the check-state role as checked.
    EXPECT_EQ(model.data(model.index(0, 4), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // The edit role carries the unformatted Money value rather than the display text.
    EXPECT_EQ(model.data(model.index(1, 1), Qt::EditRole).value<Money>(), *Money::parse(u"300.5"));
    EXPECT_EQ(model.footerText(0), QStringLiteral("合计"));
    EXPECT_EQ(model.footerText(1), QStringLiteral("￥1300.50"));
    EXPECT_EQ(model.footerText(3), QStringLiteral("621"));
    // A Count footer counts rows, here 2.
    EXPECT_EQ(model.footerText(4), QStringLiteral("2"));

    batches.append();
    batches.setValue(u"BT_ID", QStringLiteral("003"));
    batches.setValue(u"Total", QStringLiteral("0.25"));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.displayText(2, 1), QStringLiteral("￥0.25")) << "an amount below one keeps its leading zero";
    // The Sum footer follows the new row: 1300.5 + 0.25 = 1300.75.
    EXPECT_EQ(model.footerText(1), QStringLiteral("￥1300.75"));
    batches.setSort(QStringLiteral("Total DESC"));
    // Sorted by Total descending, 001 (1000) comes ahead of 002 (300.5) and 003 (0.25).
    EXPECT_EQ(model.displayText(0, 0), QStringLiteral("001"));
    batches.deleteCurrent();
    batches.cancelUpdates();
    // Filtering on BT_ID = '002' leaves one row, and the Count footer follows it down to 1.
    batches.setFilter(RowFilter::single({QStringLiteral("BT_ID"), FilterTerm::Match::Equals, QStringLiteral("002")}));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.footerText(4), QStringLiteral("1"));
    batches.close();
    // After close the model reports no rows at all.
    EXPECT_EQ(model.rowCount(), 0);
}
