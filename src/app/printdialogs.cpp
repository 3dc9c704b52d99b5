/*
 * Provides three dialogs behind a form's printing: a designer that edits report templates beside a
 * live preview, a chooser that previews or prints a stored template, and an editor for the
 * Dit_Grid rows that set a list's columns. The report dialogs take the form's data, title,
 * variables and template file from pk::report::activeReport(), but only when its formClass matches
 * their own; otherwise they fall back to no rows, the class name and the database store. The
 * designer spreads a template across widgets: showTemplate fills them and refreshes the preview,
 * and editedTemplate reads them back.
 */
#include "printdialogs.h"

#include "core/dataset.h"
#include "core/document.h"
#include "core/dberror.h"
#include "core/datasetmodel.h"
#include "core/report/reportdocument.h"
#include "core/report/reportsource.h"
#include "host/hostservices.h"
#include "host/reportcontext.h"
#include "host/reportstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using pk::report::Column;
using pk::report::TextLine;
using pk::report::Total;

// The data of the form that opened the dialog, or no rows.
const pk::report::ReportSource &activeSource(const QString &formClass)
{
    // A single empty source shared by every call lets the function return a reference in both
    // cases. The active source is used only when it exists and belongs to this form.
    static const pk::report::DatasetReportSource none(nullptr);
    const pk::report::ActiveReport &active = pk::report::activeReport();
    return active.source && active.formClass == formClass ? *active.source : none;
}

QString activeTitle(const QString &formClass)
{
    const pk::report::ActiveReport &active = pk::report::activeReport();
    // The title of another form is never used; the dialog then shows the class name.
    return active.formClass == formClass ? active.title : formClass;
}

// The template file the form prints with, or empty when it prints with its templates of B_Report.
QString activeTemplateFile(const QString &formClass)
{
    const pk::report::ActiveReport &active = pk::report::activeReport();
    return active.formClass == formClass ? active.templateFile : QString();
}

// What the preview knows: the company's variables and the form's own.
pk::report::ReportContext previewContext(pk::HostServices &host, const QString &formClass)
{
    pk::report::ReportContext context = pk::standardReportContext(host, activeTitle(formClass));
    const pk::report::ActiveReport &active = pk::report::activeReport();
    // The form's own variables are added to the standard context only when the active report
    // belongs to this form.
    if (active.formClass == formClass)
        context.variables.insert(active.variables);
    return context;
}

// Lines of text (title block, record lines, summary, footer) in an editable table.
QTableWidget *lineTable()
{
    // Four columns: text, point size as a spin box widget, bold as a tick item, and alignment as a
    // combo widget. linesOf reads them back by these same column indices.
    auto *table = new QTableWidget(0, 4);
    table->setHorizontalHeaderLabels({QStringLiteral("内容"), QStringLiteral("字号"), QStringLiteral("粗体"), QStringLiteral("对齐")});
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->setColumnWidth(1, 70);
    table->setColumnWidth(2, 44);
    table->setColumnWidth(3, 64);
    table->verticalHeader()->hide();
    return table;
}

