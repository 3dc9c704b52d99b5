/*
 * Tests Dataset, a cached, editable result set over one update table. It covers field lookup and
 * navigation, the Browse/Edit/Insert cycle, cached changes that applyUpdates writes together,
 * sorting, filtering and locating over the cached rows, checks against changes made by other
 * connections, and how it behaves inside Transaction guards. The fixture adds banks 002 to 004
 * next to the scratch data's 001, sets B_Bank as the update table and opens it ordered by B_ID, so
 * each test starts on row 0 (001) of four rows. A change moves from setValue into an edit, then by
 * post into the cache, then by applyUpdates into the database; cancel, cancelUpdates and a failed
 * write leave the database as it was.
 */
#include "support/testdatabase.h"

#include "core/dataset.h"
#include "core/transaction.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace pk;

namespace {

// Each test gets a fresh scratch database, so the four banks are always the starting rows.
class DatasetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 002 has an address and MoneySum 100.5, while 003 and 004 have no address; the sort,
        // filter and textAt tests rely on these values.
        db().execute(QStringLiteral("INSERT INTO B_Bank (B_ID, B_Name, B_Addr, MoneySum) VALUES "
                                    "('002', '工商银行', '6222 0001', 100.5), ('003', '农业银行', NULL, 0), ('004', '建设银行', NULL, 7)"));
        // Names the table that cached changes are written to, then reads the rows.
        banks.setUpdateTable(QStringLiteral("B_Bank"));
        openBanks();
    }

    Database &db() { return scratch.db(); }
    void openBanks() { banks.open(QStringLiteral("SELECT * FROM B_Bank ORDER BY B_ID")); }

    // Collects one field's values in the dataset's current row order, so results reflect any sort
    // or filter.
    QStringList column(const QString &field)
    {
        QStringList values;
        const int f = banks.fieldIndex(field);
        for (int r = 0; r < banks.rowCount(); ++r)
            values << banks.valueAt(r, f).toString();
        return values;
    }

    // Reads straight from the database and not from the cache, which shows what applyUpdates
    // actually wrote.
    QString storedName(const QString &id)
    {
        return db().scalar(QStringLiteral("SELECT B_Name FROM B_Bank WHERE B_ID = ?"), {id}).toString();
    }

    // Members are built in declaration order, so scratch exists before banks takes its Database
    // and is destroyed after it.
    test::ScratchDatabase scratch;
    Dataset banks{scratch.db()};
};

// Same helper as in the database tests: returns the thrown DbError, or records a failure and
// returns a placeholder.
DbError errorOf(const std::function<void()> &statement)
{
    try {
        statement();
    } catch (const DbError &e) {
        return e;
    }
    ADD_FAILURE() << "no error";
    return DbError(DbErrorKind::Other, StatementKind::Other, QString());
}

} // namespace

