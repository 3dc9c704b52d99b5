/*
 * Drives the administrator dialogs against a scratch database and a test host: the
 * users-and-rights dialog, the operation log and the settings dialog. Before each test the fixture
 * creates one administrator and one ordinary user, loads the module library and logs the host in
 * as the administrator, so every dialog opens from that user's view. Tests find widgets by type,
 * by object name or by button text, act on them as a user would, then check what the dialog shows.
 * They also check what reached the database, read back through UserStore, OperationLog or
 * AccOption.
 */
#include "support/testdatabase.h"
#include "support/testhost.h"

#include "admindialogs.h"
#include "modulelibrary.h"

#include "host/accoption.h"
#include "host/operationlog.h"
#include "host/users.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace pk;

namespace {

// With PK_ARTIFACTS_DIR set, the dialog is kept as a picture to look at.
void keepPicture(QWidget *widget, const QString &name)
{
    // The if-with-initializer keeps the path local to the check; when the variable is unset or
    // empty, nothing is written.
    if (const QString artifacts = qEnvironmentVariable("PK_ARTIFACTS_DIR"); !artifacts.isEmpty()) {
        // mkpath creates any missing parent directories and also succeeds when the directory
        // already exists, so calling it once per picture does no harm.
        QDir().mkpath(artifacts);
        // grab renders the widget as it is currently laid out; the result of save is not checked,
        // so a failed write leaves the test's outcome unchanged.
        widget->grab().save(QDir(artifacts).filePath(name));
    }
}

// Returns the first child push button, at any depth, whose text equals the given text exactly;
// with none it records a non-fatal failure naming the text and returns nullptr.
QPushButton *button(QWidget *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Matches by prefix because an entry may carry more than the bare name; every matching row is made
// current in turn, so the last match wins, and with no match the current row stays as it was.
void selectUser(QListWidget *users, const QString &name)
{
    for (int row = 0; row < users->count(); ++row) {
        if (users->item(row)->text().startsWith(name))
            users->setCurrentRow(row);
    }
}

class AdminDialogs : public ::testing::Test
{
protected:
    // SetUp runs after all members below are constructed, so the database, the store, both users
    // and the host already exist when the module loads; a failed load stops the test with the
    // loader's error text.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(module.load(&error)) << error.toStdString();
        host.setUser(*users.user(adminId));
    }

    test::ScratchDatabase scratch;
    // Members are initialised in the order written: the store is built on the scratch database,
    // and both createUser calls run before the host is built.
    UserStore users{scratch.db()};
    // The last argument marks the administrator; the clerk is created without it.
    int adminId = users.createUser(QStringLiteral("admin"), QStringLiteral("admin-secret"), true);
    int clerkId = users.createUser(QStringLiteral("clerk"), QStringLiteral("clerk-secret"), false);
    test::TestHost host{scratch.db()};
    ModuleLibrary module;
};

} // namespace

