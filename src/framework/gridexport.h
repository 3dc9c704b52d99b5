#pragma once

class QAbstractItemView;
class TFBase;

// Export: asks for a file (Excel, text, web page or Word document), writes what the grid
// shows while a wait window says so, and opens the file. Needs the export right (512).
void exportGrid(TFBase *form, QAbstractItemView *grid);
