#pragma once

#include "entry/pkbase.h"

#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

class QMenu;

// The module's forms as the host offers them, read by the menus and the navigator alike.
namespace formoffer {

struct SubsystemPage
{
    int subsystem;
    QString title;
    QChar accelerator;
};
// The module's subsystems in the order of the menu bar.
const QList<SubsystemPage> &subsystemPages();

// The icons come from the desktop's theme. Without one (offscreen, a bare X server) Qt
// looks nowhere: the system's icon folders and the theme the install script brings are used.
void useIconTheme();

// The form's icon from the icon theme, or a standard one for its kind.
QIcon icon(const PkMenuItem &form);

// Adds the subsystem's forms to the menu, kind after kind with a separator between kinds.
// Each action is named after its form class and asks `open` for it.
void addFormActions(QMenu *menu, const QList<PkMenuItem> &forms, int subsystem, const std::function<void(const QString &)> &open);

} // namespace formoffer
