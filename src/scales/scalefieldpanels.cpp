/*
 * Shows each row of the fields dataset as a framed panel of a check box, a combo box and four line
 * edits, two panels to a grid row inside a scroll area. setFields ties the dataset's viewReset to
 * rebuild, which makes a new sheet of panels, and its rowChanged to showRow, which copies one
 * row's values into its panel. Each widget's edit signal writes back into its own row through
 * write, so the rows and the panels follow each other both ways.
 */
#include "scalefieldpanels.h"

#include "core/dataset.h"
#include "core/scales/plulayout.h"
#include "services/scales/scaleformatdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

namespace {

// Panel n (counted from 0) goes to grid row n / 2, column n % 2: index 4, the fifth field, sits at
// row 2, column 0.
constexpr int PanelsPerRow = 2;

// The field number is 1-based, so row 0 of "edt_FLen" is named "edt_FLen1", like the names rebuild
// gives the check box and combo.
QLineEdit *lineEdit(const QString &name, int row, int width)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name + QString::number(row + 1));
    edit->setFixedWidth(width);
    return edit;
}

} // namespace

ScaleFieldPanels::ScaleFieldPanels(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("DBCtrlGrid1"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
}

void ScaleFieldPanels::setFields(pk::Dataset *fields)
{
    m_fields = fields;
    // A reset of the view can change the rows themselves and needs new panels; a change to one row
    // only needs that panel shown again.
    connect(fields, &pk::Dataset::viewReset, this, &ScaleFieldPanels::rebuild);
    connect(fields, &pk::Dataset::rowChanged, this, &ScaleFieldPanels::showRow);
    rebuild();
}

void ScaleFieldPanels::rebuild()
{
    // The old panels point into the sheet that setWidget replaces below; the list is refilled row
    // by row in step with the new panels.
    m_panels.clear();
    auto *sheet = new QWidget;
    auto *grid = new QGridLayout(sheet);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(6);
    // With no dataset or a closed one there are no rows, and the sheet holds only the stretch row.
    const int rows = m_fields && m_fields->isOpen() ? m_fields->rowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        auto *frame = new QFrame;
        frame->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QGridLayout(frame);
        layout->setContentsMargins(6, 4, 6, 4);
        layout->setVerticalSpacing(3);

        auto *number = new QLabel(QString::number(row + 1));
        number->setStyleSheet(QStringLiteral("font-weight: bold;"));
        number->setFixedWidth(20);
        // The initializers follow the member order of Panel: selected, title, length, pad,
        // separator, fixed value.
        Panel panel{new QCheckBox(QStringLiteral("可用")), new QComboBox,         lineEdit(QStringLiteral("edt_FLen"), row, 40),
                    lineEdit(QStringLiteral("edt_KV"), row, 40), lineEdit(QStringLiteral("edt_FV"), row, 40),
                    lineEdit(QStringLiteral("edt_DefaultValue"), row, 150)};
        panel.selected->setObjectName(QStringLiteral("cb_isSel%1").arg(row + 1));
        panel.title->setObjectName(QStringLiteral("com_FieldTitle%1").arg(row + 1));
        // The combo offers the titles of the user PLU layout; choosing one also writes the
        // FieldName that belongs to it.
        panel.title->addItems(pk::UserPluLayout::FieldTitles);
        // Length takes whole numbers from 0 to 999; an empty text is still possible and is written
        // as null.
        panel.length->setValidator(new QIntValidator(0, 999, panel.length));

        // The number spans all three layout rows at the left; title and fixed value reach into
        // column 5, which takes the spare width.
        layout->addWidget(number, 0, 0, 3, 1, Qt::AlignTop);
        layout->addWidget(panel.selected, 0, 1);
        layout->addWidget(new QLabel(QStringLiteral("内容")), 0, 2);
        layout->addWidget(panel.title, 0, 3, 1, 3);
        layout->addWidget(new QLabel(QStringLiteral("长度")), 1, 1);
        layout->addWidget(panel.length, 1, 2);
        layout->addWidget(new QLabel(QStringLiteral("补位")), 1, 3);
        layout->addWidget(panel.pad, 1, 4);
        layout->addWidget(new QLabel(QStringLiteral("分割符")), 2, 1);
        layout->addWidget(panel.separator, 2, 2);
        layout->addWidget(new QLabel(QStringLiteral("固定值")), 2, 3);
        layout->addWidget(panel.fixedValue, 2, 4, 1, 2);
        layout->setColumnStretch(5, 1);
        grid->addWidget(frame, row / PanelsPerRow, row % PanelsPerRow);

        // Each lambda keeps the row index it was built for, which holds only until the next
        // rebuild. The check box writes 1 or 0 to isSel.
        connect(panel.selected, &QCheckBox::toggled, this, [this, row](bool on) { write(row, u"isSel", on ? 1 : 0); });
        // activated fires only on a user's choice, never on setCurrentIndex, so showing a row does
        // not write its title back.
        connect(panel.title, &QComboBox::activated, this, [this, row, combo = panel.title](int index) {
            const QString title = combo->itemText(index);
            write(row, u"FieldTitle", title);
            write(row, u"FieldName", pk::UserPluLayout::fieldNameOfTitle(title));
        });
        connect(panel.length, &QLineEdit::textEdited, this, [this, row](const QString &text) {
            // Empty text makes FLen null rather than 0; other text goes through toInt.
            write(row, u"FLen", text.isEmpty() ? QVariant() : QVariant(text.toInt()));
        });
        connect(panel.pad, &QLineEdit::textEdited, this, [this, row](const QString &text) { write(row, u"KV", text); });
        connect(panel.separator, &QLineEdit::textEdited, this, [this, row](const QString &text) { write(row, u"FV", text); });
        connect(panel.fixedValue, &QLineEdit::textEdited, this, [this, row](const QString &text) { write(row, u"DefaultValue", text); });
        m_panels.append(panel);
        // The new panel is filled from its row at once, as no rowChanged comes for rows already
        // there.
        showRow(row);
    }
    // A stretch row under the last panels keeps a few panels at the top of the area.
    grid->setRowStretch(grid->rowCount(), 1);
    setWidget(sheet);
}

