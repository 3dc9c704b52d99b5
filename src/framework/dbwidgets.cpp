/*
 * Data-aware controls, each built on one FieldLink: the link listens to the result set's current
 * row, state and view resets and passes the current value to the control's show function, and each
 * control connects its own user-edit signal back to FieldLink::write. The link's m_writing flag
 * keeps a write from re-entering refresh, and the signal blocker in refresh keeps a shown value
 * from being written back. fieldMaxLength reads the column width from the schema to limit typing.
 * Each control shows NULL in its own empty form: blank text, the blank lookup entry, the
 * 1900-01-01 date or an unchecked box.
 */
#include "dbwidgets.h"

#include "core/dataset.h"
#include "core/money.h"
#include "core/numberformat.h"

#include <algorithm>

#include <QButtonGroup>
#include <QDoubleValidator>
#include <QRadioButton>
#include <QVBoxLayout>

FieldLink::FieldLink(QWidget *widget, pk::Dataset *dataset, const QString &field, std::function<void(const QVariant &)> show)
    : QObject(widget)
    , m_widget(widget)
    , m_dataset(dataset)
    , m_field(field)
    , m_show(std::move(show))
{
    // Records the edited column on the widget itself, so code that holds only the widget can tell
    // which column it edits.
    widget->setProperty("dataField", field);
    auto update = [this] { refresh(); };
    // Any move to another row, reopen or change of edit state reshows the value; rowChanged below
    // counts only when it reports the current row.
    connect(dataset, &pk::Dataset::currentChanged, this, update);
    connect(dataset, &pk::Dataset::viewReset, this, update);
    connect(dataset, &pk::Dataset::stateChanged, this, update);
    connect(dataset, &pk::Dataset::rowChanged, this, [this](int row) {
        if (m_dataset && row == m_dataset->currentRow())
            refresh();
    });
    // Shows the value at once, so the widget is in step before the first signal arrives.
    refresh();
}

QVariant FieldLink::value() const
{
    // An invalid QVariant comes back when the set is gone (the QPointer is null), closed, has no
    // current row (-1) or lacks the field; each show function then draws its empty form.
    if (!m_dataset || !m_dataset->isOpen() || m_dataset->currentRow() < 0 || !m_dataset->hasField(m_field))
        return QVariant();
    return m_dataset->value(m_field);
}

void FieldLink::write(const QVariant &value)
{
    // setValue may emit rowChanged for the current row, which would call refresh; while m_writing
    // is set, refresh returns early, so the text the user is typing is not replaced under the
    // cursor.
    if (!m_dataset || !m_dataset->isOpen() || m_writing)
        return;
    m_writing = true;
    m_dataset->setValue(m_field, value);
    m_writing = false;
}

void FieldLink::refresh()
{
    if (m_writing)
        return;
    // Signals are blocked because some controls write on change signals that fire on programmatic
    // updates too (DBMemo's textChanged, DBDateEdit's dateChanged); without the blocker, showing a
    // row would write it back and put the row into edit mode.
    const QSignalBlocker blocker(m_widget);
    m_show(value());
}

int fieldMaxLength(pk::Dataset *dataset, const QString &field)
{
    // fieldIndex is only asked of an open set; 32767 is QLineEdit's own maximum, so an unknown
    // column or one with a size of 0 leaves typing unlimited, while a size of 40 gives 40.
    const int index = dataset && dataset->isOpen() ? dataset->fieldIndex(field) : -1;
    return index >= 0 && dataset->fieldSize(index) > 0 ? dataset->fieldSize(index) : 32767;
}

DBEdit::DBEdit(pk::Dataset *dataset, const QString &field, QWidget *parent)
    : QLineEdit(parent)
{
    m_link = new FieldLink(this, dataset, field, [this](const QVariant &v) { setText(v.toString()); });
    setMaxLength(fieldMaxLength(dataset, field));
    // The schema may only become known after the set opens, so the limit and the size hint are
    // worked out again on each view reset.
    connect(dataset, &pk::Dataset::viewReset, this, [this, dataset, field] {
        setMaxLength(fieldMaxLength(dataset, field));
        updateGeometry();
    });
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) { m_link->write(text); });
}