// fieldIndex ignores case, while fieldName, fieldKind and fieldSize come from the schema.
TEST_F(DatasetTest, FieldsAreFoundWithoutRegardToCaseAndTypedFromTheSchema)
{
    ASSERT_EQ(banks.rowCount(), 4);
    EXPECT_EQ(banks.fieldIndex(u"b_name"), banks.fieldIndex(u"B_NAME"));
    EXPECT_EQ(banks.fieldName(banks.fieldIndex(u"b_name")), QStringLiteral("B_Name"));
    EXPECT_EQ(banks.fieldKind(banks.fieldIndex(u"MoneySum")), FieldKind::Decimal);
    // B_Name holds 20 characters, the limit the text-length tests go one past.
    EXPECT_EQ(banks.fieldSize(banks.fieldIndex(u"B_Name")), 20);
    EXPECT_EQ(banks.currentRow(), 0);
    EXPECT_EQ(banks.value(u"B_ID").toString(), QStringLiteral("001"));
    ASSERT_TRUE(banks.next());
    EXPECT_EQ(banks.value(u"moneysum").value<Money>(), *Money::parse(u"100.5"));
    EXPECT_TRUE(banks.isNull(u"Remark"));
    // last moves to 004; a further next fails and the dataset stays on the last row.
    EXPECT_TRUE(banks.last());
    EXPECT_FALSE(banks.next());
    EXPECT_TRUE(banks.atLast());

    // Computed numbers of a join are exact decimals on either engine.
    Dataset joined(db());
    // WRate * 2 is computed by the engine, yet it is reported as Decimal; the first payment way's
    // value of 2 means its WRate is 1.
    joined.open(QStringLiteral("SELECT W.W_ID, W.WRate * 2 AS Twice, B.B_Name AS AccountName "
                               "FROM B_KuanWay W LEFT JOIN B_Bank B ON W.B_ID = B.B_ID ORDER BY W.W_ID"));
    EXPECT_EQ(joined.fieldKind(joined.fieldIndex(u"Twice")), FieldKind::Decimal);
    // Field names are matched case-insensitively even for computed aliases.
    EXPECT_EQ(joined.value(u"twice").value<Money>(), *Money::parse(u"2"));
    EXPECT_EQ(joined.value(u"AccountName").toString(), QStringLiteral("现金"));
}

// setValue on a browsed row enters Edit by itself.
TEST_F(DatasetTest, PendingChangesFollowTheEditCycle)
{
    EXPECT_FALSE(banks.hasPendingChanges());
    // The change stays in the edit buffer, so cancel can restore "现金".
    banks.setValue(u"B_Name", QStringLiteral("现金帐户"));
    EXPECT_EQ(banks.state(), Dataset::State::Edit);
    EXPECT_TRUE(banks.isModified());
    EXPECT_TRUE(banks.hasPendingChanges());

    banks.cancel();
    EXPECT_EQ(banks.value(u"B_Name").toString(), QStringLiteral("现金"));
    EXPECT_FALSE(banks.hasPendingChanges());

    // An explicit edit counts as pending before any value changes, since leaving would still need
    // to post or cancel.
    banks.edit();
    EXPECT_TRUE(banks.hasPendingChanges()) << "editing counts even before a change";
    banks.setValue(u"B_Name", QStringLiteral("现金帐户"));
    // post moves the row to Browse and marks it Modified in the cache, but nothing reaches the
    // database until applyUpdates.
    banks.post();
    EXPECT_EQ(banks.state(), Dataset::State::Browse);
    EXPECT_FALSE(banks.isModified());
    EXPECT_EQ(banks.updateStatus(), Dataset::UpdateStatus::Modified);
    EXPECT_TRUE(banks.hasPendingChanges()) << "posted but not written";
    EXPECT_EQ(storedName(QStringLiteral("001")), QStringLiteral("现金"));

    banks.applyUpdates();
    EXPECT_FALSE(banks.hasPendingChanges());
    EXPECT_FALSE(banks.hasCachedUpdates());
    EXPECT_EQ(storedName(QStringLiteral("001")), QStringLiteral("现金帐户"));
}

// append emits newRecord so a handler can fill defaults, here B_ID 005, and then emits
// rowInserted.
TEST_F(DatasetTest, AppendedRowsGetDefaultsFromHandlersAndIdentityFromTheDatabase)
{
    QObject::connect(&banks, &Dataset::newRecord, [this] { banks.setValue(u"B_ID", QStringLiteral("005")); });
    QSignalSpy inserted(&banks, &Dataset::rowInserted);
    // The new row goes after the four existing rows, at index 4.
    banks.append();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(banks.state(), Dataset::State::Insert);
    EXPECT_EQ(banks.currentRow(), 4);
    EXPECT_TRUE(banks.isNull(u"Aut_ID"));
    banks.setValue(u"B_Name", QStringLiteral("招商银行"));
    banks.post();
    EXPECT_EQ(banks.updateStatus(), Dataset::UpdateStatus::Inserted);

    // applyUpdates reads back what the database assigned, both the identity and column defaults
    // such as MoneySum 0, and clears the row's status.
    banks.applyUpdates();
    EXPECT_FALSE(banks.isNull(u"Aut_ID"));
    EXPECT_EQ(banks.value(u"Aut_ID").toInt(),
              db().scalar(QStringLiteral("SELECT Aut_ID FROM B_Bank WHERE B_ID = '005'")).toInt());
    EXPECT_EQ(banks.value(u"MoneySum").value<Money>(), Money()) << "the column default comes back";
    EXPECT_EQ(banks.updateStatus(), Dataset::UpdateStatus::Unmodified);
}

