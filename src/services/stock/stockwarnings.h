#pragma once

#include <QDate>

namespace pk {

class Database;
class Dataset;

// The three lists of the exception warnings, each read into a result set of the form.
class StockWarnings
{
public:
    explicit StockWarnings(Database &db) : m_db(db) {}

    // Units whose base cost times their rate exceeds their retail price (not zero):
    // G_ID, G_Name, G_Unit, G_UnitRate, G_Price, G_SalePrice, Rate.
    void openBelowCost(Dataset &rows) const;
    // Stock below zero per store, of goods not valued one by one:
    // S_Name, G_ID, G_Name, G_Unit, G_UnitRate, S_Sum.
    void openNegativeStock(Dataset &rows) const;
    // Stock-in batches of shelf-life goods with something left that expire on or before
    // `today` + `daysAhead`: BillNo, BillDate, G_ID, G_Name, G_Unit, G_UnitRate, Amount (what
    // is left), CreateDate, DDate (the expiry date), UseDateNum.
    void openExpiring(Dataset &rows, const QDate &today, int daysAhead) const;

private:
    Database &m_db;
};

} // namespace pk
