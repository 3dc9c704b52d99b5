#pragma once

#include "core/money.h"

#include <QString>

namespace pk {

// An amount in Chinese capital numerals as written on cheques and receipts, rounded to
// the fen: 1234.56 -> "壹仟贰佰叁拾肆元伍角陆分", 1000 -> "壹仟元整", 10.05 -> "壹拾元零伍分",
// 100000001 -> "壹亿零壹元整", 0 -> "零元整", -5 -> "负伍元整".
QString moneyToCapital(Money amount);

} // namespace pk