TEST_F(AdminDialogs, UsersShowAnAdministratorHoldingEveryRightAndOthersTheirOwn)
{
    // The clerk is given two rights on one form before the dialog opens, so the dialog has to read
    // them back from the store.
    users.setRights(clerkId, QStringLiteral("TFBaseListGoods"), right::Add | right::Print);
    UsersDialog dialog(host, module);
    dialog.show();
    auto *table = dialog.findChild<QTableWidget *>();
    auto *list = dialog.findChild<QListWidget *>();
    // The first two columns hold the form's caption and class name, and each remaining column is
    // one right: nine in all.
    const int rightsColumns = table->columnCount() - 2;
    ASSERT_EQ(rightsColumns, 9);

    selectUser(list, QStringLiteral("admin"));
    // More than forty rows shows that the table lists the library's forms, not only the forms that
    // have stored rights.
    ASSERT_GT(table->rowCount(), 40);
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int c = 2; c < table->columnCount(); ++c) {
            const QTableWidgetItem *cell = table->item(row, c);
            // An administrator is shown every right ticked even though nothing is stored for them.
            ASSERT_EQ(cell->checkState(), Qt::Checked) << row << "," << c;
            ASSERT_FALSE(cell->flags() & Qt::ItemIsUserCheckable) << "an administrator's rights cannot be taken away here";
        }
    }
    // The three rights-editing buttons, including the save button, are all disabled while the
    // administrator is selected.
    for (const char *text : {"全部授权", "全部取消", "保存权限"})
        EXPECT_FALSE(button(&dialog, QString::fromUtf8(text))->isEnabled()) << text;
    keepPicture(&dialog, QStringLiteral("用户与权限-管理员.png"));

    // Every registered form once, under its caption, with nothing cut off.
    QFontMetrics metrics(table->font());
    // Several forms may share a class name, so counting distinct class names gives the expected
    // number of rows: one per class.
    QSet<QString> classes;
    for (const ModuleLibrary::Form &form : module.forms())
        classes.insert(form.className);
    EXPECT_EQ(table->rowCount(), classes.size());
    for (int row = 0; row < table->rowCount(); ++row) {
        const QString className = table->item(row, 1)->text();
        EXPECT_EQ(table->item(row, 0)->text(), module.form(className)->caption);
        // Each of the two text columns must be at least as wide as its text advances in the
        // table's font, so no caption or class name is elided.
        for (int c : {0, 1})
            EXPECT_GE(table->columnWidth(c), metrics.horizontalAdvance(table->item(row, c)->text())) << className.toStdString();
    }
    // A header length within the viewport width means the table needs no horizontal scrolling.
    EXPECT_LE(table->horizontalHeader()->length(), table->viewport()->width()) << "the whole table fits the dialog";

    // The clerk's rights as stored; a tick given and saved is stored against the right form.
    selectUser(list, QStringLiteral("clerk"));
    // Stays -1 if the goods form is not listed; the assertion below then stops the test.
    int goodsRow = -1;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 1)->text() == u"TFBaseListGoods")
            goodsRow = row;
        // Unlike the administrator's, the clerk's rights cells are user-checkable on every row.
        EXPECT_TRUE(table->item(row, 2)->flags() & Qt::ItemIsUserCheckable);
    }
    ASSERT_GE(goodsRow, 0);
    QStringList ticked;
    // Collects the header texts of the ticked columns from left to right, so the expected list
    // also fixes the order of the Add and Print columns.
    for (int c = 2; c < table->columnCount(); ++c) {
        if (table->item(goodsRow, c)->checkState() == Qt::Checked)
            ticked << table->horizontalHeaderItem(c)->text();
    }
    EXPECT_EQ(ticked, QStringList({QStringLiteral("新增"), QStringLiteral("打印")}));
    EXPECT_TRUE(button(&dialog, QStringLiteral("保存权限"))->isEnabled());
    keepPicture(&dialog, QStringLiteral("用户与权限-普通用户.png"));
    // Column 2 + 3 is the fourth rights column, the one that stores right::Delete, as the saved
    // value below confirms.
    table->item(goodsRow, 2 + 3)->setCheckState(Qt::Checked); // 删除
    button(&dialog, QStringLiteral("保存权限"))->click();
    // Saving stores the whole row as one set of bits: the earlier Add | Print plus the newly
    // ticked Delete.
    EXPECT_EQ(users.rights(clerkId, QStringLiteral("TFBaseListGoods")), right::Add | right::Delete | right::Print);
    // nullopt means no rights row exists for the administrator at all, which is different from a
    // row holding an empty set.
    EXPECT_EQ(users.rights(adminId, QStringLiteral("TFBaseListGoods")), std::nullopt) << "nothing was written for the administrator";
}

