#pragma once

#include "core/money.h"

namespace pk {

class Database;

// The salesperson commission (B_YWTC, its first row).
struct CommissionSettings
{
    bool onSalesAmount = false; // true: a rate of the sales amount; false: an amount per unit sold
    Money salesRatePercent;     // 0.1: 1 yuan on 1000 yuan of sales
    Money amountPerUnit;        // 10: 10 yuan per piece sold
};

class CommissionBook
{
public:
    explicit CommissionBook(Database &db) : m_db(db) {}

    // The settings in use; all zero while none were saved. Throws DbError.
    CommissionSettings read() const;
    // Writes the first row, making it when there is none. Throws DbError.
    void save(const CommissionSettings &settings);

private:
    Database &m_db;
};

} // namespace pk