void ScaleFieldPanels::showRow(int row)
{
    // Rows with no panel, such as a row added since the last rebuild, are ignored.
    if (row < 0 || row >= m_panels.size())
        return;
    const Panel &panel = m_panels.at(row);
    // Columns are looked up by name on each call, so the column order of the dataset does not
    // matter.
    auto value = [this, row](const char16_t *column) { return m_fields->valueAt(row, m_fields->fieldIndex(QStringView(column))); };
    // setChecked emits toggled, which would write the value straight back into the row; the
    // blockers hold both signals until the function returns.
    const QSignalBlocker blockers[] = {QSignalBlocker(panel.selected), QSignalBlocker(panel.title)};
    panel.selected->setChecked(pk::ScaleFormatDatabase::isSelected(value(u"isSel")));
    // findText gives -1 for a title not in the list, which leaves the combo with no current item.
    panel.title->setCurrentIndex(panel.title->findText(value(u"FieldTitle").toString()));
    // Edits keep the text being typed; only a value set elsewhere is shown anew.
    auto showText = [](QLineEdit *edit, const QString &text) {
        // setText does not emit textEdited, so the line edits need no blocker; comparing first
        // also leaves an edit being typed in untouched.
        if (edit->text() != text)
            edit->setText(text);
    };
    showText(panel.length, value(u"FLen").toString());
    showText(panel.pad, value(u"KV").toString());
    showText(panel.separator, value(u"FV").toString());
    showText(panel.fixedValue, value(u"DefaultValue").toString());
}

void ScaleFieldPanels::write(int row, const char16_t *column, const QVariant &value)
{
    // Nothing is written without an open dataset or past its last row.
    if (m_fields && m_fields->isOpen() && row < m_fields->rowCount())
        m_fields->setValueAt(row, m_fields->fieldIndex(QStringView(column)), value);
}
