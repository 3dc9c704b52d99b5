#pragma once

#include "dbwidgets.h"

#include "core/dberror.h"

#include <QHash>
#include <QHBoxLayout>
#include <QWidget>

#include <functional>

class QFormLayout;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// A panel of labelled data controls over one result set, laid out as a form. Every field
// gets its label as buddy and as hint, so that messages and scripts can name it.
class FieldPanel : public QWidget
{
    Q_OBJECT

public:
    FieldPanel(pk::Dataset *dataset, QWidget *parent = nullptr);

    // The code column's edit is named `codeEditName` ("dxDBEdit" in the frames).
    void setCodeColumn(const QString &column, const QString &codeEditName);
    QWidget *field(QStringView column) const;

    // Fields, on the panel or inside a group made by addGroup.
    DBEdit *addEdit(const QString &label, const QString &column, QWidget *group = nullptr);
    DBNumberEdit *addNumber(const QString &label, const QString &column, const QString &suffix = QString(), QWidget *group = nullptr);
    DBCheckBox *addCheck(const QString &caption, const QString &column, QWidget *group = nullptr);
    // With a hint, the look-up gets a button beside it (returned through `button`).
    DBLookupCombo *addLookup(const QString &label, const QString &column, QWidget *group = nullptr, const QString &buttonHint = {},
                             QToolButton **button = nullptr);
    DBComboBox *addCombo(const QString &label, const QString &column, const QStringList &items, QWidget *group = nullptr);
    DBRadioGroup *addRadio(const QString &title, const QString &column, const QStringList &items, QWidget *group = nullptr,
                           DBRadioGroup::Stores stores = DBRadioGroup::Stores::ItemText);
    DBDateEdit *addDate(const QString &label, const QString &column, QWidget *group = nullptr);
    DBMemo *addMemo(const QString &label, const QString &column, QWidget *group = nullptr);
    QWidget *addGroup(const QString &title);
    // A line of text between the fields (explanations, hints).
    QLabel *addNote(const QString &text, QWidget *group = nullptr);
    QFormLayout *formOf(QWidget *group);

    // Fills a look-up's list from a statement giving key and shown text.
    static void fillLookup(DBLookupCombo *lookup, const QString &sql);

    // A save check: true (after telling the user and focusing the field) when the field
    // is empty or only blanks.
    bool refuseEmpty(QWidget *field, const QString &message, const QString &title = QStringLiteral("错误"));
    static QString fieldText(QWidget *field);

private:
    void remember(const QString &column, QWidget *widget);

    pk::Dataset *m_dataset;
    QVBoxLayout *m_layout;
    QFormLayout *m_form;
    QString m_codeColumn;
    QString m_codeEditName;
    QHash<QString, QWidget *> m_fields; // by lower-case column
};

// Reports a message as an error ("错误", warning icon) and gives a field the focus.
void showFieldError(QWidget *parent, const QString &message, QWidget *focus = nullptr, const QString &title = QStringLiteral("错误"));
// Reports why the database refused a save, in the user's words: a row another user changed
// meanwhile is a notice ("提示"), anything else an error.
void showSaveError(QWidget *parent, const pk::DbError &error);

// A push button of a form, named for the scenarios and tests that press it. Enter in a
// field moves on to the next field (see TFBaseCom), so no button takes Enter by itself.
QPushButton *formButton(const QString &text, const QString &objectName, QWidget *parent = nullptr);

// The "确定" (sbt_OK) and "关闭" (sbt_Close) buttons of a small dialog, right-aligned; Enter in
// its fields does not press them by itself.
QHBoxLayout *confirmButtons(QWidget *dialog, std::function<void()> confirm);