// A newRecord handler that calls cancel undoes the append entirely.
TEST_F(DatasetTest, ANewRecordHandlerMayRefuseTheAppend)
{
    QObject::connect(&banks, &Dataset::newRecord, [this] { banks.cancel(); });
    banks.setCurrentRow(2);
    banks.append();
    EXPECT_EQ(banks.state(), Dataset::State::Browse);
    EXPECT_EQ(banks.rowCount(), 4);
    EXPECT_FALSE(banks.hasCachedUpdates());
    // The row count, the cache and the current row 2 are all as they were before the append.
    EXPECT_EQ(banks.currentRow(), 2) << "back on the row that was current before";
}

// Three cached changes are made: an edit of 001, an insert of 006, and an insert reusing taken key
// 002.
TEST_F(DatasetTest, AFailedWriteLeavesEveryCachedChangeForCorrection)
{
    banks.setValue(u"B_Name", QStringLiteral("库存现金"));
    banks.post();
    banks.append();
    banks.setValue(u"B_ID", QStringLiteral("006"));
    banks.setValue(u"B_Name", QStringLiteral("交通银行"));
    // The 006 row is still being edited when append is called again, yet it is kept and written
    // later.
    banks.append();
    banks.setValue(u"B_ID", QStringLiteral("002")); // taken
    banks.setValue(u"B_Name", QStringLiteral("中国银行"));
    banks.post();

    // All three changes are written in one go, so the duplicate aborts the 001 edit and the 006
    // insert too.
    const DbError error = errorOf([this] { banks.applyUpdates(); });
    EXPECT_EQ(error.kind(), DbErrorKind::DuplicateKey);
    EXPECT_EQ(saveErrorMessage(error), QStringLiteral("编号---重复！ 请重新输入！！！"));
    EXPECT_EQ(storedName(QStringLiteral("001")), QStringLiteral("现金")) << "nothing is half-written";
    EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM B_Bank WHERE B_ID = '006'")));
    // All six rows stay cached, and the failing insert is still current, Inserted and without an
    // identity, ready to be corrected.
    EXPECT_EQ(banks.rowCount(), 6);
    EXPECT_EQ(banks.updateStatus(), Dataset::UpdateStatus::Inserted);
    EXPECT_TRUE(banks.isNull(u"Aut_ID"));

    // Changing only the key of the refused row lets the retry write all three changes.
    banks.setValue(u"B_ID", QStringLiteral("007"));
    banks.applyUpdates();
    EXPECT_EQ(storedName(QStringLiteral("001")), QStringLiteral("库存现金"));
    EXPECT_EQ(storedName(QStringLiteral("006")), QStringLiteral("交通银行"));
    EXPECT_EQ(storedName(QStringLiteral("007")), QStringLiteral("中国银行"));
    EXPECT_FALSE(banks.hasCachedUpdates());
}

