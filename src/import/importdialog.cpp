/*
 * Runs a spreadsheet import in two steps. importSpreadsheet asks for a file, reads it and turns
 * away sheets with fewer than two rows; ImportDialog then lets the user map each import field to a
 * sheet column. Every change of a mapping combo reruns the check into m_checked, and the summary,
 * the refused-row table and both buttons are all rebuilt from m_checked. Importing stores the
 * mapping text under the Import key for the kind, then writes copies of the accepted rows inside a
 * progress window. Refused rows can be saved as a CSV file.
 */
#include "importdialog.h"

#include "framework/longcommand.h"
#include "framework/tfbasecom.h"
#include "framework/waitcursor.h"
#include "host/hostservices.h"

#include "core/dberror.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace pk::importing;

namespace {

// The preview shows at most this many data rows; sheet row 0 is the title row and is not among
// them.
constexpr int PreviewRows = 20;
// Settings key under which the last mapping of each kind is stored, with kindKey as the entry
// name.
const QString SettingsKey = QStringLiteral("Import");

// Without Qt::ItemIsEditable, preview and refused cells can be selected but not typed over.
QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// The sheet is moved in, so m_sheet owns the rows; row 0 supplies the column titles throughout the
// dialog.
ImportDialog::ImportDialog(TFBaseCom *form, ImportKind kind, const QString &path, SheetRows sheet)
    : QDialog(form), m_form(form), m_kind(kind), m_path(path), m_sheet(std::move(sheet))
{
    setWindowTitle(QStringLiteral("导入%1").arg(kindCaption(kind)));
    resize(920, 640);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("文件：%1").arg(QDir::toNativeSeparators(path)), this));

    // Each field with the sheet column it is read from; required fields are marked.
    auto *mappingBox = new QGroupBox(QStringLiteral("字段对应的列"), this);
    auto *grid = new QGridLayout(mappingBox);
    const QStringList titles = m_sheet.rows.value(0);
    const QList<ImportField> &fields = fieldsOf(kind);
    // remembered.value(f, -1) below falls back to -1, the not-imported item, for any field the
    // remembered mapping does not cover.
    const Mapping remembered = mappingFromText(kind, pk::host().ReadPassWordFromReg(SettingsKey, kindKey(kind)), titles);
    constexpr int PerLine = 3;
    // Fields go three to a grid row, each taking a label column and a combo column: field 4 lands
    // in row 1, columns 2 and 3.
    for (int f = 0; f < fields.size(); ++f) {
        auto *label = new QLabel(fields[f].captions.first() + (fields[f].required ? QStringLiteral(" *") : QString()), mappingBox);
        auto *combo = new QComboBox(mappingBox);
        // Item data -1 means the field is not imported; every other item carries the zero-based
        // sheet column, which currentMapping returns unchanged.
        combo->addItem(QStringLiteral("（不导入）"), -1);
        // An untitled column is shown by its one-based position, so index 2 reads 第 3 列.
        for (int c = 0; c < titles.size(); ++c)
            combo->addItem(titles[c].isEmpty() ? QStringLiteral("第 %1 列").arg(c + 1) : titles[c], c);
        combo->setCurrentIndex(combo->findData(remembered.value(f, -1)));
        combo->setMinimumWidth(130);
        grid->addWidget(label, f / PerLine, (f % PerLine) * 2);
        grid->addWidget(combo, f / PerLine, (f % PerLine) * 2 + 1);
        // Each change of a column choice reruns the full check over all rows.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { recheck(); });
        // m_columns keeps field order, so position f in currentMapping belongs to fields[f].
        m_columns << combo;
    }
    layout->addWidget(mappingBox);

    layout->addWidget(new QLabel(QStringLiteral("文件的前 %1 行：").arg(PreviewRows), this));
    m_preview = new QTableWidget(this);
    layout->addWidget(m_preview, 2);
    m_summary = new QLabel(this);
    layout->addWidget(m_summary);
    m_refused = new QTableWidget(this);
    layout->addWidget(m_refused, 3);
    // Both tables get rows one text line plus 8 pixels high.
    for (QTableWidget *table : {m_preview, m_refused})
        table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);

    auto *buttons = new QDialogButtonBox(this);
    m_import = buttons->addButton(QStringLiteral("导入正确的行"), QDialogButtonBox::AcceptRole);
    m_saveRefused = buttons->addButton(QStringLiteral("保存错误行..."), QDialogButtonBox::ActionRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    // The dialog closes as accepted only when importGoodRows reports a write; after a declined
    // question, a cancel or an error it stays open.
    connect(m_import, &QPushButton::clicked, this, [this] {
        if (importGoodRows())
            accept();
    });
    connect(m_saveRefused, &QPushButton::clicked, this, [this] { saveRefusedRows(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    showPreview();
    // The combos were set before their signals were connected, so this is the first check; it has
    // to come after every widget exists because showRefused uses the summary, the table and both
    // buttons.
    recheck();
}

// One entry per field in field order: the chosen sheet column index, or -1 for not imported.
Mapping ImportDialog::currentMapping() const
{
    Mapping mapping;
    for (const QComboBox *combo : m_columns)
        mapping << combo->currentData().toInt();
    return mapping;
}

void ImportDialog::showPreview()
{
    const QStringList titles = m_sheet.rows.value(0);
    // Data rows are the sheet rows after the title: 5 sheet rows give 4 preview rows, 50 give 20,
    // a title alone gives 0.
    const int rows = std::min<int>(PreviewRows, std::max<int>(0, int(m_sheet.rows.size()) - 1));
    m_preview->setColumnCount(int(titles.size()));
    m_preview->setHorizontalHeaderLabels(titles);
    m_preview->setRowCount(rows);
    QStringList lines;
    for (int r = 0; r < rows; ++r) {
        const QStringList &cells = m_sheet.rows.at(r + 1);
        // Cells beyond the title count are dropped, since the table has exactly one column per
        // title.
        for (int c = 0; c < cells.size() && c < titles.size(); ++c)
            m_preview->setItem(r, c, cell(cells[c]));
        lines << QString::number(r + 2);
    }
    m_preview->setVerticalHeaderLabels(lines);
    m_preview->resizeColumnsToContents();
}

// A database error during the check becomes an empty result carrying only a refusal text, which
// disables the import button.
void ImportDialog::recheck()
{
    try {
        WaitCursor wait;
        // A new SpreadsheetImport on the host connection checks the whole sheet against the
        // current mapping on every call.
        m_checked = pk::importing::SpreadsheetImport(pk::host().DBCon(), m_kind).check(m_sheet, currentMapping());
    } catch (const pk::DbError &e) {
        m_checked = ImportCheck{};
        m_checked.refusal = pk::userMessage(e);
    }
    showRefused();
}

void ImportDialog::showRefused()
{
    const int rows = std::max<int>(0, int(m_sheet.rows.size()) - 1);
    // A refusal replaces the counts with a red message, HTML-escaped so its text is shown
    // literally.
    if (!m_checked.refusal.isEmpty()) {
        m_summary->setText(QStringLiteral("<span style='color:#c00000'>%1</span>").arg(m_checked.refusal.toHtmlEscaped()));
    } else {
        m_summary->setText(QStringLiteral("共 %1 行：可以导入 %2 行，有错误 %3 行%4")
                               .arg(rows)
                               .arg(m_checked.accepted.size())
                               .arg(m_checked.refused.size())
                               .arg(m_checked.refused.isEmpty() ? QStringLiteral("。") : QStringLiteral("（见下表，这些行不会导入）：")));
    }
    const QStringList titles = m_sheet.rows.value(0);
    // clear() drops all items and header labels before the table is rebuilt for the new result.
    m_refused->clear();
    m_refused->setColumnCount(int(titles.size()) + 2);
    // The first two columns hold the line number and the reason, so each sheet column c is shown
    // at c + 2.
    m_refused->setHorizontalHeaderLabels(QStringList{QStringLiteral("行号"), QStringLiteral("错误原因")} << titles);
    m_refused->verticalHeader()->hide();
    m_refused->setRowCount(int(m_checked.refused.size()));
    for (int r = 0; r < m_checked.refused.size(); ++r) {
        const RefusedRow &row = m_checked.refused.at(r);
        m_refused->setItem(r, 0, cell(QString::number(row.line)));
        QTableWidgetItem *reason = cell(row.reason);
        reason->setForeground(QColor(0xC0, 0, 0));
        m_refused->setItem(r, 1, reason);
        for (int c = 0; c < row.cells.size() && c < titles.size(); ++c)
            m_refused->setItem(r, c + 2, cell(row.cells[c]));
    }
    m_refused->resizeColumnsToContents();
    // The reason column is sized to its content but kept to at most 360 pixels.
    m_refused->setColumnWidth(1, std::min(m_refused->columnWidth(1), 360));
    // Import needs no refusal and at least one accepted row; saving needs at least one refused
    // row.
    m_import->setEnabled(m_checked.refusal.isEmpty() && !m_checked.accepted.isEmpty());
    m_saveRefused->setEnabled(!m_checked.refused.isEmpty());
}

bool ImportDialog::importGoodRows()
{
    pk::HostServices &host = pk::host();
    if (!m_checked.refused.isEmpty()
        && !host.askYesNo(QStringLiteral("有 %1 行有错误，不会导入。只导入正确的 %2 行吗？").arg(m_checked.refused.size()).arg(m_checked.accepted.size()),
                          QStringLiteral("导入"), pk::MessageIcon::Question, this))
        return false;
    // The mapping is stored before the write, so it is kept even when the write is cancelled or
    // fails.
    host.WritePassWordToReg(SettingsKey, kindKey(m_kind), mappingText(m_kind, currentMapping(), m_sheet.rows.value(0)));
    SpreadsheetImport::Options options;
    // Own goods are marked only on a host that is not the master and whose accounting option asks
    // for it.
    options.goods.markOwnGoods = !host.bMasterDian() && host.accOption().branchOwnGoods();
    options.goods.goodsCodeOption = host.accOption().goodsCodeOption();
    options.goods.changer = {host.userId(), host.operatorName(), m_form->formClass(), host.now()};
    options.operatorName = host.operatorName();
    options.when = host.now();
    // The lambda below captures by reference and works on these local copies instead of the
    // dialog's members.
    const ImportCheck checked = m_checked;
    const ImportKind kind = m_kind;
    bool written = false;
    try {
        // The write's callback stores each done count in the shared progress and answers whether
        // to go on, false once the user has cancelled.
        written = LongCommand::runOnDatabase(m_form, QStringLiteral("正在导入%1，请稍候...").arg(kindCaption(kind)), checked.accepted.size(),
                                             [&](pk::Database &db, LongCommand::Progress &progress) {
                                                 SpreadsheetImport(db, kind, options).write(checked, [&](qint64 done) {
                                                     progress.done = done;
                                                     return !progress.cancelled;
                                                 });
                                             });
    } catch (const ImportCancelled &) {
        // A cancel raised as ImportCancelled ends the same way as a false result: the cancel
        // message below.
        written = false;
    } catch (const pk::DbError &e) {
        host.showMessage(QStringLiteral("导入失败，没有写入任何数据：%1").arg(pk::userMessage(e)), QStringLiteral("错误"), pk::MessageIcon::Warning, this);
        // After a failed write the rows are checked again against the database as it now stands.
        recheck();
        return false;
    }
    if (!written) {
        host.showMessage(QStringLiteral("导入已取消，没有写入任何数据。"), QStringLiteral("提示"), pk::MessageIcon::Information, this);
        return false;
    }
    host.WriteLog(m_form->formClass(), 2);
    host.showMessage(QStringLiteral("已导入 %1 行。").arg(checked.accepted.size()), QStringLiteral("提示"), pk::MessageIcon::Information, this);
    return true;
}

// QSaveFile replaces the target only on commit, so a failed open, short write or commit leaves any
// existing file untouched and is reported with errorString.
bool ImportDialog::saveRefusedRows()
{
    pk::HostServices &host = pk::host();
    const std::optional<pk::FileChoice> choice = host.getSaveFileName(QStringLiteral("保存错误行"), QStringLiteral("CSV 文件 (*.csv)|*.CSV"), 1, this);
    if (!choice)
        return false;
    QString path = choice->path;
    // The suffix test ignores case: errors.CSV stays as is, errors becomes errors.csv.
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    const QByteArray bytes = csvText(SpreadsheetImport::refusedSheet(m_checked));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        host.showMessage(QStringLiteral("写入文件 %1 出错：%2").arg(path, file.errorString()), QStringLiteral("错误"), pk::MessageIcon::Warning, this);
        return false;
    }
    return true;
}

// A read failure is shown with the SheetError's own message. Returns true only when the dialog
// ends accepted, which happens only after importGoodRows has written rows.
bool importSpreadsheet(TFBaseCom *form, ImportKind kind)
{
    pk::HostServices &host = pk::host();
    const std::optional<pk::FileChoice> choice = host.getOpenFileName(
        QStringLiteral("导入%1").arg(kindCaption(kind)),
        QStringLiteral("电子表格 (*.xlsx;*.xls;*.csv)|*.XLSX;*.XLS;*.CSV|Excel 2007 文档 (*.xlsx)|*.XLSX|Excel 文档 (*.xls)|*.XLS|CSV 文件 (*.csv)|*.CSV"), form);
    if (!choice)
        return false;
    SheetRows sheet;
    try {
        WaitCursor wait;
        sheet = readSheet(choice->path);
    } catch (const SheetError &e) {
        host.showMessage(e.message(), QStringLiteral("错误"), pk::MessageIcon::Warning, form);
        return false;
    }
    // Row 0 is the title row, so one data row needs at least two rows.
    if (sheet.rows.size() < 2) {
        host.showMessage(QStringLiteral("文件中没有可以导入的行：第一行应是标题，数据从第二行开始。"), QStringLiteral("提示"), pk::MessageIcon::Information, form);
        return false;
    }
    ImportDialog dialog(form, kind, choice->path, std::move(sheet));
    return dialog.exec() == QDialog::Accepted;
}
