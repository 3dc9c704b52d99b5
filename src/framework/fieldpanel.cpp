/*
 * Builds a form of labelled data-aware controls over one result set. Each add method creates the
 * control for a column, records it under the lower-cased column name for field(), and adds a row
 * to the panel's main form or to the form of a group box from addGroup. Groups go in before the
 * trailing stretch, so they stack in order and the rows stay at the top. The free functions give
 * the shared warning box, save-error message and OK/close button row; fillLookup fills a lookup
 * from a two-column query, and refuseEmpty stops a save when a required field is blank.
 */
#include "fieldpanel.h"

#include "core/database.h"
#include "host/hostservices.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *labelFor(const QString &text, QWidget *field)
{
    // As buddy, the label's mnemonic moves focus to the field; the label text also becomes the
    // field's hint.
    auto *label = new QLabel(text);
    label->setBuddy(field);
    field->setToolTip(text);
    return label;
}

} // namespace

void showFieldError(QWidget *parent, const QString &message, QWidget *focus, const QString &title)
{
    pk::host().showMessage(message, title, pk::MessageIcon::Warning, parent);
    // Focus goes back to the field to be corrected, but only if it can take it.
    if (focus && focus->isEnabled())
        focus->setFocus();
}

void showSaveError(QWidget *parent, const pk::DbError &error)
{
    // A row changed by someone else is reported under the prompt title rather than the error
    // title.
    const bool changedByOthers = error.kind() == pk::DbErrorKind::Concurrency;
    showFieldError(parent, pk::saveErrorMessage(error), nullptr, changedByOthers ? QStringLiteral("提示") : QStringLiteral("错误"));
}

FieldPanel::FieldPanel(pk::Dataset *dataset, QWidget *parent)
    : QWidget(parent)
    , m_dataset(dataset)
{
    // The stretch added last keeps the form rows at the top of the panel; addGroup inserts above
    // it.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(8, 8, 8, 8);
    m_form = new QFormLayout;
    m_form->setLabelAlignment(Qt::AlignRight);
    m_layout->addLayout(m_form);
    m_layout->addStretch();
}

void FieldPanel::setCodeColumn(const QString &column, const QString &codeEditName)
{
    // Must be called before the code column's control is added, since remember names the control
    // only when it is added.
    m_codeColumn = column;
    m_codeEditName = codeEditName;
}

QWidget *FieldPanel::field(QStringView column) const
{
    // Lower-casing matches the keys that remember stores; a column with no control gives nullptr.
    return m_fields.value(column.toString().toLower());
}

void FieldPanel::remember(const QString &column, QWidget *widget)
{
    const QString key = column.toLower();
    // The first control added for a column is the one kept; a later one for the same column still
    // appears but is neither stored nor renamed.
    if (m_fields.contains(key))
        return;
    m_fields.insert(key, widget);
    // The code column's control gets the given object name, so other code can find it by name.
    if (!m_codeEditName.isEmpty() && column.compare(m_codeColumn, Qt::CaseInsensitive) == 0)
        widget->setObjectName(m_codeEditName);
}

QFormLayout *FieldPanel::formOf(QWidget *group)
{
    // A group without a QFormLayout, a null group or the panel itself all mean the panel's main
    // form.
    if (group && group != this) {
        if (auto *form = qobject_cast<QFormLayout *>(group->layout()))
            return form;
    }
    return m_form;
}

DBEdit *FieldPanel::addEdit(const QString &label, const QString &column, QWidget *group)
{
    auto *edit = new DBEdit(m_dataset, column);
    remember(column, edit);
    formOf(group)->addRow(labelFor(label, edit), edit);
    return edit;
}

DBNumberEdit *FieldPanel::addNumber(const QString &label, const QString &column, const QString &suffix, QWidget *group)
{
    auto *edit = new DBNumberEdit(m_dataset, column);
    remember(column, edit);
    // A suffix, such as a unit, is placed to the right of the box in a row of its own.
    if (suffix.isEmpty()) {
        formOf(group)->addRow(labelFor(label, edit), edit);
    } else {
        auto *row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(new QLabel(suffix));
        formOf(group)->addRow(labelFor(label, edit), row);
    }
    return edit;
}

DBDateEdit *FieldPanel::addDate(const QString &label, const QString &column, QWidget *group)
{
    auto *date = new DBDateEdit(m_dataset, column);
    remember(column, date);
    formOf(group)->addRow(labelFor(label, date), date);
    return date;
}

DBCheckBox *FieldPanel::addCheck(const QString &caption, const QString &column, QWidget *group)
{
    auto *box = new DBCheckBox(caption, m_dataset, column);
    remember(column, box);
    box->setToolTip(caption);
    formOf(group)->addRow(QString(), box);
    return box;
}

