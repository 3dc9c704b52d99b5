#pragma once

#include "core/export/gridtable.h"

class QAbstractItemView;

namespace pk {

// What a grid view shows: its visible columns in display order, with their widths.
exporting::GridTable tableFromView(const QAbstractItemView &view);

} // namespace pk