// deleteCurrent removes the row from the view at once and keeps the delete as a cached change.
TEST_F(DatasetTest, DeletesAreWrittenOrCancelledWithTheRest)
{
    banks.setCurrentRow(1);
    banks.setValue(u"B_Name", QStringLiteral("改名"));
    banks.post();
    banks.deleteCurrent();
    EXPECT_EQ(banks.rowCount(), 3);
    banks.setCurrentRow(2);
    banks.deleteCurrent();
    // After row 1 (002) was deleted, row 2 is 004, so 001 and 003 remain.
    EXPECT_EQ(column(QStringLiteral("B_ID")), (QStringList{"001", "003"}));

    // cancelUpdates brings back both deleted rows and also drops the posted rename of 002.
    banks.cancelUpdates();
    EXPECT_EQ(column(QStringLiteral("B_ID")), (QStringList{"001", "002", "003", "004"}));
    EXPECT_EQ(column(QStringLiteral("B_Name")).at(1), QStringLiteral("工商银行"));

    banks.setCurrentRow(1);
    banks.deleteCurrent();
    banks.applyUpdates();
    EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM B_Bank WHERE B_ID = '002'")));

    // A row still used elsewhere is refused and comes back when the changes are cancelled.
    banks.first();
    // 001 is referenced by payment ways, so its delete fails with the foreign-key message.
    banks.deleteCurrent();
    const DbError inUse = errorOf([this] { banks.applyUpdates(); });
    EXPECT_EQ(deleteErrorMessage(inUse), QStringLiteral("该数据已经发生了业务所以不能删除！！！"));
    banks.cancelUpdates();
    EXPECT_EQ(column(QStringLiteral("B_ID")).first(), QStringLiteral("001"));

    // Changing the referenced key is refused with the save wording.
    banks.first();
    banks.setValue(u"B_ID", QStringLiteral("099"));
    EXPECT_EQ(saveErrorMessage(errorOf([this] { banks.applyUpdates(); })), QStringLiteral("发生了业务，编号不可以修改"));
}

// 21 characters go one over B_Name's size of 20. Dataset checks sizes against the schema itself,
// so both engines report InvalidValue naming the field and the limit, and the posted 001 edit is
// not written either.
TEST_F(DatasetTest, TextTooLongIsRefusedBeforeAnythingIsWritten)
{
    banks.setValue(u"B_Name", QStringLiteral("现金一"));
    banks.post();
    banks.append();
    banks.setValue(u"B_ID", QStringLiteral("008"));
    banks.setValue(u"B_Name", QString(21, u'长'));
    const DbError error = errorOf([this] { banks.applyUpdates(); });
    EXPECT_EQ(error.kind(), DbErrorKind::InvalidValue);
    EXPECT_TRUE(error.text().contains(QStringLiteral("B_Name")));
    EXPECT_TRUE(error.text().contains(QStringLiteral("20")));
    EXPECT_EQ(storedName(QStringLiteral("001")), QStringLiteral("现金"));
}

// Moving while editing posts the edit before beforeScroll is emitted, so the handler sees Browse
// with pending changes and can write them.
TEST_F(DatasetTest, LeavingAChangedRowPostsItBeforeBeforeScroll)
{
    bool pendingSeen = false;
    Dataset::State stateSeen = Dataset::State::Inactive;
    // The handler applies the updates, which lets the move go ahead with the change already
    // stored.
    QObject::connect(&banks, &Dataset::beforeScroll, [&] {
        pendingSeen = banks.hasPendingChanges();
        stateSeen = banks.state();
        if (pendingSeen)
            banks.applyUpdates(); // as a form does when the user answers "yes"
    });
    QSignalSpy moved(&banks, &Dataset::currentChanged);
    banks.setValue(u"B_Name", QStringLiteral("备用金"));
    // currentChanged fires once, for the completed move.
    banks.setCurrentRow(2);
    EXPECT_TRUE(pendingSeen);
    EXPECT_EQ(stateSeen, Dataset::State::Browse);
    EXPECT_EQ(banks.currentRow(), 2);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(storedName(QStringLiteral("001")), QStringLiteral("备用金"));

    // An append that was never changed is simply dropped when the user moves away.
    banks.append();
    banks.setCurrentRow(0);
    EXPECT_EQ(banks.rowCount(), 4);
    EXPECT_FALSE(banks.hasCachedUpdates());
}