// A cell that is only a tick box.
QTableWidgetItem *checkItem(bool checked)
{
    auto *item = new QTableWidgetItem;
    // Without ItemIsEditable or ItemIsSelectable the cell can only be ticked; readers use its
    // checkState.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

void addLine(QTableWidget *table, const TextLine &line)
{
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, new QTableWidgetItem(line.text));
    auto *size = new QDoubleSpinBox;
    // The spin box clamps sizes outside 6 to 36, so a stored 40-point line is saved back as 36.
    size->setRange(6, 36);
    size->setValue(line.pointSize);
    table->setCellWidget(row, 1, size);
    table->setItem(row, 2, checkItem(line.bold));
    auto *align = new QComboBox;
    align->addItems({QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右")});
    // HCenter is tested before Right. An alignment with neither bit, such as AlignLeft, maps to
    // index 0.
    align->setCurrentIndex(line.align & Qt::AlignHCenter ? 1 : line.align & Qt::AlignRight ? 2 : 0);
    table->setCellWidget(row, 3, align);
}

QList<TextLine> linesOf(const QTableWidget *table)
{
    QList<TextLine> lines;
    for (int r = 0; r < table->rowCount(); ++r) {
        // Every row must have been built by addLine, which puts the combo in column 3 and the spin
        // box in column 1.
        const int align = static_cast<QComboBox *>(table->cellWidget(r, 3))->currentIndex();
        // The mapping back is the inverse of addLine's: index 1 gives AlignHCenter, 2 gives
        // AlignRight, and any other index gives AlignLeft.
        lines << TextLine{table->item(r, 0) ? table->item(r, 0)->text() : QString(),
                          static_cast<QDoubleSpinBox *>(table->cellWidget(r, 1))->value(), table->item(r, 2)->checkState() == Qt::Checked,
                          align == 1 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft};
    }
    return lines;
}

QWidget *withButtons(QTableWidget *table, const std::function<void()> &add)
{
    auto *page = new QWidget;
    auto *addButton = new QPushButton(QStringLiteral("增加一行"));
    auto *removeButton = new QPushButton(QStringLiteral("删除一行"));
    // The table is the connection's context, so the add action stops firing once the table is
    // destroyed.
    QObject::connect(addButton, &QPushButton::clicked, table, add);
    // Removes only the current row. With no current row (-1), nothing happens.
    QObject::connect(removeButton, &QPushButton::clicked, table, [table] {
        if (table->currentRow() >= 0)
            table->removeRow(table->currentRow());
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(table);
    layout->addLayout(buttons);
    return page;
}

void printTo(QPrinter *printer, const pk::report::ReportDocument &document)
{
    // Orientation comes from the laid-out document and is set before painting begins.
    printer->setPageOrientation(document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter(printer);
    for (int page = 0; page < document.pageCount(); ++page) {
        // newPage is called only between pages, so an n-page document produces n sheets with no
        // trailing blank.
        if (page > 0)
            printer->newPage();
        // paintPage is given the whole paper rectangle in device pixels; any margins come from the
        // document's own layout.
        document.paintPage(painter, page, printer->paperRect(QPrinter::DevicePixel));
    }
}

} // namespace

ReportDesignerDialog::ReportDesignerDialog(pk::HostServices &host, const QString &formClass, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
    , m_formClass(formClass)
    , m_printer(std::make_unique<QPrinter>(QPrinter::ScreenResolution))
{
    setObjectName(QStringLiteral("TFBasePrintModal"));
    setWindowTitle(QStringLiteral("报表模板设计 - %1").arg(activeTitle(formClass)));
    resize(1100, 720);

    m_list = new QListWidget;
    auto *create = new QPushButton(QStringLiteral("新建"));
    auto *remove = new QPushButton(QStringLiteral("删除"));
    auto *makeDefault = new QPushButton(QStringLiteral("设为默认"));
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("报表模板")));
    left->addWidget(m_list);
    left->addWidget(create);
    left->addWidget(makeDefault);
    left->addWidget(remove);

    m_name = new QLineEdit;
    m_landscape = new QCheckBox(QStringLiteral("横向打印"));
    m_margin = new QDoubleSpinBox;
    // The margin is limited to 2 to 50 mm; a stored value outside that range is clamped when
    // shown.
    m_margin->setRange(2, 50);
    m_margin->setSuffix(QStringLiteral(" 毫米"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("名称："), m_name);
    form->addRow(QStringLiteral("页边距："), m_margin);
    form->addRow(QString(), m_landscape);

    m_header = lineTable();
    m_fields = lineTable();
    m_summary = lineTable();
    m_footer = lineTable();
    m_columns = new QTableWidget(0, 5);
    m_columns->setHorizontalHeaderLabels(
        {QStringLiteral("字段"), QStringLiteral("标题"), QStringLiteral("宽度(毫米)"), QStringLiteral("右对齐"), QStringLiteral("合计")});
    m_columns->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_columns->verticalHeader()->hide();
    auto *tabs = new QTabWidget;
    // Each text tab's add button appends a blank TextLine to its own table.
    tabs->addTab(withButtons(m_header, [this] { addLine(m_header, {}); }), QStringLiteral("标题"));
    tabs->addTab(withButtons(m_fields, [this] { addLine(m_fields, {}); }), QStringLiteral("当前记录"));
    // Columns are added another way: the whole template is rebuilt with one default Column
    // appended and shown again. The new row therefore gets its combo, spin box and tick cells from
    // showTemplate, and the preview refreshes too.
    tabs->addTab(withButtons(m_columns, [this] {
                     ReportDesignerDialog::showTemplate([this] {
                         pk::report::ReportTemplate t = editedTemplate();
                         t.columns << Column{};
                         return t;
                     }());
                 }),
                 QStringLiteral("明细列"));
    tabs->addTab(withButtons(m_summary, [this] { addLine(m_summary, {}); }), QStringLiteral("汇总"));
    tabs->addTab(withButtons(m_footer, [this] { addLine(m_footer, {}); }), QStringLiteral("页脚"));
    auto *help = new QLabel(QStringLiteral("可用内容：[CompanyName] [CompanyAddr] [CompanyTel] [CompanyFax] [PrintBillRemark] "
                                           "[ReportTitle] [Date] [LongDate] [Page] [Pages]，当前记录的字段如 [编号字段名]，"
                                           "函数 [SUM(字段)] [COUNT()] [MoneyToCase([SUM(字段)])]"));
    // The form's own variables are appended to the help only when the active report belongs to
    // this form and has any. They are sorted by name, so variables B and A add [A] [B].
    if (const pk::report::ActiveReport &active = pk::report::activeReport(); active.formClass == formClass && !active.variables.isEmpty()) {
        QStringList names = active.variables.keys();
        names.sort();
        help->setText(help->text() + QStringLiteral("，本窗口的变量 [%1]").arg(names.join(QStringLiteral("] ["))));
    }
    help->setWordWrap(true);

    auto *refresh = new QPushButton(QStringLiteral("刷新预览"));
    auto *save = new QPushButton(QStringLiteral("保存"));
    auto *close = new QPushButton(QStringLiteral("关闭"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(refresh);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);

    auto *editor = new QWidget;
    auto *editorLayout = new QVBoxLayout(editor);
    editorLayout->addLayout(form);
    editorLayout->addWidget(tabs, 1);
    editorLayout->addWidget(help);
    editorLayout->addLayout(buttons);

    // A4 at full page makes the preview's coordinates cover the whole sheet, matching printTo's
    // use of paperRect.
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setFullPage(true);
    m_preview = new QPrintPreviewWidget(m_printer.get());
    // Every updatePreview emits paintRequested, so each repaint lays out the report afresh from
    // the current widgets. A ReportError is drawn as its message in the middle of the page rather
    // than propagating out of the slot.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        try {
            printTo(printer, pk::report::layoutReport(editedTemplate(), activeSource(m_formClass), previewContext(m_host, m_formClass)));
        } catch (const pk::report::ReportError &e) {
            QPainter painter(printer);
            painter.drawText(printer->pageRect(QPrinter::DevicePixel), Qt::AlignCenter, e.message());
        }
    });

    auto *splitter = new QSplitter;
    auto *leftWidget = new QWidget;
    leftWidget->setLayout(left);
    splitter->addWidget(leftWidget);
    splitter->addWidget(editor);
    splitter->addWidget(m_preview);
    // Starting widths for the template list, the editor and the preview.
    splitter->setSizes({170, 520, 410});
    m_preview->fitToWidth();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // Selecting a row reloads that template from the store by its id; row -1, set by loadList
    // before it reselects, is ignored. A blob that cannot be parsed is reported, and a standard
    // template built from the form's data, under the entry's name, is shown instead.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        // m_currentId is what save, remove and set-default act on.
        m_currentId = m_list->item(row)->data(Qt::UserRole).toInt();
        for (const pk::ReportStore::Entry &entry : pk::ReportStore(m_host.DBCon()).templates(m_formClass)) {
            if (entry.id != m_currentId)
                continue;
            QString error;
            const auto report = pk::report::ReportTemplate::fromBlob(entry.data, &error);
            if (!report)
                m_host.showMessage(QStringLiteral("报表模板不能使用：%1").arg(error), QStringLiteral("错误"), pk::MessageIcon::Warning, this);
            showTemplate(report.value_or(pk::report::ReportTemplate::standard(activeSource(m_formClass), entry.name)));
        }
    });
    connect(create, &QPushButton::clicked, this, [this] {
        pk::ReportStore store(m_host.DBCon());
        // The default name counts existing templates: with two already stored, the new name ends
        // in 3.
        const QString name = QStringLiteral("报表%1").arg(store.templates(m_formClass).size() + 1);
        // The entry is passed with id 0 and not as default, and loadList then selects the id that
        // save returns.
        const int id = store.save(m_formClass, {0, name, false, pk::report::ReportTemplate::standard(activeSource(m_formClass), name).toBlob()});
        loadList(id);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // Nothing is removed unless a template is selected and the user answers yes.
        if (m_currentId == 0 || !m_host.askYesNo(QStringLiteral("删除此报表模板吗？"), QStringLiteral("警告"), pk::MessageIcon::Warning, this))
            return;
        pk::ReportStore(m_host.DBCon()).remove(m_currentId);
        m_currentId = 0;
        // No entry has id 0, so loadList selects the first remaining row. With none left,
        // m_currentId stays 0 and save does nothing.
        loadList(0);
    });
    connect(makeDefault, &QPushButton::clicked, this, [this] {
        if (m_currentId != 0) {
            // The list is reloaded so the default marker moves to this entry, which stays
            // selected.
            pk::ReportStore(m_host.DBCon()).setDefault(m_formClass, m_currentId);
            loadList(m_currentId);
        }
    });
    connect(refresh, &QPushButton::clicked, this, &ReportDesignerDialog::refreshPreview);
    connect(save, &QPushButton::clicked, this, &ReportDesignerDialog::save);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // A non-empty file name means the form prints from that file, and save writes there instead of
    // to the store.
    m_file = activeTemplateFile(formClass);
    if (!m_file.isEmpty()) {
        // One template, in its file: nothing to choose, make or delete.
        leftWidget->hide();
        QString error;
        // A file that cannot be read is reported, and a standard template named after the file's
        // base name is shown instead.
        const auto report = pk::report::ReportTemplate::fromFile(m_file, &error);
        if (!report)
            m_host.showMessage(QStringLiteral("报表模板不能使用：%1").arg(error), QStringLiteral("错误"), pk::MessageIcon::Warning, this);
        showTemplate(report.value_or(pk::report::ReportTemplate::standard(activeSource(m_formClass), QFileInfo(m_file).baseName())));
    } else if (pk::ReportStore(m_host.DBCon()).templates(m_formClass).isEmpty()) {
        // The click runs the create handler at once, which stores a standard template built from
        // the form's data and selects it.
        create->click(); // the first template of a form starts from its data
    } else {
        // loadList(0) selects the first stored template, which loads it into the editor.
        loadList(0);
    }
}

