#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include "core/dataset.h"

// Keeps one widget in step with one field of a result set: the widget shows the current
// row's value, and what the user changes is written into the row (which then goes into
// edit mode). Owned by its widget.
class FieldLink : public QObject
{
    Q_OBJECT
public:
    FieldLink(QWidget *widget, pk::Dataset *dataset, const QString &field, std::function<void(const QVariant &)> show);

    pk::Dataset *dataset() const { return m_dataset; }
    const QString &field() const { return m_field; }
    QVariant value() const;
    void write(const QVariant &value);
    void refresh();

private:
    QWidget *m_widget;
    QPointer<pk::Dataset> m_dataset;
    QString m_field;
    std::function<void(const QVariant &)> m_show;
    bool m_writing = false;
};

// The data-aware controls. Each carries the properties "dataField" (the column it edits)
// and, like every widget of the forms, "Tag"; its tool tip is its hint.
class DBEdit : public QLineEdit
{
    Q_OBJECT
public:
    DBEdit(pk::Dataset *dataset, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }

    // A long text column (a full name, an address) asks for room to show most of it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int widthForLength(int width) const;

    FieldLink *m_link;
};

// A number field: blank for NULL, amounts stay exact.
class DBNumberEdit : public QLineEdit
{
    Q_OBJECT
public:
    DBNumberEdit(pk::Dataset *dataset, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }

private:
    FieldLink *m_link;
};

// A drop-down of words, where other text may be typed too.
class DBComboBox : public QComboBox
{
    Q_OBJECT
public:
    DBComboBox(pk::Dataset *dataset, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }
    void setItemsKeepingText(const QStringList &items);
    // Shadows QComboBox::setEditable: the typed text keeps its link and length limit.
    void setEditable(bool editable);

private:
    void limitTyping();

    FieldLink *m_link = nullptr;
};

// A choice from the rows of a list: shows the list's display column and stores its key column.
class DBLookupCombo : public QComboBox
{
    Q_OBJECT
public:
    DBLookupCombo(pk::Dataset *dataset, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }
    // The list: pairs of key and shown text.
    void setList(const QList<std::pair<QString, QString>> &entries);

private:
    void showValue(const QVariant &value);
    FieldLink *m_link;
};

// A date; NULL shows as an empty box.
class DBDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    DBDateEdit(pk::Dataset *dataset, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }

private:
    FieldLink *m_link;
};

class DBCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    DBCheckBox(const QString &caption, pk::Dataset *dataset, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }

private:
    FieldLink *m_link;
};

class DBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    DBMemo(pk::Dataset *dataset, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }

private:
    FieldLink *m_link;
};

// Radio buttons in a titled group; stores the chosen item's text, or its number (from 0)
// where the column holds a number.
class DBRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    enum class Stores { ItemText, ItemIndex };

    DBRadioGroup(const QString &title, const QStringList &items, pk::Dataset *dataset, const QString &field, QWidget *parent = nullptr,
                 Stores stores = Stores::ItemText);
    FieldLink *link() const { return m_link; }
    int itemIndex() const;
    void setItemIndex(int index);

private:
    FieldLink *m_link;
};

// Maximum length of a text column from the schema, for the edit controls.
int fieldMaxLength(pk::Dataset *dataset, const QString &field);