// setSort reorders the cached rows by the field's collation with NULL first, and keeps the current
// row current.
TEST_F(DatasetTest, SortsByCollationWithNullsFirstAndBackToTheReadOrder)
{
    db().execute(QStringLiteral("UPDATE B_Bank SET B_Addr = ? WHERE B_ID = ?"), {QStringLiteral("中山路"), QStringLiteral("003")});
    db().execute(QStringLiteral("UPDATE B_Bank SET B_Addr = ? WHERE B_ID = ?"), {QStringLiteral("北京路"), QStringLiteral("004")});
    db().execute(QStringLiteral("UPDATE B_Bank SET B_Addr = ? WHERE B_ID = ?"), {QStringLiteral("安定门"), QStringLiteral("002")});
    openBanks();
    banks.setCurrentRow(2); // 003
    banks.setSort(QStringLiteral("B_Addr"));
    // 001 has no address, so it comes first.
    EXPECT_EQ(column(QStringLiteral("B_ID")), (QStringList{"001", "002", "004", "003"})) << "NULL, 安, 北, 中";
    EXPECT_EQ(banks.value(u"B_ID").toString(), QStringLiteral("003")) << "the current row stays current";
    banks.setSort(QStringLiteral("B_Addr DESC"));
    EXPECT_EQ(column(QStringLiteral("B_ID")), (QStringList{"003", "004", "002", "001"}));
    // Field name and direction are matched without regard to case; 002 (100.5) and 004 (7) lead.
    banks.setSort(QStringLiteral("moneysum desc"));
    EXPECT_EQ(column(QStringLiteral("B_ID")), (QStringList{"002", "004", "001", "003"}));
    // An empty sort returns to the order the rows were read in.
    banks.setSort(QString());
    EXPECT_EQ(column(QStringLiteral("B_ID")), (QStringList{"001", "002", "003", "004"}));
    // An unknown field throws out_of_range and leaves the sort empty.
    EXPECT_THROW(banks.setSort(QStringLiteral("NoSuchField")), std::out_of_range);
    EXPECT_EQ(banks.sort(), QString());
}

// Filters run over the cached rows, match user text literally and ignore case.
TEST_F(DatasetTest, FiltersMatchUserTextLiterallyWithoutRegardToCase)
{
    db().execute(QStringLiteral("INSERT INTO B_Bank (B_ID, B_Name) VALUES ('010', 'Ab%c'), ('011', 'abXc'), ('012', 'ABC银行')"));
    openBanks();
    using Match = FilterTerm::Match;
    // "b%" is literal text: 'Ab%c' holds it, but 'abXc' does not.
    banks.setFilter(RowFilter::single({QStringLiteral("B_Name"), Match::Contains, QStringLiteral("b%")}));
    EXPECT_EQ(column(QStringLiteral("B_ID")), QStringList{"010"});
    // Case is ignored on both the field name and the value, so all three new rows start with "AB".
    banks.setFilter(RowFilter::single({QStringLiteral("b_name"), Match::StartsWith, QStringLiteral("AB")}));
    EXPECT_EQ(column(QStringLiteral("B_ID")), (QStringList{"010", "011", "012"}));
    // orElse adds an alternative term, so rows ending in 银行 or having B_ID 011 are kept.
    banks.setFilter(RowFilter::single({QStringLiteral("B_Name"), Match::EndsWith, QStringLiteral("银行")})
                        .orElse({QStringLiteral("B_ID"), Match::Equals, QStringLiteral("011")}));
    EXPECT_EQ(column(QStringLiteral("B_ID")), (QStringList{"002", "003", "004", "011", "012"}));
    // A number is compared with the decimal column: only 004 holds 7.
    banks.setFilter(RowFilter::single({QStringLiteral("MoneySum"), Match::Equals, 7}));
    EXPECT_EQ(column(QStringLiteral("B_ID")), QStringList{"004"});
    banks.clearFilter();
    EXPECT_EQ(banks.rowCount(), 7);
}

