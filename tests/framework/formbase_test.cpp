/*
 * Tests behaviour shared by TFBaseCom forms: required-field checks, Enter navigation, printing
 * from stored report templates, grid sorting and Dit_Grid layouts, footer totals, command bars
 * with rights and keys, export, long commands, and the footer row's placement. SampleForm is an
 * account form over B_Bank, with a Dataset feeding a DBGrid that has a text footer and a sum
 * footer, plus four DBEdits, one of them inside a group box. The fixture adds rows, builds the
 * form with every right, shows it and makes it active. TestHost records boxes, system calls,
 * printed pages and opened documents, and each test reads its results there.
 */
#include "support/testdatabase.h"
#include "support/testhost.h"

#include "core/report/reportdocument.h"
#include "framework/commandbar.h"
#include "framework/dbgrid.h"
#include "framework/dbwidgets.h"
#include "framework/gridexport.h"
#include "framework/longcommand.h"
#include "framework/tfbasecom.h"
#include "host/viewtable.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QProgressDialog>
#include <QTest>
#include <QThread>
#include <QToolBar>
#include <QMenu>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pk;

namespace {

class SampleForm : public TFBaseCom
{
public:
    explicit SampleForm(Database &db)
        : banks(db)
    {
        setWindowTitle(QStringLiteral("帐户资料"));
        banks.setUpdateTable(QStringLiteral("B_Bank"));
        banks.open(QStringLiteral("SELECT * FROM B_Bank ORDER BY B_ID"));
        grid = new DBGrid(this);
        grid->setObjectName(QStringLiteral("db_Grid"));
        grid->setDataset(&banks);
        // The code column's footer carries fixed text and the balance column's footer a sum in
        // #0.00 format; the grid printing test finds both on the last page.
        grid->setColumns({{QStringLiteral("B_ID"), QStringLiteral("编号"), 60, true, {}, FooterKind::Text, QStringLiteral("合计")},
                          {QStringLiteral("B_Name"), QStringLiteral("名称"), 137},
                          {QStringLiteral("MoneySum"), QStringLiteral("余额"), 90, true, QStringLiteral("#0.00"), FooterKind::Sum}});
        // Printing reads from the same dataset and from the grid's model, so the report sees the
        // grid's rows and columns.
        setReportData(&banks, grid->datasetModel());
        code = new DBEdit(&banks, QStringLiteral("B_ID"), this);
        name = new DBEdit(&banks, QStringLiteral("B_Name"), this);
        address = new DBEdit(&banks, QStringLiteral("B_Addr"), this);
        panel = new QGroupBox(this);
        // The remark edit sits in the panel rather than directly on the form, which keeps it out
        // of CheckRequired's reach (see the first test).
        remark = new DBEdit(&banks, QStringLiteral("Remark"), panel);
        auto *layout = new QVBoxLayout(this);
        for (QWidget *w : {static_cast<QWidget *>(grid), static_cast<QWidget *>(code), static_cast<QWidget *>(name),
                           static_cast<QWidget *>(address), static_cast<QWidget *>(panel)})
            layout->addWidget(w);
        // The panel's layout must exist before the remark can be added to it on the next line.
        new QVBoxLayout(panel);
        panel->layout()->addWidget(remark);
    }

    Dataset banks;
    DBGrid *grid;
    DBEdit *code;
    DBEdit *name;
    DBEdit *address;
    QGroupBox *panel;
    DBEdit *remark;
};

class FormBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scratch database already holds row 001 with a zero balance, as the export and sort
        // tests show, so the table has three rows.
        db.execute(QStringLiteral("INSERT INTO B_Bank (B_ID, B_Name, MoneySum) VALUES ('002', '工商银行', 1000), ('003', '农业银行', 300.5)"));
        form = std::make_unique<SampleForm>(db);
        form->setRights(right::All);
        form->show();
        QApplication::setActiveWindow(form.get());
    }

    // Stores a report template under this form's class; isDefault marks the one that PrintReport
    // uses without asking.
    void storeTemplate(const QString &name, bool isDefault, const QByteArray &data)
    {
        db.execute(QStringLiteral("INSERT INTO B_Report (fm_Name, ReportName, isDefalut, ReportData) VALUES (?, ?, ?, ?)"),
                   {form->formClass(), name, isDefault, data});
    }

    // scratch is declared first, so the database outlives host and form, which are destroyed in
    // reverse order of declaration.
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    test::TestHost host{db};
    std::unique_ptr<SampleForm> form;
};

} // namespace

