#pragma once

#include "framework/tfbaselist.h"

#include <QHash>
#include <QPointer>
#include <QVariant>

#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TFBaseFImage;

// "货品资料": the goods browser. The goods in use by default (or all, suspended, concession or
// shelf-life goods), grouped in the tree by type, unit, specification, storage location,
// vendor or counter; a quick filter on the loaded rows; new, edit and copy through the goods
// record; a delete that keeps goods with stock; a print list of chosen goods; pictures.
class TFBaseListGoods : public TFBaseList
{
    Q_OBJECT

public:
    explicit TFBaseListGoods(QWidget *parent = nullptr);

    // The state filters of the list, in the order the chooser offers them.
    enum class State { All, InUse, Suspended, Concession, ShelfLife };
    // The list's statement for a state: the goods with their type, vendor, freshness class,
    // costing method and storage location.
    static QString baseStatement(State state);

    pk::Dataset *printList() { return &m_printList; }
    DBGrid *printGrid() const { return m_printGrid; }

public Q_SLOTS:
    void sbt_DeleteClick() override;
    void sbt_PrintClick() override;
    // "复制新增": a new item that starts as a copy of the current one (fresh code, no barcode).
    void sbt_CopyAddClick();
    // "添加到打印列表".
    void pm_AddToPrintListClick();
    void sbt_ClearPrintListClick();
    void sbt_ClearPrintRowClick();
    // Enter in the quick filter: filters the loaded rows by the chosen field.
    void QuickFilter();

protected:
    void prepareEditor(TFBaseInf *editor, int mode) override;
    void rowsLoaded() override;
    bool closingSteps() override;

private:
    QWidget *buildQuickFilter();
    QWidget *buildPrintListPage();
    QWidget *buildPicturePage();
    void group(int index);
    void stateChosen(int index);
    // The filter for the chosen field and text; `enter` adds what only Enter does.
    std::optional<pk::RowFilter> quickFilter(const QString &text, bool enter);
    void applyQuickFilter(bool enter);
    void selectTypeNode(const QString &text);
    QString quickField() const;
    void showPictures();
    void maskCosts();
    void limitToHeadOffice();
    QString pictureFolder() const;

    pk::Dataset m_printList;
    DBGrid *m_printGrid = nullptr;
    QComboBox *m_grouping = nullptr;
    QComboBox *m_state = nullptr;
    QLineEdit *m_filterText = nullptr;
    QCheckBox *m_liveFilter = nullptr;
    QButtonGroup *m_filterField = nullptr;
    QCheckBox *m_showPictures = nullptr;
    QWidget *m_picturePage = nullptr;
    QLabel *m_picture[2] = {};
    QPointer<TFBaseFImage> m_pictureWindow;
    // The quick filter in force: kept over every re-query of the rows.
    std::optional<pk::RowFilter> m_quickFilter;
    // Set while "复制新增" opens the goods record: the values the new item starts with.
    std::optional<QHash<QString, QVariant>> m_copyOf;
};
