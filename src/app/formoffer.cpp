/*
 * Turns the module's form list into what the host offers: a fixed table of subsystem pages for the
 * menu bar, an icon for each form, and menu actions grouped by form kind. Icons come from the icon
 * theme with a fallback chosen by kind, so icon() finds theme icons only once a theme is set,
 * which useIconTheme does where the desktop gives none. addFormActions filters the forms by
 * subsystem, orders them by kind, and calls icon() for each action it adds.
 */
#include "formoffer.h"

#include <QApplication>
#include <QMenu>
#include <QStandardPaths>
#include <QStyle>

#include <algorithm>

namespace formoffer {

const QList<SubsystemPage> &subsystemPages()
{
    // Built once, on the first call; callers keep the reference. The third value is the menu's
    // accelerator letter.
    static const QList<SubsystemPage> pages{
        {1, QStringLiteral("基础资料"), QLatin1Char('B')},
        {2, QStringLiteral("货品与往来"), QLatin1Char('G')},
        {3, QStringLiteral("库存资产与电子秤"), QLatin1Char('S')},
        {4, QStringLiteral("POS与会员"), QLatin1Char('P')},
    };
    return pages;
}

void useIconTheme()
{
    // A desktop theme that has this common icon is left in use.
    if (QIcon::hasThemeIcon(QStringLiteral("document-new")))
        return;
    // Adds every "icons" folder under the generic data locations, so that the theme named below
    // can be found there.
    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths()
                               + QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                           QStandardPaths::LocateDirectory));
    QIcon::setThemeName(QStringLiteral("oxygen"));
}

QIcon icon(const PkMenuItem &form)
{
    // Kind 4 and any kind not listed get the plain file icon.
    QStyle::StandardPixmap standard = QStyle::SP_FileIcon;
    switch (form.kind) {
    case 1:
        standard = QStyle::SP_FileDialogDetailedView;
        break;
    case 2:
        standard = QStyle::SP_DirIcon;
        break;
    case 3:
        standard = QStyle::SP_FileDialogListView;
        break;
    case 5:
        standard = QStyle::SP_ComputerIcon;
        break;
    default:
        break;
    }
    return QIcon::fromTheme(form.icon, QApplication::style()->standardIcon(standard));
}

void addFormActions(QMenu *menu, const QList<PkMenuItem> &forms, int subsystem, const std::function<void(const QString &)> &open)
{
    QList<PkMenuItem> own;
    std::copy_if(forms.begin(), forms.end(), std::back_inserter(own), [subsystem](const PkMenuItem &f) { return f.subsystem == subsystem; });
    // The stable sort keeps the order of `forms` within a kind: kinds 2,1,2 become 1,2,2, with one
    // separator between the 1 and the first 2.
    std::stable_sort(own.begin(), own.end(), [](const PkMenuItem &a, const PkMenuItem &b) { return a.kind < b.kind; });
    for (qsizetype i = 0; i < own.size(); ++i) {
        const PkMenuItem &form = own.at(i);
        if (i > 0 && own.at(i - 1).kind != form.kind)
            menu->addSeparator();
        // A copy for the lambda, since `own` ends with this function.
        const QString className = form.className;
        QAction *action = menu->addAction(icon(form), form.caption, menu, [open, className] { open(className); });
        action->setObjectName(className);
    }
}

} // namespace formoffer