TEST_F(FormBaseTest, RequiredFieldsAreTheMarkedDirectChildren)
{
    // A new, empty row, so every field starts blank.
    form->banks.append();
    // Tag 999 marks a required control, and its tooltip starts the message text.
    form->name->setProperty("Tag", 999);
    form->name->setToolTip(QStringLiteral("名称"));
    form->remark->setProperty("Tag", 999); // inside a panel: not examined
    form->remark->setToolTip(QStringLiteral("备注"));
    // CheckRequired returns true when a field is missing, after showing one box; false means every
    // marked direct child is filled, and no box is added.
    EXPECT_TRUE(form->CheckRequired());
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_EQ(host.boxes.first().text, QStringLiteral("名称 内容不能为空！请检查！"));
    EXPECT_EQ(host.boxes.first().title, QStringLiteral("错误"));

    form->banks.setValue(u"B_Name", QStringLiteral("招商银行"));
    EXPECT_FALSE(form->CheckRequired());
    EXPECT_EQ(host.boxes.size(), 1);

    QLabel caption(QStringLiteral("编号"));
    // ZeroPad pads on the left to the given width: "7" at width 3 gives "007".
    EXPECT_EQ(TFBase::ZeroPad(3, QStringLiteral("7")), QStringLiteral("007"));
    form->code->clear();
    // CheckNotEmpty takes its caption from the label and uses a message of its own.
    EXPECT_TRUE(form->CheckNotEmpty(form->code, &caption));
    EXPECT_EQ(host.boxes.last().text, QStringLiteral("编号的值不能为空！"));
}

TEST_F(FormBaseTest, EnterMovesThroughTheDataControls)
{
    // Enter moves focus to the next data control; with Ctrl held, it moves to the previous one.
    auto enter = [](QWidget *w, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(w, Qt::Key_Return, modifiers); };
    form->code->setFocus();
    enter(form->code);
    EXPECT_EQ(QApplication::focusWidget(), form->name);
    enter(form->name, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->code) << "Ctrl+Enter goes back";

    form->code->setProperty("Tag", 887);
    enter(form->code);
    EXPECT_EQ(QApplication::focusWidget(), form->address) << "Tag 887 skips one control";

    // Tag 888 opens the second page of the form's page control.
    auto *pages = new QTabWidget(form.get());
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->addTab(new QWidget, QStringLiteral("一"));
    auto *second = new QWidget;
    second->setObjectName(QStringLiteral("TabSheet2"));
    pages->addTab(second, QStringLiteral("二"));
    form->layout()->addWidget(pages);
    form->address->setProperty("Tag", 888);
    form->address->setFocus();
    enter(form->address);
    EXPECT_EQ(pages->currentWidget(), second);
}

TEST_F(FormBaseTest, PrintingWithoutATemplateOpensTheDesigner)
{
    // No template is stored for the form, so PrintReport calls TFBasePrintModal with the form
    // class and prints nothing.
    form->PrintReport(true, 0);
    ASSERT_EQ(host.systemCalls.size(), 1);
    EXPECT_EQ(host.systemCalls.first().module, QStringLiteral("TFBasePrintModal"));
    EXPECT_EQ(host.systemCalls.first().param, form->formClass());
    EXPECT_TRUE(host.printed.isEmpty());
}

