#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

#include <optional>

namespace pk {

class SqlDialect;

// The statements the POS forms read the till tables with, written once for both engines.
namespace pos {

// A statement with its bound values, in order.
struct Statement
{
    QString sql;
    QVariantList params;
};

// The SQL expression of the payment way whose takings a receipt's way column holds: a
// receipt paid from a member's stored value carries "CZID", and its takings belong to the
// payment way "S99998".
QString takingsWay(const QString &wayColumn);

// Receipts paid in several ways carry this way; their parts are in P_PosMasterGath.
inline const QString MixedPaymentWay = QStringLiteral("S99999");
// The name of the parts paid with shopping vouchers.
inline const QString VoucherPayment = QStringLiteral("购物券");

// Takings of the receipts sold from `from` to `to` (both whole days), of one cashier or all:
// the totals (Total, GathTotal, ReturnTotal) ...
Statement takingsTotals(QDate from, QDate to, std::optional<int> cashier);
// ... per payment way of single-way receipts (Rmemo, W_Name, Total, GathTotal, ReturnTotal) ...
Statement takingsByWay(QDate from, QDate to, std::optional<int> cashier);
// ... and the parts of mixed payments and vouchers (RMemo, WName, GathMoney).
Statement mixedPayments(QDate from, QDate to, std::optional<int> cashier);

// The shifts that began on a day.
Statement shiftsOfDay(QDate day);
Statement shift(int shiftNumber);
// The receipts of a shift, with what was kept of each (STotal = received less change).
Statement shiftReceipts(const SqlDialect &dialect, int shiftNumber);
// The shopping vouchers taken during a shift (P_ID, RMemo, WName, TMoney).
Statement shiftVouchers(int shiftNumber);
// The payment ways of a shift (W_ID, W_Name, BS the number of payments, GathTotal), in
// order of W_ID: single-way receipts by their way (received less change; mixed ones left
// out) and the parts of mixed payments other than vouchers.
Statement shiftMoneyList(const SqlDialect &dialect, int shiftNumber);

// The receipts an end of day would close, per day, store and payment way (P_Date, StoreID,
// S_Name, W_ID, W_Name, Receipts, Total).
Statement openEndOfDayGroups(const SqlDialect &dialect);

} // namespace pos
} // namespace pk