int DBEdit::widthForLength(int width) const
{
    // Unknown lengths (no open result set) stay as they are.
    const int length = maxLength();
    // A length of 60 or more asks for 18 wide characters, 30 to 59 for 12, anything shorter for
    // none; with a glyph 14 px wide, a 40-character column asks for max(width, 14 × 12 + 12 =
    // 180).
    const int characters = length >= 32767 ? 0 : length >= 60 ? 18 : length >= 30 ? 12 : 0;
    return std::max(width, fontMetrics().horizontalAdvance(QChar(0x4E2D)) * characters + 12);
}

QSize DBEdit::sizeHint() const
{
    const QSize size = QLineEdit::sizeHint();
    return {widthForLength(size.width()), size.height()};
}

QSize DBEdit::minimumSizeHint() const
{
    const QSize size = QLineEdit::minimumSizeHint();
    return {widthForLength(size.width()), size.height()};
}

DBNumberEdit::DBNumberEdit(pk::Dataset *dataset, const QString &field, QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The C locale makes '.' the decimal point whatever the system settings, and standard notation
    // rejects exponents such as 1e5.
    auto *validator = new QDoubleValidator(this);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale::c());
    setValidator(validator);
    m_link = new FieldLink(this, dataset, field, [this](const QVariant &v) {
        // Money goes through toPlainString, so an amount is never rounded through a double; other
        // numbers show up to 15 significant digits.
        if (v.isNull())
            setText(QString());
        else if (v.metaType() == QMetaType::fromType<pk::Money>())
            setText(v.value<pk::Money>().toPlainString());
        else
            setText(QString::number(v.toDouble(), 'g', 15));
    });
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        // A blank box writes NULL; otherwise the trimmed text is written as a string, not
        // converted to a number here.
        m_link->write(text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed()));
    });
}

DBComboBox::DBComboBox(pk::Dataset *dataset, const QString &field, QWidget *parent)
    : QComboBox(parent)
{
    // The base setEditable is called because the class's own override calls limitTyping, which
    // dereferences m_link, and m_link does not exist yet.
    QComboBox::setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    m_link = new FieldLink(this, dataset, field, [this](const QVariant &v) {
        // A drop-down the user cannot type into shows the stored word by choosing it.
        if (isEditable())
            setEditText(v.toString());
        else
            setCurrentIndex(v.isNull() ? -1 : findText(v.toString()));
    });
    // Editable from the constructor, so the line edit exists and gets its limit and typing link
    // now.
    limitTyping();
    connect(dataset, &pk::Dataset::viewReset, this, &DBComboBox::limitTyping);
    // activated fires only for a user's choice from the list, never for setCurrentIndex from the
    // show function.
    connect(this, &QComboBox::activated, this, [this](int index) { m_link->write(itemText(index)); });
}

void DBComboBox::setEditable(bool editable)
{
    // Turning editing on gives the combo a new line edit, which needs the limit and the typing
    // link again; refresh then shows the value in the new mode, by text or by choosing an item.
    QComboBox::setEditable(editable);
    limitTyping();
    if (m_link)
        m_link->refresh();
}

void DBComboBox::limitTyping()
{
    // A combo that is not editable has no line edit and so nothing to limit.
    if (!lineEdit())
        return;
    // The column's width from the schema, known once the data set is open.
    lineEdit()->setMaxLength(fieldMaxLength(m_link->dataset(), m_link->field()));
    // The "linked" mark stops the repeated calls on every view reset from connecting textEdited
    // again, which would write each keystroke several times.
    if (!lineEdit()->property("linked").toBool()) {
        lineEdit()->setProperty("linked", true);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) { m_link->write(text); });
    }
}

void DBComboBox::setItemsKeepingText(const QStringList &items)
{
    {
        // Blocked so clearing and refilling emit no index or text changes; refresh afterwards puts
        // back the row's text that clear wiped.
        const QSignalBlocker blocker(this);
        clear();
        addItems(items);
    }
    m_link->refresh();
}

DBLookupCombo::DBLookupCombo(pk::Dataset *dataset, const QString &field, QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    setProperty("lookup", true);
    m_link = new FieldLink(this, dataset, field, [this](const QVariant &v) { showValue(v); });
    connect(this, &QComboBox::activated, this, [this](int index) {
        // The blank first entry carries an empty key, which is written as NULL.
        const QVariant key = itemData(index);
        m_link->write(key.toString().isEmpty() ? QVariant() : key);
    });
}