// AtLeast and AtMost compare the bound as an exact decimal. The MoneySum of 003 is set to NULL,
// which never matches.
TEST_F(DatasetTest, ComparisonFiltersCompareExactDecimals)
{
    db().execute(QStringLiteral("UPDATE B_Bank SET MoneySum = NULL WHERE B_ID = '003'"));
    openBanks();
    using Match = FilterTerm::Match;
    struct Case
    {
        Match match;
        QVariant bound;
        QStringList kept;
    };
    // 100.5 is kept by 100.4999 but not by 100.5001, which shows no rounding; "7.0" equals 7; a
    // bound that is not a number keeps nothing.
    const Case cases[] = {
        {Match::AtLeast, QStringLiteral("7"), {"002", "004"}},
        {Match::AtLeast, QStringLiteral("100.5001"), {}},
        {Match::AtLeast, QStringLiteral("100.4999"), {"002"}},
        {Match::AtMost, QStringLiteral("7.0"), {"001", "004"}}, // NULL is no number
        {Match::AtMost, -1, {}},
        {Match::AtLeast, QStringLiteral("七"), {}},
    };
    for (const Case &c : cases) {
        banks.setFilter(RowFilter::single({QStringLiteral("MoneySum"), c.match, c.bound}));
        EXPECT_EQ(column(QStringLiteral("B_ID")), c.kept) << c.bound.toString().toStdString();
    }
}

// locate moves to the first row with the value, and with the third argument true it also takes a
// partial text match.
TEST_F(DatasetTest, LocateMovesToTheFirstMatch)
{
    QSignalSpy moved(&banks, &Dataset::currentChanged);
    EXPECT_TRUE(banks.locate(u"B_ID", QStringLiteral("003")));
    EXPECT_EQ(banks.currentRow(), 2);
    EXPECT_TRUE(banks.locate(u"b_name", QStringLiteral("建设"), true));
    EXPECT_EQ(banks.value(u"B_ID").toString(), QStringLiteral("004"));
    // A failed locate leaves the current row at 3 (004) and emits nothing, so only two moves are
    // counted.
    EXPECT_FALSE(banks.locate(u"B_ID", QStringLiteral("999")));
    EXPECT_EQ(banks.currentRow(), 3);
    EXPECT_EQ(moved.count(), 2);
}

// A write that is later rolled back by an outer guard does not clear the cache.
TEST_F(DatasetTest, ChangesWrittenInsideAFailedOuterTransactionStayCached)
{
    banks.setValue(u"B_Name", QStringLiteral("零钱"));
    {
        Transaction outer(db());
        db().execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES ('09', '临时仓')"));
        // The guard is destroyed without commit, which undoes both the B_Store insert and the bank
        // update.
        banks.applyUpdates();
        // the command fails after the write: the guard rolls everything back
    }
    // The row is still Modified, so a later applyUpdates writes the same change again.
    EXPECT_EQ(storedName(QStringLiteral("001")), QStringLiteral("现金"));
    EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM B_Store")));
    EXPECT_EQ(banks.updateStatus(), Dataset::UpdateStatus::Modified);
    banks.applyUpdates();
    EXPECT_EQ(storedName(QStringLiteral("001")), QStringLiteral("零钱"));
}