DBLookupCombo *FieldPanel::addLookup(const QString &label, const QString &column, QWidget *group, const QString &buttonHint,
                                     QToolButton **button)
{
    auto *lookup = new DBLookupCombo(m_dataset, column);
    remember(column, lookup);
    // Without a hint there is no button, and *button is left untouched.
    if (buttonHint.isEmpty()) {
        formOf(group)->addRow(labelFor(label, lookup), lookup);
        return lookup;
    }
    auto *add = new QToolButton;
    add->setText(QStringLiteral("…"));
    add->setToolTip(buttonHint);
    auto *row = new QHBoxLayout;
    row->addWidget(lookup, 1);
    row->addWidget(add);
    formOf(group)->addRow(labelFor(label, lookup), row);
    // The caller may pass nullptr when it does not need the button to connect its click.
    if (button)
        *button = add;
    return lookup;
}

DBComboBox *FieldPanel::addCombo(const QString &label, const QString &column, const QStringList &items, QWidget *group)
{
    auto *combo = new DBComboBox(m_dataset, column);
    remember(column, combo);
    combo->addItems(items);
    formOf(group)->addRow(labelFor(label, combo), combo);
    return combo;
}

DBRadioGroup *FieldPanel::addRadio(const QString &title, const QString &column, const QStringList &items, QWidget *group,
                                   DBRadioGroup::Stores stores)
{
    // Made without a parent; adding it to the form gives it one.
    auto *radio = new DBRadioGroup(title, items, m_dataset, column, nullptr, stores);
    remember(column, radio);
    radio->setToolTip(title);
    // The radio group spans the whole row, since its title is drawn by the group box rather than a
    // label.
    formOf(group)->addRow(radio);
    return radio;
}

DBMemo *FieldPanel::addMemo(const QString &label, const QString &column, QWidget *group)
{
    auto *memo = new DBMemo(m_dataset, column);
    remember(column, memo);
    // 70 px keeps the memo to a few lines in the form.
    memo->setMaximumHeight(70);
    formOf(group)->addRow(labelFor(label, memo), memo);
    return memo;
}

QWidget *FieldPanel::addGroup(const QString &title)
{
    auto *group = new QGroupBox(title);
    auto *form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight);
    // The last item is the stretch, so count() - 1 puts the group just above it.
    m_layout->insertWidget(m_layout->count() - 1, group);
    return group;
}

QLabel *FieldPanel::addNote(const QString &text, QWidget *group)
{
    auto *note = new QLabel(text);
    note->setWordWrap(true);
    formOf(group)->addRow(note);
    return note;
}

void FieldPanel::fillLookup(DBLookupCombo *lookup, const QString &sql)
{
    QList<std::pair<QString, QString>> entries;
    // Column 0 of each row is the key and column 1 the shown text; if the query throws, the error
    // is shown and the rows read so far are still set.
    try {
        QSqlQuery rows = pk::host().DBCon().exec(sql);
        while (rows.next())
            entries.append({rows.value(0).toString(), rows.value(1).toString()});
    } catch (const pk::DbError &e) {
        showFieldError(lookup->window(), pk::userMessage(e));
    }
    lookup->setList(entries);
}

QString FieldPanel::fieldText(QWidget *field)
{
    // QLineEdit covers DBEdit and DBNumberEdit; a date box, check box or radio group is none of
    // these and gives an empty string.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->currentText();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(field))
        return memo->toPlainText();
    return QString();
}

bool FieldPanel::refuseEmpty(QWidget *field, const QString &message, const QString &title)
{
    // Text of only spaces counts as empty; true means refused, so the caller stops its save.
    if (!fieldText(field).trimmed().isEmpty())
        return false;
    showFieldError(window(), message, field, title);
    return true;
}

QPushButton *formButton(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // Without auto-default, Enter in a dialog's field does not press whichever button last had
    // focus.
    button->setAutoDefault(false);
    return button;
}

QHBoxLayout *confirmButtons(QWidget *dialog, std::function<void()> confirm)
{
    QPushButton *ok = formButton(QStringLiteral("确定"), QStringLiteral("sbt_OK"));
    // With the dialog as context, the connection ends when the dialog is destroyed; the object
    // names let code find the buttons.
    QObject::connect(ok, &QPushButton::clicked, dialog, std::move(confirm));
    QPushButton *close = formButton(QStringLiteral("关闭"), QStringLiteral("sbt_Close"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    // The stretch pushes both buttons to the right edge.
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    return buttons;
}
