/*
 * Builds the search line above a list: a column chooser, an operator chooser and a stack of value
 * editors, of which only the one that suits the chosen column's data type is shown. setColumns
 * stores the offered columns and a loader for value lists, then FindFieldChanged refills the
 * operators and switches the editor; the same slot runs whenever the user picks another column.
 * search() reads the column, the operator token and the shown editor's value into a Search for
 * whoever listens to findRequested. A double click on the label is caught by the event filter and
 * sent out as labelDoubleClicked.
 */
#include "findbar.h"

#include "core/listquery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

using namespace pk;

FindBar::FindBar(QWidget *parent)
    : QWidget(parent)
{
    m_label = new QLabel(QStringLiteral("查询字段"));
    m_label->setObjectName(QStringLiteral("lbl_FindField"));
    // QLabel has no double-click signal, so the bar watches the label itself and eventFilter turns
    // the double click into labelDoubleClicked.
    m_label->installEventFilter(this);
    m_column = new QComboBox;
    m_column->setObjectName(QStringLiteral("cb_FindField"));
    m_column->setMinimumWidth(140);
    m_operator = new QComboBox;
    m_operator->setObjectName(QStringLiteral("cb_Operator"));
    m_operator->setMinimumWidth(90);

    // A fixed size keeps the rest of the line in place whichever editor page is shown.
    m_editors = new QStackedWidget;
    m_editors->setFixedSize(206, 26);
    // The empty page, shown for a column whose type has no editor; search() then returns nothing.
    m_none = new QWidget;
    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("ed_FindText"));
    m_number = new QDoubleSpinBox;
    m_number->setObjectName(QStringLiteral("ed_FindNumber"));
    // A wide range, four decimals and no arrows make the spin box behave as a plain number field;
    // the spin box keeps its value within ±1e12.
    m_number->setRange(-1e12, 1e12);
    m_number->setDecimals(4);
    m_number->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_date = new QDateEdit(QDate::currentDate());
    m_date->setObjectName(QStringLiteral("ed_FindDate"));
    m_date->setCalendarPopup(true);
    m_values = new QComboBox;
    m_values->setObjectName(QStringLiteral("cb_FindValue"));
    m_yes = new QCheckBox(QStringLiteral("是"));
    m_yes->setObjectName(QStringLiteral("ck_FindYes"));
    // Pages are later chosen by widget, never by index, so the order of adding only fixes the
    // stack's internal indices.
    for (QWidget *editor : {m_none, static_cast<QWidget *>(m_text), static_cast<QWidget *>(m_number), static_cast<QWidget *>(m_date),
                            static_cast<QWidget *>(m_values), static_cast<QWidget *>(m_yes)})
        m_editors->addWidget(editor);

    auto *find = new QPushButton(QStringLiteral("查找"));
    find->setObjectName(QStringLiteral("bt_Find"));
    connect(find, &QPushButton::clicked, this, &FindBar::findRequested);
    // Enter in the text editor starts a search just like the button; the number, date, list and
    // box editors start one only through the button.
    connect(m_text, &QLineEdit::returnPressed, this, &FindBar::findRequested);
    // Connected last, after every editor exists; setColumns blocks this signal while refilling and
    // then calls the slot once itself.
    connect(m_column, &QComboBox::currentIndexChanged, this, &FindBar::FindFieldChanged);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_label);
    layout->addWidget(m_column);
    layout->addWidget(m_operator);
    layout->addWidget(m_editors);
    layout->addWidget(find);
    layout->addStretch();
}

void FindBar::setColumns(const QList<columnlayout::FindColumn> &columns, ValueLoader loadValues)
{
    m_columns = columns;
    m_loadValues = std::move(loadValues);
    // Without the blocker, clear() and each addItem would fire currentIndexChanged, running
    // FindFieldChanged (and a value-list load) once per item.
    const QSignalBlocker blocker(m_column);
    m_column->clear();
    for (const columnlayout::FindColumn &c : columns)
        m_column->addItem(c.title);
    // An empty list leaves no current item (-1), so FindFieldChanged shows the empty page and
    // search() returns nothing.
    m_column->setCurrentIndex(columns.isEmpty() ? -1 : 0);
    FindFieldChanged();
}

void FindBar::FindFieldChanged()
{
    const int index = m_column->currentIndex();
    // A missing or out-of-range choice falls back to listquery::None, e.g. index -1 after
    // setColumns with no columns, which leads to the default branch below.
    const int dataType = index >= 0 && index < m_columns.size() ? m_columns.at(index).dataType : listquery::None;
    m_operator->clear();
    m_operator->addItems(listquery::operatorWords(dataType));
    // The first operator is preselected so that search() always translates a real word; an empty
    // operator list leaves -1 and an empty currentText.
    m_operator->setCurrentIndex(m_operator->count() > 0 ? 0 : -1);
    switch (dataType) {
    case listquery::Boolean:
        m_editors->setCurrentWidget(m_yes);
        break;
    case listquery::Text:
        m_editors->setCurrentWidget(m_text);
        break;
    case listquery::Number:
        m_editors->setCurrentWidget(m_number);
        break;
    case listquery::Date:
        m_editors->setCurrentWidget(m_date);
        break;
    case listquery::ValueList:
        // The list is rebuilt from the loader each time such a column is chosen; without a loader
        // it stays empty.
        m_values->clear();
        if (m_loadValues) {
            // Each entry shows "code  caption" (two blanks between) and keeps the bare code as
            // item data, which is what search() returns.
            for (const auto &[code, caption] : m_loadValues(m_columns.at(index).foreignTable))
                m_values->addItem(code + QStringLiteral("  ") + caption, code);
        }
        m_editors->setCurrentWidget(m_values);
        break;
    default:
        m_editors->setCurrentWidget(m_none);
    }
}

std::optional<FindBar::Search> FindBar::search() const
{
    const int index = m_column->currentIndex();
    if (index < 0 || index >= m_columns.size())
        return std::nullopt;
    const columnlayout::FindColumn &column = m_columns.at(index);
    // The value starts empty and the switch below fills it from the editor that FindFieldChanged
    // showed for the same data type.
    Search search{column.fileName, column.dataType, listquery::operatorToken(m_operator->currentText()), {}};
    switch (column.dataType) {
    case listquery::Boolean:
        search.value = m_yes->isChecked();
        break;
    case listquery::Text:
        search.value = m_text->text();
        break;
    case listquery::Number:
        search.value = m_number->value();
        break;
    case listquery::Date:
        search.value = m_date->date();
        break;
    case listquery::ValueList:
        // The stored code, not the shown text; an empty list gives an invalid QVariant.
        search.value = m_values->currentData();
        break;
    default:
        // A type without an editor gives nothing, the same as no column chosen, matching the empty
        // page shown for it.
        return std::nullopt;
    }
    return search;
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && event->type() == QEvent::MouseButtonDblClick)
        Q_EMIT labelDoubleClicked();
    // The event is passed on, so the label still receives its own double click.
    return QWidget::eventFilter(watched, event);
}
