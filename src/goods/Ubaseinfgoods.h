#pragma once

#include "framework/dbgrid.h"
#include "framework/tfbaseinf.h"

#include <QHash>
#include <QPointer>

#include <memory>

class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBLookupCombo;
class DBNumberEdit;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TFBaseFImage;

namespace pk {
class BarcodeLibrary;
}

// "货品资料": one goods item with its barcodes and packing units, prices, components,
// stock and pictures. A new item is saved with a zero stock row in every store; its code
// comes from its goods type. Opened for a new item, or on the item whose Aut_ID the caller
// passes.
class TFBaseInfGoods : public TFBaseInf
{
    Q_OBJECT

public:
    explicit TFBaseInfGoods(QWidget *parent = nullptr);
    ~TFBaseInfGoods() override;

    void OpenData() override;
    // "复制新增" of the goods list: the new item (and every further new one while the form
    // is open) starts with these values, as after "保存并新增"; call before OpenData.
    void carryValues(const QHash<QString, QVariant> &values);

    pk::Dataset *barcodes() { return &m_barcodes; }
    pk::Dataset *components() { return &m_components; }
    pk::Dataset *openingStock() { return &m_opening; }
    pk::Dataset *vendorPrices() { return &m_vendorPrices; }

public Q_SLOTS:
    void pm_AddClick() override;
    bool pm_SaveClick() override;
    void pm_CancelClick() override;
    // "保存并新增": values carried into the next item from now on, save, then a new item.
    void pm_SaveAddClick();
    // "自": the next free barcode from the counters.
    void sbt_AutoCodeClick();
    void sbt_AddBarcodeClick();
    void sbt_DeleteBarcodeClick();
    void pm_AddComponentClick();
    void pm_DeleteComponentClick();
    void sbt_SaveOpeningStockClick();
    void sbt_SetMainVendorClick();
    void sbt_ImportPictureClick(int which);

protected:
    void QueryNewRecord() override;
    void writeChanges() override;
    QString saveRefusal(const pk::DbError &error) const override;
    bool closingSteps() override;

private:
    void buildHeader();
    QWidget *buildSupplementPage();
    QWidget *buildPricePage();
    QWidget *buildBarcodePage();
    QWidget *buildComponentPage();
    QWidget *buildStockPage();
    QWidget *buildPicturePage();

    void loadLists();
    // After every move to a record: stock, tabs, lines, opening stock, pictures, prices.
    void showRecord();
    void fieldChanged(int field);
    void typeChanged();
    void freshnessChanged();
    void updatePages();
    void applyProfitRate();
    void concessionChanged();
    void lookUpBarcodeLibrary();
    void barcodeRateChanged(int field);
    void pickComponent();
    void showPictures();
    bool isFresh() const;
    // The price fields the user may not see when cost prices are hidden.
    void hideCosts();
    void setStockGuardedFieldsEnabled(bool enabled);
    void rememberValues();
    // The checks of the save, in their order; false stops the save.
    bool checkBeforeSave();
    QString pictureFolder() const;

    pk::Dataset m_barcodes;
    pk::Dataset m_components;
    pk::Dataset m_stock;
    pk::Dataset m_opening;
    pk::Dataset m_vendorPrices;

    QTabWidget *m_pages = nullptr;
    QWidget *m_barcodePage = nullptr;
    QWidget *m_componentPage = nullptr;
    DBEdit *m_name = nullptr;
    DBEdit *m_barcode = nullptr;
    DBComboBox *m_unit = nullptr;
    DBNumberEdit *m_cost = nullptr;
    DBNumberEdit *m_lastCost = nullptr;
    DBEdit *m_code = nullptr;
    DBLookupCombo *m_type = nullptr;
    DBLookupCombo *m_vendor = nullptr;
    DBLookupCombo *m_storage = nullptr;
    DBLookupCombo *m_counter = nullptr;
    DBLookupCombo *m_freshness = nullptr;
    DBLookupCombo *m_costing = nullptr;
    DBComboBox *m_form = nullptr;
    DBGrid *m_barcodeGrid = nullptr;
    DBGrid *m_componentGrid = nullptr;
    DBGrid *m_stockGrid = nullptr;
    DBGrid *m_openingGrid = nullptr;
    DBGrid *m_priceGrid = nullptr;
    QPushButton *m_saveOpening = nullptr;
    QLabel *m_picture[2] = {};
    QCheckBox *m_useLibrary = nullptr;
    QCheckBox *m_floatingPictures = nullptr;
    QPointer<TFBaseFImage> m_pictureWindow;
    std::unique_ptr<pk::BarcodeLibrary> m_library; // open while "启用条码库" is ticked

    // Carried between records while the form is open.
    QString m_rememberedType;
    QString m_rememberedVendor;
    QVariant m_rememberedFreshness;
    bool m_carryValues = false;
    QHash<QString, QVariant> m_carried;
};
