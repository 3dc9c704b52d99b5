#include "apphost.h"

#include "goodspicker.h"
#include "tfmain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QUrl>

AppHost::AppHost(pk::Database &db)
    : DatabaseHost(db)
{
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

void AppHost::openSystem(const QString &module, QString &, int, int)
{
    showMessage(QStringLiteral("“%1”对话框尚未安装。").arg(module), QStringLiteral("提示"), pk::MessageIcon::Information, nullptr);
}

void AppHost::openPrint(QWidget *, QAbstractItemView *, int, int, bool)
{
    showMessage(QStringLiteral("列表打印尚未安装。"), QStringLiteral("提示"), pk::MessageIcon::Information, nullptr);
}

void AppHost::poMenu(QMenu *menu, QWidget *button)
{
    menu->exec(button->mapToGlobal(QPoint(0, button->height())));
}

QString AppHost::openQuery(const QString &name)
{
    return openPoQuery(name);
}

QString AppHost::openPoQuery(const QString &name)
{
    if (name == u"TFQueryGoodsList" || name == u"TFQueryPoGoods")
        return GoodsPicker::pick(DBCon(), dialogParent(nullptr));
    showMessage(QStringLiteral("未知的查询窗口：%1").arg(name), QStringLiteral("错误"), pk::MessageIcon::Warning, nullptr);
    return QString();
}

namespace {

// Registry paths ("SOFTWARE\Kavel\frm\TFBaseList") become groups of the settings file.
QString settingsKey(const QString &key, const QString &name)
{
    QString path = key;
    path.replace(u'\\', u'/');
    while (path.endsWith(u'/'))
        path.chop(1);
    return path + u'/' + name;
}

} // namespace

QString AppHost::ReadPassWordFromReg(const QString &key, const QString &name)
{
    return QSettings().value(settingsKey(key, name)).toString();
}

void AppHost::WritePassWordToReg(const QString &key, const QString &name, const QString &value)
{
    QSettings().setValue(settingsKey(key, name), value);
}

void AppHost::showMessage(const QString &text, const QString &title, pk::MessageIcon icon, QWidget *parent)
{
    const QMessageBox::Icon boxIcon = icon == pk::MessageIcon::Warning ? QMessageBox::Warning
        : icon == pk::MessageIcon::Question                           ? QMessageBox::Question
                                                                      : QMessageBox::Information;
    QMessageBox box(boxIcon, title, text, QMessageBox::Ok, dialogParent(parent));
    box.exec();
}

bool AppHost::askYesNo(const QString &text, const QString &title, pk::MessageIcon icon, QWidget *parent)
{
    const QMessageBox::Icon boxIcon = icon == pk::MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::Question;
    QMessageBox box(boxIcon, title, text, QMessageBox::Yes | QMessageBox::No, dialogParent(parent));
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

QStringList qtFileFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        if (const qsizetype paren = description.indexOf(u'('); paren >= 0)
            description = description.left(paren);
        QStringList patterns;
        for (const QString &pattern : parts.at(i + 1).split(u';', Qt::SkipEmptyParts))
            patterns << pattern.trimmed().toLower() << pattern.trimmed().toUpper();
        patterns.removeDuplicates();
        filters << QStringLiteral("%1 (%2)").arg(description.trimmed(), patterns.join(u' '));
    }
    return filters;
}

std::optional<pk::FileChoice> AppHost::getOpenFileName(const QString &title, const QString &filter, QWidget *parent)
{
    const QStringList filters = qtFileFilters(filter);
    QString selected = filters.value(0);
    const QString path = QFileDialog::getOpenFileName(dialogParent(parent), title, QString(), filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty())
        return std::nullopt;
    return pk::FileChoice{path, int(filters.indexOf(selected)) + 1};
}

std::optional<pk::FileChoice> AppHost::getSaveFileName(const QString &title, const QString &filter, int filterIndex, QWidget *parent)
{
    const QStringList filters = qtFileFilters(filter);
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

void AppHost::showChildWindow(QWidget *form)
{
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
