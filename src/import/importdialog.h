#pragma once

#include "services/import/spreadsheetimport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TFBaseCom;

// "导入": asks for a spreadsheet, shows its first rows with the column each field is read
// from, checks every row and lists the refused ones with their line and reason. The user
// imports the good rows or nothing, and may save the refused rows to correct them. The
// mapping is remembered per kind on this PC. True when rows were written (the list then
// reads its rows again). The right to add (2) is the command's, checked before this runs.
bool importSpreadsheet(TFBaseCom *form, pk::importing::ImportKind kind);

class ImportDialog : public QDialog
{
    Q_OBJECT

public:
    ImportDialog(TFBaseCom *form, pk::importing::ImportKind kind, const QString &path, pk::importing::SheetRows sheet);

    // Reads the rows again with the mapping as the combo boxes show it.
    void recheck();
    const pk::importing::ImportCheck &checked() const { return m_checked; }
    // Writes the good rows with a progress window; true when they were written.
    bool importGoodRows();
    bool saveRefusedRows();

private:
    pk::importing::Mapping currentMapping() const;
    void showPreview();
    void showRefused();

    TFBaseCom *m_form;
    pk::importing::ImportKind m_kind;
    QString m_path;
    pk::importing::SheetRows m_sheet;
    pk::importing::ImportCheck m_checked;
    QList<QComboBox *> m_columns;
    QTableWidget *m_preview;
    QTableWidget *m_refused;
    QLabel *m_summary;
    QPushButton *m_import;
    QPushButton *m_saveRefused;
};