TEST_F(AdminDialogs, TheLogShowsCaptionsAndOnlyTheReadersOwnEntriesToANonAdministrator)
{
    // Three entries are written oldest first, and the dialog is expected to list them newest
    // first.
    OperationLog log(scratch.db());
    log.write(QDateTime(QDate(2026, 12, 11), QTime(8, 30)), QStringLiteral("admin"), QStringLiteral("TFBaseDEditStore"), 0);
    log.write(QDateTime(QDate(2026, 12, 11), QTime(9, 15)), QStringLiteral("clerk"), QStringLiteral("TFBaseListGoods"), 3);
    // This class name is left out of the captions given below, so its caption cell comes out
    // empty.
    log.write(QDateTime(QDate(2026, 12, 12), QTime(8, 45)), QStringLiteral("clerk"), QStringLiteral("TFNoLongerThere"), 6);
    host.setFormCaptions({{QStringLiteral("TFBaseDEditStore"), QStringLiteral("仓库资料")}, {QStringLiteral("TFBaseListGoods"), QStringLiteral("货品资料")}});

    // Flattens the table into one string per row, with cells joined by '|', so a whole table
    // compares as a single list and an empty cell shows up as '||'.
    auto rows = [](QTableWidget *table) {
        QStringList lines;
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < table->columnCount(); ++c)
                cells << table->item(row, c)->text();
            lines << cells.join(u'|');
        }
        return lines;
    };
    {
        // The inner scope destroys the administrator's dialog before the host switches user. In
        // each row the action number has become a word in the third column.
        LogDialog dialog(host);
        dialog.show();
        EXPECT_EQ(rows(dialog.findChild<QTableWidget *>()),
                  QStringList({"2026-12-12 08:45:00|clerk|打印||TFNoLongerThere", "2026-12-11 09:15:00|clerk|保存|货品资料|TFBaseListGoods",
                               "2026-12-11 08:30:00|admin|打开|仓库资料|TFBaseDEditStore"}));
        keepPicture(&dialog, QStringLiteral("操作日志-管理员.png"));
    }
    // As the clerk, the dialog keeps only the rows whose user is the clerk, so the administrator's
    // entry drops out.
    host.setUser(*users.user(clerkId));
    LogDialog dialog(host);
    dialog.show();
    EXPECT_EQ(rows(dialog.findChild<QTableWidget *>()),
              QStringList({"2026-12-12 08:45:00|clerk|打印||TFNoLongerThere", "2026-12-11 09:15:00|clerk|保存|货品资料|TFBaseListGoods"}));
    keepPicture(&dialog, QStringLiteral("操作日志-普通用户.png"));
}

TEST_F(AdminDialogs, SettingsPreviewTheAmountFormatAndPickColoursInTheColourDialog)
{
    SettingsDialog dialog(host);
    dialog.show();
    auto *format = dialog.findChild<QComboBox *>(QStringLiteral("amountFormat"));
    auto *preview = dialog.findChild<QLabel *>(QStringLiteral("formatPreview"));
    // The combo box starts on the host's current amount format.
    EXPECT_EQ(format->currentText(), host.asDitFormat());
    // The preview shows four sample amounts, a large positive one, a fraction, a negative one and
    // zero, separated by full-width spaces.
    EXPECT_EQ(preview->text(), QStringLiteral("1,234,567.89　　0.95　　-56.70　　0.00"));
    format->setCurrentText(QStringLiteral("￥#.00;(￥#.00)"));
    // With this two-section format, negatives use the part after ';' and show parentheses instead
    // of a minus sign; the pattern has no comma, so no thousands separator appears.
    EXPECT_EQ(preview->text(), QStringLiteral("￥1234567.89　　￥0.95　　(￥56.70)　　￥0.00"));

    // The colour dialog opens on the colour held and the one picked there is kept.
    auto *colour = dialog.findChild<ColourButton *>(QStringLiteral("AlternateColor"));
    ASSERT_NE(colour, nullptr);
    QColor offered;
    // colour->click() opens the colour dialog modally and blocks. This zero-delay timer fires
    // inside that dialog's event loop, where it reads the offered colour, sets a new one and
    // accepts, which returns control to the click.
    QTimer::singleShot(0, &dialog, [&] {
        auto *picker = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        offered = picker->currentColor();
        picker->setCurrentColor(QColor(QStringLiteral("#ffe4b5")));
        keepPicture(picker, QStringLiteral("系统设置-颜色.png"));
        picker->accept();
    });
    colour->click();
    // The colour dialog opened on the colour the button held.
    EXPECT_EQ(offered, QColor(QStringLiteral("#f3f7fb")));
    // The button shows the picked colour as its #rrggbb name.
    EXPECT_EQ(colour->text(), QStringLiteral("#ffe4b5"));
    keepPicture(&dialog, QStringLiteral("系统设置.png"));

    // Save accepts the dialog and writes both settings: the format goes to the host, and the
    // colour goes to the options table, which is loaded fresh from the database to check it.
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(host.asDitFormat(), QStringLiteral("￥#.00;(￥#.00)"));
    EXPECT_EQ(AccOption::load(scratch.db()).value(QStringLiteral("AlternateColor")).toString(), QStringLiteral("#ffe4b5"));
}
