#pragma once

#include "entry/pkbase.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class AppHost;
class HelpPane;
class ModuleLibrary;
class Navigator;
class QAction;
class QMdiArea;
class QMenu;
class Workspace;

// The host's main window (window class "TFMain"): the module's forms in a menu by
// subsystem and on the navigator's pages, child windows in an MDI area in the navigator's
// place, and the help pane "TFBaseHelp".
class TFMain : public QMainWindow
{
    Q_OBJECT

public:
    TFMain(AppHost &host, const ModuleLibrary &module, QWidget *parent = nullptr);

    // Opens a form as the host does: dialog-style forms modally, window-style forms as
    // child windows under a new window number. The child, if one opened.
    QWidget *openForm(const QString &className, int arg = 0, const QString &text1 = QString());
    void addChildWindow(QWidget *form);
    // Window messages addressed by window class name ("TFMain", "TFBaseHelp").
    void receiveMessage(const QString &windowClass, int message, qintptr wParam, qintptr lParam);

    int openChildCount() const { return int(m_children.size()); }
    Navigator *navigator() const { return m_navigator; }

protected:
    // The child windows close first, each asking about its unsaved changes; one that stays
    // open (a save refused) keeps the program running.
    void closeEvent(QCloseEvent *event) override;

private:
    QList<QAction *> systemCommands();
    bool mayOpen(const PkMenuItem &form) const;
    void buildMenus(const QList<QAction *> &system);
    void rebuildWindowMenu();

    AppHost &m_host;
    const ModuleLibrary &m_module;
    Navigator *m_navigator = nullptr;
    Workspace *m_workspace = nullptr;
    QMdiArea *m_mdi = nullptr;
    HelpPane *m_help = nullptr;
    QMenu *m_windowMenu = nullptr;
    QHash<int, QPointer<QWidget>> m_children; // by window number (Tag)
    int m_nextTag = 1;
};
