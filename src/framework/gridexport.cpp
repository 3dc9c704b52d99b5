/*
 * Asks the host for a save path, writes the rows the grid shows in the chosen format inside a long
 * command, reports an export failure as a warning, and otherwise opens the written file.
 */
#include "gridexport.h"

#include "longcommand.h"
#include "tfbasecom.h"

#include "core/export/gridexport.h"
#include "host/hostservices.h"
#include "host/viewtable.h"

void exportGrid(TFBaseCom *form, QAbstractItemView *grid)
{
    pk::HostServices &host = pk::host();
    const std::optional<pk::FileChoice> choice = host.getSaveFileName(QStringLiteral("导出文件"), pk::exporting::exportFilter(), 1, form);
    if (!choice)
        return;
    // Any filter index from the dialog is clamped to the five formats, e.g. 0 becomes 1 and 7
    // becomes 5.
    const auto format = pk::exporting::ExportFormat(std::clamp(choice->filterIndex, 1, 5));
    const QString path = pk::exporting::pathWithExtension(choice->path, format);
    // The table is taken from the view on the calling thread before the work starts, so the work
    // thread reads only this value and never the view.
    const pk::exporting::GridTable table = pk::tableFromView(*grid);
    const QString title = form->windowTitle();
    try {
        LongCommand::run(form, QStringLiteral("系统正在导出文件，请稍后..."), 0,
                         [&](LongCommand::Progress &) { pk::exporting::writeTable(table, format, path, title); });
    } catch (const pk::exporting::ExportError &e) {
        host.showMessage(e.message(), QStringLiteral("错误"), pk::MessageIcon::Warning, form);
        return;
    }
    // Opens the file only when the path contains a dot.
    if (path.contains(u'.'))
        host.openDocument(path);
}
