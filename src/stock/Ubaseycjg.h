#pragma once

#include "framework/tfbasecom.h"

#include "core/dataset.h"
#include "core/datasetmodel.h"
#include "services/members/remindersettings.h"

class DBGrid;
class QCheckBox;
class QSpinBox;
class QTabWidget;
class QTimer;

// "异常警告": a pop-up at the bottom right of the screen listing units sold below cost,
// negative stock and stock-in batches of shelf-life goods close to expiry; it also works
// out again which batches are used up.
class TFBaseYCJG : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseYCJG(QWidget *parent = nullptr);

    // Reads the three lists; true when any of them has a row (the host's start shows the
    // form only then).
    bool readWarnings();

    QTabWidget *pages() const { return m_pages; }
    DBGrid *grid(int page) const;
    QSpinBox *daysAhead() const { return m_daysAhead; }
    QCheckBox *notAtStart() const { return m_notAtStart; }

public Q_SLOTS:
    void sbt_RefreshClick();
    void sbt_RecountClick();
    void sbt_PrintClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool closingSteps() override;

private:
    DBGrid *addPage(pk::Dataset &rows, const QString &caption, const QList<pk::GridColumn> &columns);
    void openExpiring();
    void readSettings();
    void saveSettings();
    void startSliding();
    void slide();
    QWidget *placedWindow();
    QRect placementArea() const;

    pk::Dataset m_belowCost;
    pk::Dataset m_negativeStock;
    pk::Dataset m_expiring;
    QTabWidget *m_pages = nullptr;
    QList<DBGrid *> m_grids;
    QSpinBox *m_daysAhead = nullptr;
    QCheckBox *m_notAtStart = nullptr;
    pk::ReminderSettings m_settings;
    QTimer *m_slide = nullptr;
    bool m_read = false;
};
