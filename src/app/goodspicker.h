#pragma once

#include <QString>

class QWidget;

namespace pk {
class Database;
}

// The host's goods picker: find a goods item by code, name, pinyin initials or barcode.
namespace GoodsPicker {
// The chosen goods code, or empty when the user cancelled.
QString pick(pk::Database &db, QWidget *parent);
}
