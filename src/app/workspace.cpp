/*
 * Shows the navigator until a child window is added, then the MDI area. Each frame that is
 * destroyed queues a check that brings the navigator back once the area holds no frames.
 */
#include "workspace.h"

#include <QMdiArea>
#include <QMdiSubWindow>

Workspace::Workspace(QWidget *navigator, QWidget *parent)
    : QStackedWidget(parent)
    , m_navigator(navigator)
    , m_mdi(new QMdiArea)
{
    m_mdi->setViewMode(QMdiArea::SubWindowView);
    m_mdi->setBackground(QColor(0x5b, 0x7d, 0xa6));
    addWidget(m_navigator);
    addWidget(m_mdi);
    setCurrentWidget(m_navigator);
}

void Workspace::addChildWindow(QWidget *form)
{
    setCurrentWidget(m_mdi);
    QMdiSubWindow *sub = m_mdi->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A form destroyed on its own closes its frame, and WA_DeleteOnClose then deletes that frame
    // as well.
    connect(form, &QObject::destroyed, sub, [sub] { sub->close(); });
    // The area lets go of a frame only after its destruction has run its course.
    connect(sub, &QObject::destroyed, this, &Workspace::showNavigatorWhenEmpty, Qt::QueuedConnection);
    sub->show();
}

void Workspace::showNavigatorWhenEmpty()
{
    if (m_mdi->subWindowList().isEmpty())
        setCurrentWidget(m_navigator);
}