ReportDesignerDialog::~ReportDesignerDialog() = default;

// The list is rebuilt with signals blocked so that clearing and refilling do not fire
// currentRowChanged for each row. The row is then set to -1 and to the chosen row, so
// currentRowChanged fires even when the row number is unchanged and the template is reloaded. A
// selectId that is not found selects row 0.
void ReportDesignerDialog::loadList(int selectId)
{
    int select = 0;
    {
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        for (const pk::ReportStore::Entry &entry : pk::ReportStore(m_host.DBCon()).templates(m_formClass)) {
            // The default template gets a suffix. Its id is kept under Qt::UserRole for the
            // selection handler.
            auto *item = new QListWidgetItem(entry.isDefault ? entry.name + QStringLiteral("（默认）") : entry.name, m_list);
            item->setData(Qt::UserRole, entry.id);
            if (entry.id == selectId)
                select = m_list->count() - 1;
        }
    }
    if (m_list->count() > 0) {
        m_list->setCurrentRow(-1);
        m_list->setCurrentRow(select);
    }
}

void ReportDesignerDialog::showTemplate(const pk::report::ReportTemplate &report)
{
    // Labels are not edited here, so they are kept aside for editedTemplate to put back.
    m_labels = report.labels;
    m_name->setText(report.name);
    m_landscape->setChecked(report.landscape);
    m_margin->setValue(report.marginMm);
    // The four text tables are rebuilt the same way: clear the rows, then call addLine once per
    // stored line.
    for (auto [table, lines] : {std::pair{m_header, &report.header}, std::pair{m_fields, &report.fields},
                                std::pair{m_summary, &report.summary}, std::pair{m_footer, &report.footer}}) {
        table->setRowCount(0);
        for (const TextLine &line : *lines)
            addLine(table, line);
    }
    // Field choices come from the form's current data. The combo is editable, so a field that is
    // not in that list, or any field when there are no rows, can still be typed.
    const QStringList fields = activeSource(m_formClass).fieldNames();
    m_columns->setRowCount(0);
    for (const Column &c : report.columns) {
        const int row = m_columns->rowCount();
        m_columns->insertRow(row);
        auto *field = new QComboBox;
        field->setEditable(true);
        field->addItems(fields);
        field->setEditText(c.field);
        m_columns->setCellWidget(row, 0, field);
        m_columns->setItem(row, 1, new QTableWidgetItem(c.caption));
        auto *width = new QDoubleSpinBox;
        width->setRange(3, 400);
        width->setValue(c.widthMm);
        m_columns->setCellWidget(row, 2, width);
        m_columns->setItem(row, 3, checkItem(c.alignRight));
        auto *total = new QComboBox;
        total->addItems({QStringLiteral("无"), QStringLiteral("合计"), QStringLiteral("计数")});
        // The Total value doubles as the combo index, so the three items must stay in the enum's
        // order; editedTemplate converts the index back the same way.
        total->setCurrentIndex(int(c.total));
        m_columns->setCellWidget(row, 4, total);
    }
    // The preview is refreshed so it shows the template just loaded.
    refreshPreview();
}