TEST_F(FormBaseTest, PrintingUsesTheDefaultTemplateOrTheChooser)
{
    report::ReportTemplate other;
    other.header << report::TextLine{QStringLiteral("另一个")};
    report::ReportTemplate standard;
    standard.header << report::TextLine{QStringLiteral("[CompanyName]")} << report::TextLine{QStringLiteral("[ReportTitle]")};
    standard.fields << report::TextLine{QStringLiteral("当前：[B_Name]")};
    standard.columns << report::Column{QStringLiteral("B_ID"), QStringLiteral("编号"), 20}
                     << report::Column{QStringLiteral("MoneySum"), QStringLiteral("余额"), 30, true, report::Total::Sum};
    // The total of MoneySum over all three rows is 0 + 1000 + 300.5 = 1300.50, which the summary
    // line also shows in written form.
    standard.summary << report::TextLine{QStringLiteral("大写：[MONEYTOCASE([SUM(MoneySum)])]")};
    standard.footer << report::TextLine{QStringLiteral("第[Page]页 共[Pages]页")};
    // Two templates are stored, so the one marked as default has to be chosen over the other.
    storeTemplate(QStringLiteral("其他"), false, other.toBlob());
    storeTemplate(QStringLiteral("标准"), true, standard.toBlob());
    AccOption option = host.accOption();
    option.setValue(QStringLiteral("CompanyName"), QStringLiteral("阳光便利"));
    // With preview turned off, the printed record's preview flag is false.
    option.setValue(QStringLiteral("PreviewBeforePrint"), false);
    host.setAccOption(option);
    // Row 002 becomes current, so [B_Name] is filled with its name.
    form->banks.locate(u"B_ID", QStringLiteral("002"));

    form->PrintReport(true, 0);
    ASSERT_EQ(host.printed.size(), 1);
    EXPECT_FALSE(host.printed.first().preview);
    const QStringList page = host.printed.first().pages.first();
    // The expected texts are the company name from AccOption, the window title for [ReportTitle],
    // the current row's name, the total and its written form, and page 1 of 1.
    for (const char16_t *expected : {u"阳光便利", u"帐户资料", u"当前：工商银行", u"1300.50", u"大写：壹仟叁佰元伍角", u"第1页 共1页"})
        EXPECT_TRUE(page.contains(QString::fromUtf16(expected))) << QString::fromUtf16(expected).toStdString() << " not in "
                                                                 << page.join(u'|').toStdString();
    EXPECT_TRUE(host.systemCalls.isEmpty());

    // A false first argument with any tag other than 999 opens the TFBasePrintList chooser instead
    // of printing.
    form->PrintReport(false, 3);
    ASSERT_EQ(host.systemCalls.size(), 1);
    EXPECT_EQ(host.systemCalls.first().module, QStringLiteral("TFBasePrintList"));
    EXPECT_EQ(host.printed.size(), 1) << "the chooser prints, not the form";

    form->PrintReport(false, 999);
    EXPECT_EQ(host.printed.size(), 2) << "a menu item tagged 999 prints the default at once";
}

TEST_F(FormBaseTest, BrokenTemplatesAndFailingFunctionsAreReported)
{
    // A default blob that is not a template gives a box starting with the unusable-template
    // message, and nothing is printed.
    storeTemplate(QStringLiteral("坏"), true, QByteArray("not a template"));
    form->PrintReport(true, 0);
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_TRUE(host.boxes.first().text.startsWith(QStringLiteral("报表模板不能使用")));
    EXPECT_TRUE(host.printed.isEmpty());

    // Removing the broken row leaves the failing template as the only default.
    db.execute(QStringLiteral("DELETE FROM B_Report"));
    report::ReportTemplate failing;
    // MoneyToCase given non-numeric text fails, and the failure gets its own message and title
    // rather than the broken-template one.
    failing.summary << report::TextLine{QStringLiteral("[MoneyToCase('abc')]")};
    storeTemplate(QStringLiteral("函数"), true, failing.toBlob());
    form->PrintReport(true, 0);
    EXPECT_EQ(host.boxes.last().text, QStringLiteral("导入自定义函数错误！！"));
    EXPECT_EQ(host.boxes.last().title, QStringLiteral("错误"));
    EXPECT_TRUE(host.printed.isEmpty());
}

