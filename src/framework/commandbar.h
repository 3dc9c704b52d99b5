#pragma once

#include <QKeySequence>
#include <QString>
#include <QStyle>

#include <functional>

class QAction;
class QBoxLayout;
class QMenu;
class QShortcut;
class QToolBar;
class TFBase;

// The keys of the commands the forms share: one key for one command on every form.
namespace commandkey {
inline constexpr Qt::Key New = Qt::Key_F2;
inline constexpr Qt::Key AddChild = Qt::Key_F3;
inline constexpr Qt::Key Save = Qt::Key_F4;
inline constexpr Qt::Key Edit = Qt::Key_F5;
inline constexpr Qt::Key Delete = Qt::Key_F8;
inline constexpr Qt::Key Cancel = Qt::Key_F9;
inline constexpr Qt::Key Find = Qt::Key_F10;
} // namespace commandkey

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
// command; the host tells the user). A command with a key names it on its button, as
// "保存(&F4)", and in its menu item.
class CommandBar
{
public:
    CommandBar(TFBase *form, QToolBar *toolBar, QMenu *menu);
    // The command area every form shows at its top: a menu bar with the "操作(&O)" menu and
    // the icon tool bar (text beside the icons), placed first in the form's `layout`.
    static CommandBar atTop(TFBase *form, QBoxLayout *layout);

    QToolBar *toolBar() const { return m_toolBar; }
    QMenu *menu() const { return m_menu; }

    struct Command
    {
        QAction *tool = nullptr;
        QAction *item = nullptr;
        QShortcut *key = nullptr;
    };

    // Throws std::logic_error for a command without a handler: every command shown does something.
    Command add(const CommandSpec &declared, std::function<void()> handler);
    void addSeparator(bool inMenuToo = true);

private:
    TFBase *m_form;
    QToolBar *m_toolBar;
    QMenu *m_menu;
};
