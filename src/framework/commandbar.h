#pragma once

#include <QKeySequence>
#include <QString>
#include <QStyle>

#include <functional>

class QAction;
class QMenu;
class QShortcut;
class QToolBar;
class TFBase;

// How a command shows: its tool button (with hint), menu item and key, and the right it
// needs (a bit of the form's rights mask; 0 for none).
struct CommandSpec
{
    QString button;   // the tool button's text; none when empty
    QString hint;
    QString menuText; // the menu item's text; none when empty
    QString name;     // "sbt_" + name is the tool button, "pm_" + name the menu item
    int right = 0;
    QKeySequence key = {};
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
};

// The commands of a form: a tool button, a menu item and a key, all running the same
// handler once the user's right for the command has been checked (a refusal ends the
// command; the host tells the user).
class CommandBar
{
public:
    CommandBar(TFBase *form, QToolBar *toolBar, QMenu *menu);

    struct Command
    {
        QAction *tool = nullptr;
        QAction *item = nullptr;
        QShortcut *key = nullptr;
    };

    // Throws std::logic_error for a command without a handler: every command shown does something.
    Command add(const CommandSpec &spec, std::function<void()> handler);
    void addSeparator(bool inMenuToo = true);

private:
    TFBase *m_form;
    QToolBar *m_toolBar;
    QMenu *m_menu;
};
