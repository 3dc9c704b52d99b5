/*
 * Builds a form's commands. Each declared command becomes an optional tool button, menu item and
 * shortcut, and all three connect to one wrapper that checks the command's right and shows a wait
 * cursor around the handler. atTop creates the menu bar and tool bar that the commands go into. A
 * CommandBar holds only pointers to the form and its bars, so copies share the same widgets.
 */
#include "commandbar.h"

#include "tfbase.h"
#include "waitcursor.h"

#include "host/hostservices.h"

#include <QAction>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>

#include <stdexcept>

CommandBar::CommandBar(TFBase *form, QToolBar *toolBar, QMenu *menu)
    : m_form(form)
    , m_toolBar(toolBar)
    , m_menu(menu)
{
}

namespace {

// The key in the caption, unless the caption already names it.
QString withKey(const QString &caption, const QKeySequence &key, const QString &pattern)
{
    // The caption is unchanged when there is no key or it already shows the key's native text. For
    // example, "保存" with F4 and "%1(&%2)" becomes "保存(&F4)", and "%1\t%2" puts the key in the menu
    // item's shortcut column.
    const QString keyText = key.toString(QKeySequence::NativeText);
    if (key.isEmpty() || caption.contains(keyText))
        return caption;
    return pattern.arg(caption, keyText);
}

} // namespace

CommandBar CommandBar::atTop(TFBase *form, QBoxLayout *layout)
{
    // Both bars are children of the form, which therefore owns them.
    auto *menuBar = new QMenuBar(form);
    auto *toolBar = new QToolBar(form);
    toolBar->setObjectName(QStringLiteral("CommandBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->setMenuBar(menuBar);
    layout->insertWidget(0, toolBar);
    // The menu bar owns the "操作(&O)" menu, and the CommandBar is handed that menu to add its items
    // to.
    return CommandBar(form, toolBar, menuBar->addMenu(QStringLiteral("操作(&O)")));
}

CommandBar::Command CommandBar::add(const CommandSpec &declared, std::function<void()> handler)
{
    if (!handler)
        throw std::logic_error("command " + declared.name.toStdString() + " has no handler");
    // One wrapper serves all three triggers; it owns the handler and is copied into each
    // connection made below.
    const auto run = [form = m_form, right = declared.right, handler = std::move(handler)] {
        // A right of 0 skips the check, and a refused right returns before the handler is called.
        if (right != 0 && !form->allowed(right))
            return;
        // A command may wait on the database (another PC's lock): the user sees it waits.
        // The host shows its boxes and dialogs with the normal pointer meanwhile.
        const WaitCursor wait;
        handler();
    };
    Command command;
    if (!declared.button.isEmpty()) {
        const QString caption = withKey(declared.button, declared.key, QStringLiteral("%1(&%2)"));
        // SP_CustomBase stands for no icon, so such a button gets text only.
        command.tool = declared.icon == QStyle::SP_CustomBase ? m_toolBar->addAction(caption)
                                                          : m_toolBar->addAction(m_form->style()->standardIcon(declared.icon), caption);
        command.tool->setObjectName(QStringLiteral("sbt_") + declared.name);
        command.tool->setToolTip(declared.hint);
        // Each connection uses the form as its context, so it ends when the form is destroyed.
        QObject::connect(command.tool, &QAction::triggered, m_form, run);
    }
    if (!declared.menuText.isEmpty()) {
        command.item = m_menu->addAction(withKey(declared.menuText, declared.key, QStringLiteral("%1\t%2")));
        command.item->setObjectName(QStringLiteral("pm_") + declared.name);
        QObject::connect(command.item, &QAction::triggered, m_form, run);
    }
    if (!declared.key.isEmpty()) {
        // The shortcut is a child of the form, and with Qt's default window context it fires while
        // the form's window is active, not only when the bar has focus.
        command.key = new QShortcut(declared.key, m_form);
        QObject::connect(command.key, &QShortcut::activated, m_form, run);
    }
    return command;
}

void CommandBar::addSeparator(bool inMenuToo)
{
    // The tool bar always gets the separator; the menu gets one only when asked.
    m_toolBar->addSeparator();
    if (inMenuToo)
        m_menu->addSeparator();
}
