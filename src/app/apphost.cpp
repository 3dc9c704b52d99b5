/*
 * Carries out the host services with Qt widgets: message and yes/no boxes, file dialogs, printing
 * and preview, settings storage, opening documents and starting programs. It also routes child
 * windows and messages through the main window. Every dialog takes its parent from dialogParent,
 * which tries the given widget, the active modal widget and the active window before the main
 * window set by setMainWindow. Boxes the user must answer show the arrow cursor while they are
 * open, through NormalCursor, and the database's lock-wait callback shows the wait cursor. Before
 * setMainWindow is called, child windows open on their own and sent messages are dropped.
 */
#include "apphost.h"

#include "goodspicker.h"
#include "printdialogs.h"
#include "tfmain.h"

#include "core/database.h"
#include "core/report/reportdocument.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QSettings>
#include <QUrl>

namespace {

// Boxes and dialogs the user must answer show the normal pointer, even in the middle of a
// command that shows the wait cursor.
class NormalCursor
{
public:
    // Pushes the arrow onto Qt's override-cursor stack, and the destructor pops it. Copying is
    // deleted so that each push is matched by exactly one pop.
    NormalCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~NormalCursor() { QApplication::restoreOverrideCursor(); }
    NormalCursor(const NormalCursor &) = delete;
    NormalCursor &operator=(const NormalCursor &) = delete;
};

} // namespace

