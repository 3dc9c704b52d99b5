#pragma once

#include "framework/dbgrid.h"
#include "framework/fieldpanel.h"
#include "framework/tfbasecom.h"

#include "core/dataset.h"
#include "core/document.h"

class QComboBox;

// "数据字典编辑": the small coded word lists (units, posts, education ...) kept in B_Unit by
// class. The entries of the chosen class are edited in a grid and written as one batch.
class TFBaseUnit : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseUnit(QWidget *parent = nullptr);

public Q_SLOTS:
    void pm_NewClick();
    // True when nothing was left unsaved.
    bool pm_SaveClick();
    void pm_DeleteClick();
    void pm_CancelClick();
    void sbt_PrintClick();
    void sbt_QuitClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool closingSteps() override;

private:
    void loadClass(const QString &unitClass);
    void classChosen();
    // The question about an unsaved row: Yes saves, No drops; false when saving failed.
    bool settlePendingChange();
    // A name is listed once per class.
    bool refuseDuplicateName();

    pk::Dataset m_units;
    pk::Document m_document{m_units};
    QComboBox *m_class = nullptr;
    DBGrid *m_grid = nullptr;
    FieldPanel *m_panel = nullptr;
    QString m_shownClass;
    bool m_opened = false;
    bool m_settling = false;
};