TEST_F(FormBaseTest, GridListsPrintFittedWithTheirFooters)
{
    // 120 more rows, 10 to 129, so the list runs to at least three pages.
    for (int i = 10; i < 130; ++i)
        db.execute(QStringLiteral("INSERT INTO B_Bank (B_ID, B_Name, MoneySum) VALUES (?, ?, ?)"),
                   {QString::number(i), QStringLiteral("第%1号帐户").arg(i), i});
    form->banks.requery();
    host.openPrint(form.get(), form->grid, 0, form->tag(), true);
    ASSERT_EQ(host.printed.size(), 1);
    // The grid is laid out again here only to learn the page count that the page-number texts must
    // show.
    const report::ReportDocument document = report::layoutGrid(tableFromView(*form->grid), form->windowTitle(), host.now());
    EXPECT_GE(document.pageCount(), 3);
    const QStringList first = host.printed.first().pages.first();
    EXPECT_EQ(first.first(), QStringLiteral("帐户资料"));
    EXPECT_TRUE(first.contains(QStringLiteral("打印日期:2026年12月12日")));
    EXPECT_TRUE(first.contains(QStringLiteral("共%1页 第1页").arg(document.pageCount())));
    const QStringList last = host.printed.first().pages.last();
    EXPECT_TRUE(last.contains(QStringLiteral("合计")));
    // 10 + ... + 129 is 120 × 139 / 2 = 8340; adding 1300.50 from the other rows gives 9640.50.
    EXPECT_TRUE(last.contains(QStringLiteral("9640.50"))) << "the footer sum: 0 + 1000 + 300.5 + (10 + ... + 129)";
    EXPECT_TRUE(last.contains(QStringLiteral("共%1页 第%1页").arg(document.pageCount())));
}