pk::report::ReportTemplate ReportDesignerDialog::editedTemplate() const
{
    pk::report::ReportTemplate report;
    report.name = m_name->text().trimmed();
    report.landscape = m_landscape->isChecked();
    report.marginMm = m_margin->value();
    // The designer edits no labels: a label template keeps its own through an edit.
    report.labels = m_labels;
    report.header = linesOf(m_header);
    report.fields = linesOf(m_fields);
    report.summary = linesOf(m_summary);
    report.footer = linesOf(m_footer);
    for (int r = 0; r < m_columns->rowCount(); ++r) {
        // Each column row is read back from the cells showTemplate placed. A caption cell left
        // null reads as empty.
        report.columns << Column{static_cast<QComboBox *>(m_columns->cellWidget(r, 0))->currentText(),
                                 m_columns->item(r, 1) ? m_columns->item(r, 1)->text() : QString(),
                                 static_cast<QDoubleSpinBox *>(m_columns->cellWidget(r, 2))->value(),
                                 m_columns->item(r, 3)->checkState() == Qt::Checked,
                                 Total(static_cast<QComboBox *>(m_columns->cellWidget(r, 4))->currentIndex())};
    }
    return report;
}

void ReportDesignerDialog::refreshPreview()
{
    // The preview printer follows the tick box before repainting; printTo sets the orientation
    // again from the laid-out document.
    m_printer->setPageOrientation(m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_preview->updatePreview();
}

void ReportDesignerDialog::save()
{
    // With neither a stored entry nor a file selected there is nowhere to save.
    if (m_currentId == 0 && m_file.isEmpty())
        return;
    const pk::report::ReportTemplate report = editedTemplate();
    // The name is trimmed first, so a name made only of spaces is refused as empty.
    if (report.name.isEmpty()) {
        m_host.showMessage(QStringLiteral("报表名称不能为空！"), QStringLiteral("错误"), pk::MessageIcon::Warning, this);
        return;
    }
    // In file mode only the file is written; the store is left untouched.
    if (!m_file.isEmpty()) {
        QString error;
        if (report.toFile(m_file, &error))
            m_host.showMessage(QStringLiteral("保存报表成功！"), QStringLiteral("提示"), pk::MessageIcon::Information, this);
        else
            m_host.showMessage(QStringLiteral("报表模板不能保存：%1").arg(error), QStringLiteral("错误"), pk::MessageIcon::Warning, this);
        return;
    }
    try {
        pk::ReportStore(m_host.DBCon()).save(m_formClass, {m_currentId, report.name, false, report.toBlob()});
        // Reselecting the saved entry shows its new name in the list and reloads the editor from
        // what was stored.
        loadList(m_currentId);
        m_host.showMessage(QStringLiteral("保存报表成功！"), QStringLiteral("提示"), pk::MessageIcon::Information, this);
    } catch (const pk::DbError &e) {
        m_host.showMessage(pk::userMessage(e), QStringLiteral("错误"), pk::MessageIcon::Warning, this);
    }
}

// Lists the form's stored templates and previews or prints the chosen one with the form's active
// data.
ReportChooserDialog::ReportChooserDialog(pk::HostServices &host, const QString &formClass, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFBasePrintList"));
    setWindowTitle(QStringLiteral("选择报表 - %1").arg(activeTitle(formClass)));
    auto *list = new QListWidget;
    // run captures entries by value, so each list row indexes this snapshot. The row is checked
    // against the snapshot's size before use.
    const QList<pk::ReportStore::Entry> entries = pk::ReportStore(host.DBCon()).templates(formClass);
    for (const pk::ReportStore::Entry &entry : entries)
        new QListWidgetItem(entry.isDefault ? entry.name + QStringLiteral("（默认）") : entry.name, list);
    // With no templates the list has no current row, and run returns at its first check.
    list->setCurrentRow(0);
    auto *preview = new QPushButton(QStringLiteral("预览"));
    auto *print = new QPushButton(QStringLiteral("打印"));
    auto *close = new QPushButton(QStringLiteral("关闭"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(preview);
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addLayout(buttons);

    // Preview, print and double-click share run, which differ only in previewFirst. A template
    // that cannot be parsed, or a ReportError during layout or printing, is reported instead of
    // printed.
    auto run = [=, this, &host](bool previewFirst) {
        const int row = list->currentRow();
        if (row < 0 || row >= entries.size())
            return;
        QString error;
        const auto report = pk::report::ReportTemplate::fromBlob(entries.at(row).data, &error);
        if (!report) {
            host.showMessage(QStringLiteral("报表模板不能使用：%1").arg(error), QStringLiteral("错误"), pk::MessageIcon::Warning, this);
            return;
        }
        try {
            host.printDocument(pk::report::layoutReport(*report, activeSource(formClass), pk::standardReportContext(host, activeTitle(formClass))),
                               previewFirst);
        } catch (const pk::report::ReportError &e) {
            host.showMessage(e.message(), QStringLiteral("错误"), pk::MessageIcon::Warning, this);
        }
    };
    connect(preview, &QPushButton::clicked, this, [run] { run(true); });
    connect(print, &QPushButton::clicked, this, [run] { run(false); });
    connect(list, &QListWidget::itemDoubleClicked, this, [run] { run(true); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Edits one list's Dit_Grid rows through a Dataset whose changes are held as cached updates until
// applied. The field and default-title columns are read-only. findBarColumns chooses whether the
// editable columns are the query settings or the display settings.
GridLayoutDialog::GridLayoutDialog(pk::HostServices &host, const QString &listName, bool findBarColumns, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFBaseGrid"));
    setWindowTitle(findBarColumns ? QStringLiteral("查询字段设置") : QStringLiteral("显示列设置"));
    resize(820, 520);
    auto *rows = new pk::Dataset(host.DBCon(), this);
    // Changes the model makes are written back to Dit_Grid.
    rows->setUpdateTable(QStringLiteral("Dit_Grid"));
    auto *model = new pk::DatasetModel(rows, this);
    QList<pk::GridColumn> columns{{QStringLiteral("FileName"), QStringLiteral("字段"), 110},
                                  {QStringLiteral("FileTitle"), QStringLiteral("默认标题"), 110}};
    auto editable = [](const char *field, const char *caption, int width) {
        pk::GridColumn c{QString::fromLatin1(field), QString::fromUtf8(caption), width};
        c.editable = true;
        return c;
    };
    if (findBarColumns) {
        columns << editable("QueryList1", "查询字段", 70) << editable("ShowOrder1", "查询顺序", 70) << editable("DataType", "类型", 60);
    } else {
        columns << editable("UserTitle", "显示标题", 120) << editable("GridWidth1", "宽度", 60) << editable("ShowOrder", "顺序", 60)
                << editable("isShow1", "显示", 50) << editable("MoneyBit", "金额格式", 70) << editable("isMoney", "货币格式", 70);
    }
    model->setColumns(columns);
    auto *table = new QTableView;
    table->setModel(model);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Each view column takes the width given in its GridColumn, in the same order.
    for (int c = 0; c < columns.size(); ++c)
        table->setColumnWidth(c, columns.at(c).width);

    auto *save = new QPushButton(QStringLiteral("保存"));
    auto *close = new QPushButton(QStringLiteral("关闭"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("列表：") + listName));
    layout->addWidget(table);
    layout->addLayout(buttons);

    try {
        // A failed query is reported, and the dialog still opens.
        rows->open(QStringLiteral("SELECT * FROM Dit_Grid WHERE TableName = ? ORDER BY ShowOrder"), {listName});
    } catch (const pk::DbError &e) {
        host.showMessage(pk::userMessage(e), QStringLiteral("错误"), pk::MessageIcon::Warning, this);
    }
    // True when nothing is left unsaved.
    const auto saveRows = [=, this, &host] {
        try {
            if (rows->hasCachedUpdates()) {
                rows->applyUpdates();
                m_changed = true;
            }
            return true;
        } catch (const pk::DbError &e) {
            host.showMessage(pk::saveErrorMessage(e), QStringLiteral("错误"), pk::MessageIcon::Warning, this);
            return false;
        }
    };
    connect(save, &QPushButton::clicked, this, saveRows);
    connect(close, &QPushButton::clicked, this, [=, this, &host] {
        // settle is given the question callback, the save callback and an empty third callback.
        // Any result other than SaveRefused closes the dialog.
        const pk::Document layout(*rows);
        // Every question settle asks is shown as a yes/no box owned by this dialog.
        const auto ask = [&](const QString &question) { return host.askYesNo(question, QStringLiteral("提示"), pk::MessageIcon::Question, this); };
        // A refused save keeps the dialog open with the changes.
        if (layout.settle(ask, saveRows, [] {}) != pk::Document::Settled::SaveRefused)
            accept();
    });
}
