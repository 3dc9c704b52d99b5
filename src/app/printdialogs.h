#pragma once

#include "core/report/reporttemplate.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPrintPreviewWidget;
class QPrinter;
class QTableWidget;

namespace pk {
class HostServices;
}

// "TFBasePrintModal": the report template designer of one form class. Templates are made,
// named, edited, made the default and deleted here; the preview shows them on the data of
// the form that opened the designer.
class ReportDesignerDialog : public QDialog
{
    Q_OBJECT
public:
    ReportDesignerDialog(pk::HostServices &host, const QString &formClass, QWidget *parent = nullptr);
    ~ReportDesignerDialog() override;

private:
    void loadList(int selectId);
    void showTemplate(const pk::report::ReportTemplate &report);
    pk::report::ReportTemplate editedTemplate() const;
    void refreshPreview();
    void save();

    pk::HostServices &m_host;
    QString m_formClass;
    QString m_file; // set: the one template, kept in this file
    int m_currentId = 0;
    std::optional<pk::report::LabelSheet> m_labels;
    QListWidget *m_list = nullptr;
    QLineEdit *m_name = nullptr;
    QCheckBox *m_landscape = nullptr;
    QDoubleSpinBox *m_margin = nullptr;
    QTableWidget *m_header = nullptr;
    QTableWidget *m_fields = nullptr;
    QTableWidget *m_columns = nullptr;
    QTableWidget *m_summary = nullptr;
    QTableWidget *m_footer = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_preview = nullptr;
};

// "TFBasePrintList": chooses one of a form's templates and previews or prints it.
class ReportChooserDialog : public QDialog
{
    Q_OBJECT
public:
    ReportChooserDialog(pk::HostServices &host, const QString &formClass, QWidget *parent = nullptr);
};

// "TFBaseGrid": the column layout of a list (Dit_Grid rows): captions, widths, order,
// visibility, money formats and the find bar's columns.
class GridLayoutDialog : public QDialog
{
    Q_OBJECT
public:
    GridLayoutDialog(pk::HostServices &host, const QString &listName, bool findBarColumns, QWidget *parent = nullptr);
    bool changed() const { return m_changed; }

private:
    bool m_changed = false;
};
