#pragma once

#include <QKeySequence>
#include <QStyle>

#include <functional>

class QAction;
class QMenu;
class QShortcut;
class QToolBar;
class QWidget;

// The commands of a frame: a tool button (with its hint), a menu item and a key, all
// running the same handler. The tool action is named "sbt_" + name, the menu item "pm_" + name.
class CommandBar
{
public:
    CommandBar(QWidget *form, QToolBar *toolBar, QMenu *menu);

    struct Command
    {
        QAction *tool = nullptr;
        QAction *item = nullptr;
        QShortcut *key = nullptr;
    };

    Command add(const QString &button, const QString &hint, const QString &menuText, const QString &name,
                const std::function<void()> &handler, const QKeySequence &key = {},
                QStyle::StandardPixmap icon = QStyle::SP_CustomBase);
    void addSeparator(bool inMenuToo = true);

private:
    QWidget *m_form;
    QToolBar *m_toolBar;
    QMenu *m_menu;
};