TEST_F(FormBaseTest, TitlesSortUpThenDownAndLayoutsComeFromDitGrid)
{
    DBGrid *grid = form->grid;
    auto names = [&] {
        QStringList ids;
        for (int r = 0; r < form->banks.rowCount(); ++r)
            ids << form->banks.valueAt(r, form->banks.fieldIndex(u"B_ID")).toString();
        return ids;
    };
    // Section 2 is the balance column: the first click sorts ascending, the second descending, and
    // the third ascending again.
    Q_EMIT grid->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(form->banks.sort(), QStringLiteral("MoneySum"));
    Q_EMIT grid->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(form->banks.sort(), QStringLiteral("MoneySum DESC"));
    // Descending by balance gives 002 (1000), then 003 (300.5), then 001 (0).
    EXPECT_EQ(names(), (QStringList{"002", "003", "001"}));
    Q_EMIT grid->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(form->banks.sort(), QStringLiteral("MoneySum"));
    // The sort is cleared so that the layout checks below see rows in B_ID order.
    form->banks.setSort(QString());

    // GridOrder sets each column's place, with 0 meaning none. isShow1 0 hides B_ID, a non-empty
    // UserTitle replaces the title, and isMoney gives MoneySum the money format.
    db.execute(QStringLiteral("INSERT INTO Dit_Grid (TableName, FileName, FileTitle, UserTitle, GridWidth1, ShowOrder, GridOrder, isShow1, "
                              "MoneyBit, isMoney) VALUES "
                              "('banks', 'B_Name', '名称', '帐户名', 150, 1, 2, 1, 0, 0), "
                              "('banks', 'MoneySum', '余额', '', 4, 2, 1, 1, 0, 1), "
                              "('banks', 'B_ID', '编号', '', 70, 3, 0, 0, 0, 0)"));
    grid->horizontalHeader()->setStretchLastSection(false); // widths as the layout gives them
    // The last argument lists masked fields; none are masked here.
    grid->applyLayout(QStringLiteral("banks"), QStringLiteral("#,##0.00"), {});
    const DatasetModel *model = grid->datasetModel();
    EXPECT_TRUE(grid->isColumnHidden(model->columnOfField(u"B_ID")));
    // Places count from 1: the placed columns lead, the one without a place follows them.
    EXPECT_EQ(grid->horizontalHeader()->visualIndex(model->columnOfField(u"MoneySum")), 0);
    EXPECT_EQ(grid->horizontalHeader()->visualIndex(model->columnOfField(u"B_ID")), 2);
    EXPECT_EQ(model->headerData(model->columnOfField(u"B_Name"), Qt::Horizontal).toString(), QStringLiteral("帐户名"));
    EXPECT_EQ(grid->columnWidth(model->columnOfField(u"B_Name")), 150);
    EXPECT_EQ(grid->columnWidth(model->columnOfField(u"MoneySum")), 90) << "a width of 5 or less is not applied";
    // Row 1 is 002 in B_ID order, shown with the money format.
    EXPECT_EQ(model->displayText(1, model->columnOfField(u"MoneySum")), QStringLiteral("￥1000.00"));

    grid->applyLayout(QStringLiteral("banks"), QStringLiteral("#,##0.00"), {QStringLiteral("MoneySum")});
    // A masked field shows stars in place of its value.
    EXPECT_EQ(model->displayText(0, model->columnOfField(u"MoneySum")), QStringLiteral("*******"));

    // The places of the layout, then the user's own order kept from one opening to the next.
    QHeaderView *header = grid->horizontalHeader();
    auto visibleOrder = [&] {
        QStringList fields;
        for (int visual = 0; visual < header->count(); ++visual) {
            if (!grid->isColumnHidden(header->logicalIndex(visual)))
                fields << model->column(header->logicalIndex(visual)).field;
        }
        return fields;
    };
    EXPECT_EQ(visibleOrder(), (QStringList{"MoneySum", "B_Name"}));
    // The user moves B_Name to the front and widens it; saveLayout writes the width and order back
    // to Dit_Grid, so the next applyLayout restores them.
    header->moveSection(header->visualIndex(model->columnOfField(u"B_Name")), 0);
    grid->setColumnWidth(model->columnOfField(u"B_Name"), 123);
    grid->saveLayout(QStringLiteral("banks"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT GridWidth1 FROM Dit_Grid WHERE TableName = 'banks' AND FileName = 'B_Name'")).toInt(), 123);
    grid->applyLayout(QStringLiteral("banks"), QStringLiteral("#,##0.00"), {});
    EXPECT_EQ(visibleOrder(), (QStringList{"B_Name", "MoneySum"}));
}

TEST_F(FormBaseTest, LayoutsTotalTheirMarkedColumnsUnderAHeadingButNeverAMaskedOne)
{
    // isSum 1 on MoneySum asks for a sum footer; B_ID is hidden by isShow1 0.
    db.execute(QStringLiteral("INSERT INTO Dit_Grid (TableName, FileName, FileTitle, ShowOrder, GridOrder, isShow1, isMoney, isSum) VALUES "
                              "('totals', 'B_ID', '编号', 1, 1, 0, 0, 0), "
                              "('totals', 'B_Name', '名称', 2, 2, 1, 0, 0), "
                              "('totals', 'MoneySum', '余额', 3, 3, 1, 1, 1)"));
    struct Case
    {
        QSet<QString> masked;
        QString heading;
        QString total;
    };
    // The heading goes to the first column shown (the code column is hidden here).
    for (const Case &c : {Case{{}, QStringLiteral("合计"), QStringLiteral("￥1300.50")}, Case{{QStringLiteral("MoneySum")}, QString(), QString()}}) {
        DBGrid grid;
        grid.setDataset(&form->banks);
        grid.applyLayout(QStringLiteral("totals"), QStringLiteral("#0.00"), c.masked);
        const DatasetModel *model = grid.datasetModel();
        // With MoneySum masked, neither the heading nor the total appears, so a masked value
        // cannot be read through its footer.
        EXPECT_EQ(model->footerText(model->columnOfField(u"B_Name")), c.heading);
        EXPECT_EQ(model->footerText(model->columnOfField(u"B_ID")), QString());
        EXPECT_EQ(model->footerText(model->columnOfField(u"MoneySum")), c.total);
    }
}

TEST_F(FormBaseTest, ACommandShowsItsKeyOnButtonAndMenuAndTheKeyRunsIt)
{
    auto *layout = qobject_cast<QVBoxLayout *>(form->layout());
    ASSERT_TRUE(layout);
    CommandBar commands = CommandBar::atTop(form.get(), layout);
    int saves = 0;
    const CommandBar::Command save =
        commands.add({QStringLiteral("保存"), QString(), QStringLiteral("保存"), QStringLiteral("Save"), right::Save, commandkey::Save}, [&saves] { ++saves; });
    const CommandBar::Command add = commands.add(
        {QStringLiteral("新增(&F2)"), QString(), QStringLiteral("新增      F2"), QStringLiteral("New"), 0, commandkey::New}, [] {});
    EXPECT_EQ(save.tool->text(), QStringLiteral("保存(&F4)"));
    EXPECT_EQ(save.item->text(), QStringLiteral("保存\tF4"));
    EXPECT_EQ(add.tool->text(), QStringLiteral("新增(&F2)")) << "a caption naming its key keeps it";
    EXPECT_EQ(add.item->text(), QStringLiteral("新增      F2"));
    // atTop puts the tool bar first in the form's layout, above the grid.
    EXPECT_EQ(layout->itemAt(0)->widget(), commands.toolBar());

    // F4 runs the save command while focus is in an edit; without the Save right, the same key
    // shows the no-right box instead.
    QTest::keyClick(form->name, Qt::Key_F4);
    EXPECT_EQ(saves, 1);
    form->setRights(right::All & ~right::Save);
    QTest::keyClick(form->name, Qt::Key_F4);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(host.boxes.last().text, QStringLiteral("您没有此项操作的权限！"));
}

TEST_F(FormBaseTest, NewColumnsKeepTheGridOnTheCurrentRow)
{
    DBGrid *grid = form->grid;
    form->banks.setCurrentRow(2);
    // Setting the model's columns again rebuilds them; the grid's current index and the dataset's
    // row must both still be 2 after the focus events run.
    grid->datasetModel()->setColumns(grid->datasetModel()->columns());
    EXPECT_EQ(grid->currentIndex().row(), 2);
    grid->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form->banks.currentRow(), 2);
}

TEST_F(FormBaseTest, ExportWritesTheChosenKindAndOpensIt)
{
    QTemporaryDir dir;
    // The queued choice is a path without a suffix and kind 2, which writes a .txt file.
    host.files.enqueue(FileChoice{dir.filePath(QStringLiteral("帐户")), 2});
    exportGrid(form.get(), form->grid);
    const QString written = dir.filePath(QStringLiteral("帐户.txt"));
    ASSERT_TRUE(QFile::exists(written));
    EXPECT_EQ(host.openedDocuments, QStringList{written});
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Three marker bytes come before the text, which is tab-separated with CRLF line ends and
    // balances in #0.00 format.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)),
              QStringLiteral("编号\t名称\t余额\r\n001\t现金\t0.00\r\n002\t工商银行\t1000.00\r\n003\t农业银行\t300.50\r\n"));

    // A path in a folder that does not exist gives a cannot-create box, and no further document is
    // opened.
    host.files.enqueue(FileChoice{dir.filePath(QStringLiteral("missing/folder/x.xls")), 1});
    exportGrid(form.get(), form->grid);
    EXPECT_TRUE(host.boxes.last().text.startsWith(QStringLiteral("无法创建文件")));
    EXPECT_EQ(host.openedDocuments.size(), 1);
}