void DBLookupCombo::setList(const QList<std::pair<QString, QString>> &entries)
{
    {
        const QSignalBlocker blocker(this);
        clear();
        // The blank entry at index 0 stands for no choice and is what NULL or an unknown key
        // shows.
        addItem(QString(), QString());
        for (const auto &[key, text] : entries)
            addItem(text, key);
    }
    // The row's value is shown again now that its key may be among the new entries.
    showValue(m_link->value());
}

void DBLookupCombo::showValue(const QVariant &value)
{
    const QSignalBlocker blocker(this);
    // Keys are matched as strings, so a numeric 5 in the row finds the entry whose key is "5"; a
    // key not in the list shows the blank entry.
    const int index = value.isNull() ? 0 : findData(value.toString());
    setCurrentIndex(index < 0 ? 0 : index);
}

namespace {
// The earliest date the box accepts, shown blank through the special value text; it stands for
// NULL both ways.
const QDate EmptyDate(1900, 1, 1);
}

DBDateEdit::DBDateEdit(pk::Dataset *dataset, const QString &field, QWidget *parent)
    : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(EmptyDate);
    setSpecialValueText(QStringLiteral(" ")); // the minimum stands for "no date"
    m_link = new FieldLink(this, dataset, field, [this](const QVariant &v) {
        // A NULL or unconvertible value gives an invalid date, which is shown as EmptyDate.
        const QDate d = v.toDateTime().date();
        setDate(d.isValid() ? d : EmptyDate);
    });
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        // Going back to EmptyDate writes NULL; any other date is written as a date-time at the
        // start of that day.
        m_link->write(d == EmptyDate ? QVariant() : QVariant(d.startOfDay()));
    });
}

DBCheckBox::DBCheckBox(const QString &caption, pk::Dataset *dataset, const QString &field, QWidget *parent)
    : QCheckBox(caption, parent)
{
    // NULL converts to 0 and shows unchecked; writing stores 1 or 0.
    m_link = new FieldLink(this, dataset, field, [this](const QVariant &v) { setChecked(v.toInt() != 0); });
    // clicked comes only from the user, not from setChecked in the show function.
    connect(this, &QCheckBox::clicked, this, [this](bool on) { m_link->write(on ? 1 : 0); });
}

DBMemo::DBMemo(pk::Dataset *dataset, const QString &field, QWidget *parent)
    : QPlainTextEdit(parent)
{
    m_link = new FieldLink(this, dataset, field, [this](const QVariant &v) { setPlainText(v.toString()); });
    // Every change writes the whole text; the change that setPlainText causes during refresh is
    // blocked there.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { m_link->write(toPlainText()); });
}

DBRadioGroup::DBRadioGroup(const QString &title, const QStringList &items, pk::Dataset *dataset, const QString &field, QWidget *parent,
                           Stores stores)
    : QGroupBox(title, parent)
{
    auto *layout = new QHBoxLayout(this);
    auto *buttons = new QButtonGroup(this);
    // Each button's id is its item position, used both as the stored number and to find the
    // button's text on a click.
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items.at(i));
        buttons->addButton(radio, i);
        layout->addWidget(radio);
    }
    layout->addStretch();
    const bool byIndex = stores == Stores::ItemIndex;
    m_link = new FieldLink(this, dataset, field, [buttons, byIndex](const QVariant &v) {
        for (QAbstractButton *b : buttons->buttons())
            b->setChecked(byIndex ? !v.isNull() && buttons->id(b) == v.toInt() : b->text() == v.toString());
    });
    connect(buttons, &QButtonGroup::idClicked, this, [this, buttons, byIndex](int id) {
        m_link->write(byIndex ? QVariant(id) : QVariant(buttons->button(id)->text()));
    });
}

int DBRadioGroup::itemIndex() const
{
    // The radios were added to the layout in item order, which made them the group's children in
    // that order, so a position here is the item's number.
    const QList<QRadioButton *> radios = findChildren<QRadioButton *>();
    for (int i = 0; i < radios.size(); ++i) {
        if (radios.at(i)->isChecked())
            return i;
    }
    return -1;
}

void DBRadioGroup::setItemIndex(int index)
{
    const QList<QRadioButton *> radios = findChildren<QRadioButton *>();
    // An index out of range is ignored; setChecked emits no click, so this does not write to the
    // row.
    if (index >= 0 && index < radios.size())
        radios.at(index)->setChecked(true);
}
