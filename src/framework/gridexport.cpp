#include "gridexport.h"

#include "tfbase.h"

#include "core/export/gridexport.h"
#include "host/hostservices.h"
#include "host/viewtable.h"

#include <QApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// The wait window shown while a file is written.
class TFOutRepFile : public QWidget
{
public:
    explicit TFOutRepFile(QWidget *parent)
        : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("TFOutRepFile"));
        setWindowModality(Qt::ApplicationModal);
        auto *label = new QLabel(QStringLiteral("系统正在导出文件，请稍后..."));
        auto *busy = new QProgressBar;
        busy->setRange(0, 0); // a busy animation, as long as the export lasts
        busy->setTextVisible(false);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 18, 24, 18);
        layout->addWidget(label);
        layout->addWidget(busy);
        setStyleSheet(QStringLiteral("TFOutRepFile { background: #f4f7fb; border: 1px solid #7d93b2; }"));
    }
};

} // namespace

void exportGrid(TFBase *form, QAbstractItemView *grid)
{
    pk::HostServices &host = pk::host();
    if (host.CheckUse(pk::right::Export, form->rights(), true))
        return;
    const std::optional<pk::FileChoice> choice = host.getSaveFileName(QStringLiteral("导出文件"), pk::exporting::exportFilter(), 1, form);
    if (!choice)
        return;
    const auto format = pk::exporting::ExportFormat(std::clamp(choice->filterIndex, 1, 4));
    const QString path = pk::exporting::pathWithExtension(choice->path, format);
    const pk::exporting::GridTable table = pk::tableFromView(*grid);
    const QString title = form->windowTitle();

    TFOutRepFile wait(form);
    wait.show();
    // The file is written beside the event loop so that the window stays alive meanwhile.
    QFutureWatcher<QString> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<QString>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([table, format, path, title]() -> QString {
        try {
            pk::exporting::writeTable(table, format, path, title);
            return QString();
        } catch (const pk::exporting::ExportError &e) {
            return e.message();
        }
    }));
    if (!watcher.isFinished())
        loop.exec();
    wait.close();

    const QString error = watcher.result();
    if (!error.isEmpty()) {
        host.showMessage(error, QStringLiteral("错误"), pk::MessageIcon::Warning, form);
        return;
    }
    if (path.contains(u'.'))
        host.openDocument(path);
}
