#pragma once

#include <QList>
#include <QScrollArea>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace pk {
class Dataset;
}

// The fields of the user's PLU layout (rows of GS) as panels, two to a row: each with its
// number, whether it is written ("可用"), its content ("内容"), length ("长度"), pad text
// ("补位"), separator ("分割符") and fixed text ("固定值"). What the user changes goes into
// the rows, cached until the form saves them. The widgets of field n are named after their
// column with n appended ("cb_isSel1", "com_FieldTitle1", "edt_FLen1" ...).
class ScaleFieldPanels : public QScrollArea
{
    Q_OBJECT

public:
    explicit ScaleFieldPanels(QWidget *parent = nullptr);

    // Panels for the rows of `fields` (open), kept in step with them.
    void setFields(pk::Dataset *fields);

private:
    struct Panel
    {
        QCheckBox *selected;
        QComboBox *title;
        QLineEdit *length;
        QLineEdit *pad;
        QLineEdit *separator;
        QLineEdit *fixedValue;
    };

    void rebuild();
    void showRow(int row);
    void write(int row, const char16_t *column, const QVariant &value);

    pk::Dataset *m_fields = nullptr;
    QList<Panel> m_panels;
};
