#pragma once

class QAbstractItemView;
class TFBaseCom;

// Export: asks for a file (Excel, text, web page, Word document or Excel 2007), writes what the grid
// shows while a wait window says so, and opens the file. The export right (512) is the
// command's, checked before this runs.
void exportGrid(TFBaseCom *form, QAbstractItemView *grid);
