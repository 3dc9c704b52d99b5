#include "commandbar.h"

#include <QAction>
#include <QMenu>
#include <QShortcut>
#include <QToolBar>
#include <QWidget>

CommandBar::CommandBar(QWidget *form, QToolBar *toolBar, QMenu *menu)
    : m_form(form)
    , m_toolBar(toolBar)
    , m_menu(menu)
{
}

CommandBar::Command CommandBar::add(const QString &button, const QString &hint, const QString &menuText, const QString &name,
                                    const std::function<void()> &handler, const QKeySequence &key, QStyle::StandardPixmap icon)
{
    Command command;
    if (!button.isEmpty()) {
        command.tool = icon == QStyle::SP_CustomBase ? m_toolBar->addAction(button)
                                                     : m_toolBar->addAction(m_form->style()->standardIcon(icon), button);
        command.tool->setObjectName(QStringLiteral("sbt_") + name);
        command.tool->setToolTip(hint);
        QObject::connect(command.tool, &QAction::triggered, m_form, handler);
    }
    if (!menuText.isEmpty()) {
        command.item = m_menu->addAction(menuText);
        command.item->setObjectName(QStringLiteral("pm_") + name);
        QObject::connect(command.item, &QAction::triggered, m_form, handler);
    }
    if (!key.isEmpty()) {
        command.key = new QShortcut(key, m_form);
        QObject::connect(command.key, &QShortcut::activated, m_form, handler);
    }
    return command;
}

void CommandBar::addSeparator(bool inMenuToo)
{
    m_toolBar->addSeparator();
    if (inMenuToo)
        m_menu->addSeparator();
}