AppHost::AppHost(pk::Database &db)
    : DatabaseHost(db)
{
    // Waiting on another PC's lock shows the wait cursor (SQLite tells when it waits).
    db.setLockWaitObserver([](bool waiting) {
        // Each true pushes the wait cursor and each false pops the top cursor, so the database
        // must report waiting and done in pairs.
        if (waiting)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

void AppHost::setMainWindow(TFMain *window)
{
    m_mainWindow = window;
}

QString AppHost::asSysPath() const
{
    return QCoreApplication::applicationDirPath();
}

QDateTime AppHost::now() const
{
    return QDateTime::currentDateTime();
}

// Returns the first of these that exists: the given parent, the active modal widget, the active
// window, then the main window. It returns null when none of them exists.
QWidget *AppHost::dialogParent(QWidget *parent) const
{
    if (parent)
        return parent;
    if (QWidget *active = QApplication::activeModalWidget())
        return active;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return m_mainWindow.data();
}

void AppHost::openSystem(const QString &module, QString &param, int a, int b)
{
    if (module == u"TFBasePrintModal") {
        ReportDesignerDialog(*this, param, dialogParent(nullptr)).exec();
    } else if (module == u"TFBasePrintList") {
        ReportChooserDialog(*this, param, dialogParent(nullptr)).exec();
    } else if (module == u"TFBaseGrid") {
        // a = 1: the list's columns; b = 1: the columns of its find bar.
        GridLayoutDialog dialog(*this, param, b == 1 && a != 1, dialogParent(nullptr));
        dialog.exec();
        // Hands back, through param, whether the dialog changed the layout, as the text true or
        // false.
        param = dialog.changed() ? QStringLiteral("true") : QStringLiteral("false");
    } else {
        showMessage(QStringLiteral("未知的系统窗口：%1").arg(module), QStringLiteral("错误"), pk::MessageIcon::Warning, nullptr);
    }
}

void AppHost::poMenu(QMenu *menu, QWidget *button)
{
    // Opens the menu just below the button's bottom-left corner and waits until it closes.
    menu->exec(button->mapToGlobal(QPoint(0, button->height())));
}

QString AppHost::openQuery(const QString &name)
{
    return openPoQuery(name);
}

QString AppHost::openPoQuery(const QString &name)
{
    // Both query names open the goods picker; any other name shows an error and returns an empty
    // string.
    if (name == u"TFQueryGoodsList" || name == u"TFQueryPoGoods")
        return GoodsPicker::pick(DBCon(), dialogParent(nullptr));
    showMessage(QStringLiteral("未知的查询窗口：%1").arg(name), QStringLiteral("错误"), pk::MessageIcon::Warning, nullptr);
    return QString();
}

namespace {

// Registry paths ("SOFTWARE\Kavel\frm\TFBaseList") become groups of the settings file.
QString settingsKey(const QString &key, const QString &name)
{
    // With key "A\B\" and name "x", the backslashes become slashes, the trailing slash is dropped
    // and the result is "A/B/x", so no empty group appears.
    QString path = key;
    path.replace(u'\\', u'/');
    while (path.endsWith(u'/'))
        path.chop(1);
    return path + u'/' + name;
}

} // namespace

QString AppHost::ReadPassWordFromReg(const QString &key, const QString &name)
{
    // A default QSettings uses the application's organisation and name, so reads and writes here
    // share one store.
    return QSettings().value(settingsKey(key, name)).toString();
}

void AppHost::WritePassWordToReg(const QString &key, const QString &name, const QString &value)
{
    QSettings().setValue(settingsKey(key, name), value);
}

void AppHost::showMessage(const QString &text, const QString &title, pk::MessageIcon icon, QWidget *parent)
{
    // Question maps to a question icon and Warning to a warning icon; any other value gets the
    // information icon.
    const QMessageBox::Icon boxIcon = icon == pk::MessageIcon::Warning ? QMessageBox::Warning
        : icon == pk::MessageIcon::Question                           ? QMessageBox::Question
                                                                      : QMessageBox::Information;
    const NormalCursor pointer;
    QMessageBox box(boxIcon, title, text, QMessageBox::Ok, dialogParent(parent));
    box.exec();
}

bool AppHost::askYesNo(const QString &text, const QString &title, pk::MessageIcon icon, QWidget *parent)
{
    // Any icon other than Warning shows a question icon. Yes is the default button, and only Yes
    // returns true.
    const QMessageBox::Icon boxIcon = icon == pk::MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::Question;
    const NormalCursor pointer;
    QMessageBox box(boxIcon, title, text, QMessageBox::Yes | QMessageBox::No, dialogParent(parent));
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

// Turns "label|patterns|label|patterns" into Qt filters, taking the parts in pairs and dropping a
// trailing label that has no patterns. "Text (*.txt)|*.txt" becomes "Text (*.txt *.TXT)": the
// label is cut at its first '(' and each pattern is listed in lower and upper case. A pattern such
// as "*.*" is the same in both cases, so removeDuplicates keeps one.
QStringList qtFileFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts.at(i);
        if (const qsizetype paren = label.indexOf(u'('); paren >= 0)
            label = label.left(paren);
        QStringList patterns;
        for (const QString &pattern : parts.at(i + 1).split(u';', Qt::SkipEmptyParts))
            patterns << pattern.trimmed().toLower() << pattern.trimmed().toUpper();
        patterns.removeDuplicates();
        filters << QStringLiteral("%1 (%2)").arg(label.trimmed(), patterns.join(u' '));
    }
    return filters;
}

std::optional<pk::FileChoice> AppHost::getOpenFileName(const QString &title, const QString &filter, QWidget *parent)
{
    const NormalCursor pointer;
    const QStringList filters = qtFileFilters(filter);
    QString selected = filters.value(0);
    const QString path = QFileDialog::getOpenFileName(dialogParent(parent), title, QString(), filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty())
        return std::nullopt;
    // The filter index is 1-based; a chosen filter not found in the list gives 0.
    return pk::FileChoice{path, int(filters.indexOf(selected)) + 1};
}

std::optional<pk::FileChoice> AppHost::getSaveFileName(const QString &title, const QString &filter, int filterIndex, QWidget *parent)
{
    const NormalCursor pointer;
    const QStringList filters = qtFileFilters(filter);
    // filterIndex is 1-based; an index outside the list falls back to the first filter.
    QString selected = filters.value(filterIndex - 1, filters.value(0));
    QFileDialog dialog(dialogParent(parent), title, QString(), filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectNameFilter(selected);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return pk::FileChoice{dialog.selectedFiles().first(), int(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

void AppHost::openDocument(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool AppHost::startProgram(const QString &path)
{
    // In its own folder, where such programs keep their files.
    return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
}

void AppHost::printDocument(const pk::report::ReportDocument &document, bool preview)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(document.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A full page makes paperRect the whole sheet, so each page of the document is painted over
    // all of the A4 paper.
    printer.setFullPage(true);
    printer.setDocName(document.title);
    auto paint = [&document](QPrinter *target) {
        QPainter painter(target);
        for (int page = 0; page < document.pageCount(); ++page) {
            // Every page after the first starts a new sheet.
            if (page > 0)
                target->newPage();
            document.paintPage(painter, page, target->paperRect(QPrinter::DevicePixel));
        }
    };
    if (preview) {
        QPrintPreviewDialog dialog(&printer, dialogParent(nullptr));
        dialog.setWindowTitle(QStringLiteral("打印预览 - ") + document.title);
        // The preview calls paint again whenever it needs the pages redrawn.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
        dialog.exec();
        return;
    }
    QPrintDialog dialog(&printer, dialogParent(nullptr));
    // Prints only when the print dialog is accepted.
    if (dialog.exec() == QDialog::Accepted)
        paint(&printer);
}

void AppHost::showChildWindow(QWidget *form)
{
    // Without a main window the form opens as its own top-level window.
    if (m_mainWindow)
        m_mainWindow->addChildWindow(form);
    else
        form->show();
}

void AppHost::sendMessage(const QString &windowClass, int message, qintptr wParam, qintptr lParam)
{
    // A window that does not exist simply does not receive the message.
    if (m_mainWindow)
        m_mainWindow->receiveMessage(windowClass, message, wParam, lParam);
}