TEST_F(FormBaseTest, CommandsRunOnlyWithTheirRightAndAlwaysDoSomething)
{
    QToolBar toolBar;
    QMenu menu;
    // A CommandBar over a tool bar and menu of the test's own, not placed in the form's layout.
    CommandBar commands(form.get(), &toolBar, &menu);
    int runs = 0;
    const CommandBar::Command exportCommand = commands.add({QStringLiteral("导出"), QString(), QStringLiteral("导出"), QStringLiteral("Export"), right::Export},
                                                           [&runs] { ++runs; });
    // Without Export, both the button and the menu item show the no-right box and neither runs the
    // action: two boxes and zero runs.
    form->setRights(right::All & ~right::Export);
    exportCommand.tool->trigger();
    exportCommand.item->trigger();
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(host.boxes.size(), 2);
    EXPECT_EQ(host.boxes.last().text, QStringLiteral("您没有此项操作的权限！"));
    form->setRights(right::All);
    exportCommand.tool->trigger();
    EXPECT_EQ(runs, 1);
    // A button wired to nothing would end the program when clicked: it cannot be made.
    EXPECT_THROW(commands.add({QStringLiteral("报表"), QString(), QString(), QStringLiteral("Report")}, {}), std::logic_error);
}

TEST_F(FormBaseTest, ALongCommandKeepsItsFormAndLeavesNoWindowBehind)
{
    form->show();
    // The user closes the form while the work runs: the form stays until the work ends.
    LongCommand::run(form.get(), QStringLiteral("请稍候"), 0, [this](LongCommand::Progress &) {
        // A queued connection posts the close to the form's thread rather than calling it from the
        // work.
        QMetaObject::invokeMethod(form.get(), [this] { form->close(); }, Qt::QueuedConnection);
        QThread::msleep(300);
    });
    EXPECT_TRUE(form->isVisible());
    // No progress dialog is left as a child of the form.
    EXPECT_TRUE(form->findChildren<QProgressDialog *>().isEmpty());
    // A failure of the work comes back to the command, after the waiting window is gone.
    EXPECT_THROW(LongCommand::run(form.get(), QStringLiteral("请稍候"), 10,
                                  [](LongCommand::Progress &) { throw DbError(DbErrorKind::Other, StatementKind::Other, QStringLiteral("失败")); }),
                 DbError);
    EXPECT_TRUE(form->findChildren<QProgressDialog *>().isEmpty());
    form->close();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(FormBaseTest, FooterRowStaysVisibleUnderTheRows)
{
    // 80 extra rows, so that the list is long enough to scroll to its end below.
    for (int i = 10; i < 90; ++i)
        db.execute(QStringLiteral("INSERT INTO B_Bank (B_ID, B_Name) VALUES (?, ?)"), {QString::number(i), QStringLiteral("网点%1").arg(i)});
    form->banks.requery();
    form->resize(600, 400);
    QApplication::processEvents();
    DBGrid *grid = form->grid;
    QWidget *footer = nullptr;
    // The footer is taken as a visible direct child of the grid whose top lies at or below the
    // viewport's bottom.
    for (QWidget *child : grid->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && child->y() >= grid->viewport()->geometry().bottom())
            footer = child;
    }
    ASSERT_NE(footer, nullptr) << "no footer row below the rows";
    EXPECT_LE(footer->geometry().bottom(), grid->height() - 1) << "the footer row is cut off";
    EXPECT_GT(footer->height(), 10);

    // Scrolled to the end, the last row is above the footer, not under it.
    grid->scrollToBottom();
    QApplication::processEvents();
    const QRect last = grid->visualRect(grid->model()->index(grid->model()->rowCount() - 1, 0));
    EXPECT_TRUE(last.isValid());
    // The last row's bottom must lie within the viewport's height, so the footer row does not
    // cover it.
    EXPECT_LE(last.bottom(), grid->viewport()->height());
}