// A second connection deletes 004 and changes another column of 002 behind this dataset's back.
TEST_F(DatasetTest, ARowChangedOrRemovedByAnotherUserIsReportedNotOverwritten)
{
    auto otherPc = scratch.connectAgain();
    otherPc->execute(QStringLiteral("DELETE FROM B_Bank WHERE B_ID = '004'"));
    // The other PC changes a field this one does not touch: saving would still undo
    // nothing of it, but the row on this screen is no longer what is stored.
    otherPc->execute(QStringLiteral("UPDATE B_Bank SET Remark = '对方改的' WHERE B_ID = '002'"));
    // Row 003 is untouched and saves as usual.

    struct Case
    {
        const char *id;
        bool refused;
    };
    // Case is taken by value, since it only holds a pointer and a flag.
    for (const Case c : {Case{"004", true}, Case{"002", true}, Case{"003", false}}) {
        ASSERT_TRUE(banks.locate(u"B_ID", QString::fromLatin1(c.id)));
        banks.setValue(u"B_Name", QStringLiteral("新名称"));
        banks.post();
        if (!c.refused) {
            banks.applyUpdates();
            EXPECT_EQ(storedName(QString::fromLatin1(c.id)), QStringLiteral("新名称"));
            continue;
        }
        // Saving a row the other connection changed or deleted raises Concurrency with the fixed
        // refresh message instead of writing.
        const DbError error = errorOf([this] { banks.applyUpdates(); });
        EXPECT_EQ(error.kind(), DbErrorKind::Concurrency) << c.id;
        EXPECT_EQ(error.text(), QStringLiteral("数据已被其他用户修改，请刷新后再修改！"));
        // The user's edit stays on screen, to be saved again after a refresh.
        EXPECT_EQ(banks.updateStatus(), Dataset::UpdateStatus::Modified) << c.id;
        EXPECT_EQ(banks.value(u"B_Name").toString(), QStringLiteral("新名称"));
        // Dropping the refused edit lets the next case start with a clean cache.
        banks.cancelUpdates();
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Remark FROM B_Bank WHERE B_ID = '002'")).toString(), QStringLiteral("对方改的"));
    EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM B_Bank WHERE B_ID = '004'")));
}

// textAt gives a view of the cached text itself, including a value still being edited.
TEST_F(DatasetTest, TextIsReadInPlaceTheEditInProgressIncluded)
{
    const int name = banks.fieldIndex(u"B_Name");
    const int address = banks.fieldIndex(u"B_Addr");
    // Rows 001 (the cash account every database has), 002, 003, 004.
    EXPECT_EQ(banks.textAt(1, name), u"工商银行");
    EXPECT_EQ(banks.textAt(1, address), u"6222 0001");
    // NULL and non-text fields both give a null QStringView.
    EXPECT_EQ(banks.textAt(2, address), QStringView()) << "NULL";
    EXPECT_EQ(banks.textAt(1, banks.fieldIndex(u"MoneySum")), QStringView()) << "not a text field";
    banks.setCurrentRow(3);
    banks.setValue(u"B_Name", QStringLiteral("建行"));
    EXPECT_EQ(banks.textAt(3, name), u"建行");
    banks.post();
    // After the sort, index 0 is 004, so indexes follow the view's order.
    banks.setSort(QStringLiteral("B_ID DESC"));
    EXPECT_EQ(banks.textAt(0, name), u"建行") << "rows of the view, in its order";
}

// For a table without a row-version column, the update finds the row by comparing every original
// value, telling '' apart from NULL.
TEST_F(DatasetTest, ATableWithoutRowVersionsComparesEveryValueEmptyTextIncluded)
{
    // A table of another program's, as the scale format file holds them: no row version.
    db().execute(QStringLiteral("CREATE TABLE Notes (Aut_ID INTEGER PRIMARY KEY, Title VARCHAR(20), Memo VARCHAR(20))"));
    // Row 1 has Title '' and Memo NULL, so both must be matched correctly for the write to find
    // it.
    db().execute(QStringLiteral("INSERT INTO Notes (Aut_ID, Title, Memo) VALUES (1, '', NULL), (2, 'a', 'b')"));
    Dataset notes(db());
    notes.setUpdateTable(QStringLiteral("Notes"));
    notes.open(QStringLiteral("SELECT * FROM Notes ORDER BY Aut_ID"));
    notes.setValueAt(0, notes.fieldIndex(u"Memo"), QStringLiteral("x"));
    notes.applyUpdates();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Memo FROM Notes WHERE Aut_ID = 1")).toString(), QStringLiteral("x"));

    // Another connection changes Title from 'a' to '', so row 2's stored values no longer match
    // and the save is refused.
    scratch.connectAgain()->execute(QStringLiteral("UPDATE Notes SET Title = '' WHERE Aut_ID = 2"));
    notes.setValueAt(1, notes.fieldIndex(u"Memo"), QStringLiteral("y"));
    EXPECT_EQ(errorOf([&notes] { notes.applyUpdates(); }).kind(), DbErrorKind::Concurrency) << "another PC's change is still seen";
}

// A timestamp written as text by plain SQL must compare equal to the cached value, or the Remark
// save would be taken for a change made by another connection.
TEST_F(DatasetTest, TimestampsWrittenByOtherProgramsAreNotTakenForChanges)
{
    Dataset batches(db());
    batches.setUpdateTable(QStringLiteral("P_BuyTicket"));
    db().execute(QStringLiteral("INSERT INTO P_BuyTicket (BT_ID, BT_Date) VALUES ('001', '2026-12-12')"));
    batches.open(QStringLiteral("SELECT * FROM P_BuyTicket"));
    batches.setValue(u"Remark", QStringLiteral("年终"));
    batches.applyUpdates();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Remark FROM P_BuyTicket")).toString(), QStringLiteral("年终"));
}

// A new row gets its identity as soon as it is written inside a transaction, and it is reset when
// that transaction rolls back.
TEST_F(DatasetTest, ANewRowShowsItsIdentityInsideTheTransactionAndLosesItOnRollback)
{
    banks.append();
    banks.setValue(u"B_ID", QStringLiteral("005"));
    // The embedded NUL is stripped when the value is posted.
    banks.setValue(u"B_Name", QString(QStringLiteral("邮储") + QChar(u'\0') + QStringLiteral("银行")));
    banks.post();
    EXPECT_EQ(banks.value(u"B_Name").toString(), QStringLiteral("邮储银行")) << "a NUL never reaches the database";
    {
        // The guard ends without commit, so the insert is undone.
        Transaction outer(db());
        banks.applyUpdates();
        EXPECT_FALSE(banks.value(u"Aut_ID").isNull()) << "lines written next can refer to it";
    }
    // Aut_ID is cleared and the row is Inserted again, so the next applyUpdates inserts it anew.
    EXPECT_TRUE(banks.value(u"Aut_ID").isNull());
    EXPECT_EQ(banks.updateStatus(), Dataset::UpdateStatus::Inserted);
    banks.applyUpdates();
    EXPECT_EQ(banks.value(u"Aut_ID").toInt(), db().scalar(QStringLiteral("SELECT Aut_ID FROM B_Bank WHERE B_ID = '005'")).toInt());
}

// setValue converts text and integers into Money, and bools into bits, using the column types.
TEST_F(DatasetTest, AmountsAndDatesSurviveTheCacheExactly)
{
    Dataset batches(db());
    batches.setUpdateTable(QStringLiteral("P_BuyTicket"));
    batches.open(QStringLiteral("SELECT * FROM P_BuyTicket"));
    batches.append();
    batches.setValue(u"BT_ID", QStringLiteral("001"));
    // The text "1000.0001" is parsed as an exact decimal.
    batches.setValue(u"Total", QStringLiteral("1000.0001"));
    batches.setValue(u"PerMoney", 50);
    batches.setValue(u"BT_Date", QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    batches.setValue(u"Is_ShenHe", true);
    batches.applyUpdates();
    batches.requery();
    ASSERT_EQ(batches.rowCount(), 1);
    // Money::fromUnits counts ten-thousandths: 10000001 is 1000.0001 and 500000 is 50.
    EXPECT_EQ(batches.value(u"Total").value<Money>(), Money::fromUnits(10000001));
    EXPECT_EQ(batches.value(u"PerMoney").value<Money>(), Money::fromUnits(500000));
    EXPECT_EQ(batches.value(u"BT_Date").toDateTime(), QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    // true is stored as the bit 1, and an unset bit column reads back 0.
    EXPECT_EQ(batches.value(u"Is_ShenHe").toInt(), 1);
    EXPECT_EQ(batches.value(u"Is_Stop").toInt(), 0) << "bits default to 0";
}
