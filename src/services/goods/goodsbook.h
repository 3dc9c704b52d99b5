#pragma once

#include "goodsprices.h"

#include "core/money.h"

#include <QString>
#include <QVariantList>

#include <memory>

namespace pk {

class Database;
class Dataset;

// The rules of goods records that ask or change the database: saving an item with
// everything that comes with it, barcodes from the counters, the checks before a save,
// opening stock and the vendors' purchase prices.
class GoodsBook
{
public:
    explicit GoodsBook(Database &db) : m_db(db) {}

    // What the installation decides about a save.
    struct SaveOptions
    {
        bool markOwnGoods = false; // a branch that keeps its own goods marks the ones it creates (isSelf)
        int goodsCodeOption = 0;   // 1: goods codes begin with "00" rather than their type's number
        PriceChanger changer;      // recorded with every price the save changes
    };
    // Writes the current goods item of `goods` with its lines in one transaction: for a new
    // item a zero stock row in every store of both stock tables and its code marked used;
    // the goods row, with a price-history row for each price of an existing item it changes;
    // its base-unit barcode row, kept equal to the item; its extra barcodes and, for
    // assembled goods, its components (each line taking the item's code). Throws
    // DbError, and then nothing is written and the code stays free: a refusal of the
    // components says so ("保存组装货品组装信息出错！").
    void save(Dataset &goods, Dataset &barcodes, Dataset *components, const SaveOptions &options);

    // New goods items written one after another in the caller's transaction (an import), each
    // with what save() gives a new item: its code marked used, and once finished its stock rows
    // and base-unit barcode row, written for all of them together. The price history has
    // nothing to record for a new item.
    class NewItems
    {
    public:
        // `columns`: the B_Goods columns of every item's values; G_ID, TypeID and G_Price among them.
        NewItems(Database &db, const QStringList &columns, const SaveOptions &options);
        ~NewItems();
        void add(const QVariantList &values);
        // The stock rows and base-unit rows of the items added; before the transaction commits.
        void finish();

    private:
        struct Statements;
        Database &m_db;
        QStringList m_columns;
        SaveOptions m_options;
        std::unique_ptr<Statements> m_statements;
    };

    // Why the item may not be deleted (stock left in a store); empty when it may.
    QString refusalToRemove(const QString &goodsId) const;
    // Deletes the item with its stock rows, barcode rows, components and price history in one
    // transaction, after the same check made inside it (another PC may have moved stock
    // meanwhile). Empty on success, otherwise the reason, and nothing has changed. A document
    // or an assembly that names the item makes the database refuse: DbError (ForeignKey).
    QString remove(const QString &goodsId);

    // Gives every goods item without one its base-unit barcode row, from the item (goods
    // written by other means than save: imports, demo and test data, older databases).
    void addMissingBaseUnitRows();

    // The goods type's number that begins its goods codes ("00" with goods-code option 1).
    QString codePrefix(const QString &typeId, int goodsCodeOption) const;
    // Another item with this name, specification and unit.
    bool sameItemExists(const QString &name, const QString &specification, const QString &unit) const;
    bool barcodeTaken(const QString &barcode) const;
    // The quantity in stock over all stores.
    Money stockOf(const QString &goodsId) const;
    // A month-end close has been run: opening stock no longer changes.
    bool monthEndClosed() const;

    // The next free barcode from the counters, written back at once (outside any goods
    // transaction, so a cancelled item still uses the number). Ordinary goods take an
    // in-store EAN-13 from "AutoCodeBar", fresh goods a scale code from "D_SXM" with the
    // scale settings' prefix and length. Empty when a counter is missing.
    QString nextBarcode(bool fresh);

    // The lines the goods record shows for an item: its extra barcodes and packing units (the
    // base-unit row is the item itself), its components with their goods' name, unit,
    // specification and cost, its stock per store, and its opening stock per store.
    void openBarcodes(Dataset &barcodes, const QString &goodsId) const;
    void openComponents(Dataset &components, const QString &goodsId) const;
    void openStock(Dataset &stock, const QString &goodsId) const;
    void openOpeningStock(Dataset &openingStock, const QString &goodsId) const;
    // A goods item's name, unit, specification and cost, for a component row; false when there is none.
    bool readComponent(const QString &goodsId, QString &name, QString &unit, QString &specification, QVariant &cost) const;

    // Opens the vendors' purchase prices of an item (V_ID, V_Name, I_Date, I_Price), newest first.
    void openVendorPrices(Dataset &prices, const QString &goodsId) const;
    // Writes changed opening quantities; refused (false, nothing written) once a month-end
    // has been run, which is checked inside the writing transaction (see OpeningStock).
    // Throws DbError, for a negative quantity too.
    bool saveOpeningStock(Dataset &openingStock);

    static const QString ComponentsRefused; // "保存组装货品组装信息出错！"

private:
    void keepBaseUnitRow(const Dataset &goods);

    Database &m_db;
};

} // namespace pk
