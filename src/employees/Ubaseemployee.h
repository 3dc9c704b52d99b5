#pragma once

#include "framework/dbgrid.h"
#include "framework/fieldpanel.h"
#include "framework/tfbasecom.h"

#include "core/dataset.h"
#include "core/document.h"

class QLabel;

// "员工资料": the staff list above the current employee's details and photo. Opened as a
// child window of the main window or modally. Changes are cached until Save; a post,
// education, grade or department typed that is not listed yet is added to its list.
class TFBaseEmployee : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseEmployee(QWidget *parent = nullptr);

    pk::Dataset *query() { return &m_query; }

public Q_SLOTS:
    void pm_NewClick();
    // True when nothing is left unsaved.
    bool pm_SaveClick();
    void pm_DeleteClick();
    void pm_CancelClick();
    void sbt_PrintClick();
    void sbt_QuitClick();

protected:
    void showEvent(QShowEvent *event) override;
    // Unsaved changes asked about, the main window told (message 1124).
    bool closingSteps() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A word list field: where its entries come from and how a typed word is added.
    struct WordList
    {
        DBComboBox *field;
        std::function<QStringList()> load;
        std::function<bool(const QString &)> add;
    };
    void addWordList(DBComboBox *field, std::function<QStringList()> load, std::function<bool(const QString &)> add);
    void fillWordLists();
    void keepTypedWord(const WordList &list);
    void choosePhoto();
    void showPhoto();
    bool settlePendingChanges();

    pk::Dataset m_query;
    pk::Document m_document{m_query};
    DBGrid *m_grid = nullptr;
    QLabel *m_photo = nullptr;
    QList<WordList> m_wordLists;
    QList<FieldPanel *> m_panels;
    bool m_opened = false;
};
