/*
 * Builds the host's main window: the navigator and MDI workspace in the centre, a help dock on the
 * right, a status bar with operator, branch and database, and a menu bar by subsystem. Menus and
 * navigator pages call openForm. It looks a class up in the module library and either opens it
 * modally or opens a child window under a new, rising window number. m_children keeps those
 * children by number so the Window menu can list them. receiveMessage either drops a number from
 * that map or tells the help pane about a frame. Each change to m_children rebuilds the Window
 * menu.
 */
#include "tfmain.h"

#include "admindialogs.h"
#include "apphost.h"
#include "formoffer.h"
#include "helppane.h"
#include "modulelibrary.h"
#include "navigator.h"
#include "workspace.h"

#include "core/database.h"

#include <QApplication>
#include <QDockWidget>
#include <QInputDialog>
#include <QLabel>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

TFMain::TFMain(AppHost &host, const ModuleLibrary &module, QWidget *parent)
    : QMainWindow(parent)
    , m_host(host)
    , m_module(module)
{
    setObjectName(QStringLiteral("TFMain"));
    const QString company = host.accOption().companyName();
    setWindowTitle(company.isEmpty() ? QStringLiteral("零售管理系统 - 基础资料") : company + QStringLiteral(" - 基础资料"));
    resize(1180, 760);

    formoffer::useIconTheme();
    // The system commands are made once and shared by the navigator's command page and the System
    // menu, so both trigger the same QAction objects.
    const QList<QAction *> system = systemCommands();
    // The navigator filters menu items through mayOpen and opens the chosen class through
    // openForm.
    m_navigator = new Navigator(
        module.menu(), [this](const PkMenuItem &form) { return mayOpen(form); },
        [this](const QString &className) { openForm(className); });
    m_navigator->addCommandPage(QStringLiteral("系统"), system);
    m_workspace = new Workspace(m_navigator);
    m_mdi = m_workspace->mdi();
    setCentralWidget(m_workspace);

    auto *dock = new QDockWidget(QStringLiteral("帮助"), this);
    dock->setObjectName(QStringLiteral("TFBaseHelp"));
    // The help pane gets a lookup from class name to form caption, which is empty for a class the
    // module does not list.
    m_help = new HelpPane(m_mdi, [&module](const QString &className) {
        const ModuleLibrary::Form *form = module.form(className);
        return form ? form->caption : QString();
    });
    dock->setWidget(m_help);
    dock->setMinimumWidth(220);
    addDockWidget(Qt::RightDockWidgetArea, dock);

    // The menus are built after the dock exists because buildMenus finds the dock by the object
    // name set above to add its toggle action.
    buildMenus(system);
    statusBar()->addWidget(new QLabel(QStringLiteral("操作员：%1").arg(host.operatorName())));
    statusBar()->addWidget(new QLabel(host.bMasterDian() ? QStringLiteral("总部") : QStringLiteral("分店 %1").arg(host.branchNumber())));
    statusBar()->addPermanentWidget(new QLabel(host.DBCon().url().toString()));
}

void TFMain::closeEvent(QCloseEvent *event)
{
    // Each sub-window may refuse to close; if any remain in the list, the close event is ignored
    // and the main window stays open.
    m_mdi->closeAllSubWindows();
    if (!m_mdi->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

QList<QAction *> TFMain::systemCommands()
{
    QList<QAction *> commands;
    const auto command = [this, &commands](const char *icon, const QString &text, const std::function<void()> &run) {
        auto *action = new QAction(QIcon::fromTheme(QString::fromLatin1(icon)), text, this);
        connect(action, &QAction::triggered, this, run);
        commands << action;
    };
    // Only admins get the user and settings commands. Accepting the settings dialog makes the host
    // reload its settings.
    if (m_host.user().isAdmin) {
        command("system-users", QStringLiteral("用户与权限..."), [this] { UsersDialog(m_host, m_module, this).exec(); });
        command("preferences-system", QStringLiteral("系统设置..."), [this] {
            if (SettingsDialog(m_host, this).exec() == QDialog::Accepted)
                m_host.reloadSettings();
        });
    }
    command("utilities-log-viewer", QStringLiteral("操作日志..."), [this] { LogDialog(m_host, this).exec(); });
    command("preferences-desktop-user-password", QStringLiteral("修改密码..."), [this] { ChangePasswordDialog(m_host, this).exec(); });
    command("media-flash-smart-media", QStringLiteral("IC卡读卡器..."), [this] { CardReaderDialog(m_host, this).exec(); });
    return commands;
}

bool TFMain::mayOpen(const PkMenuItem &form) const
{
    // Items that need no right always open; the others defer to the host's rights check for their
    // class.
    return !form.needsRight || m_host.mayOpen(form.className);
}

void TFMain::buildMenus(const QList<QAction *> &system)
{
    QMenu *systemMenu = menuBar()->addMenu(QStringLiteral("系统(&X)"));
    systemMenu->addActions(system);
    systemMenu->addSeparator();
    systemMenu->addAction(QIcon::fromTheme(QStringLiteral("application-exit")), QStringLiteral("退出"), this, &QWidget::close);

    for (const formoffer::SubsystemPage &page : formoffer::subsystemPages()) {
        // The page's accelerator follows the &, so a page with accelerator X gets the shortcut
        // Alt+X.
        QMenu *menu = menuBar()->addMenu(QStringLiteral("%1(&%2)").arg(page.title, page.accelerator));
        formoffer::addFormActions(menu, m_module.menu(), page.subsystem, [this](const QString &className) { openForm(className); });
    }

    m_windowMenu = menuBar()->addMenu(QStringLiteral("窗口(&W)"));
    rebuildWindowMenu();
    QMenu *help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(findChild<QDockWidget *>(QStringLiteral("TFBaseHelp"))->toggleViewAction());
    help->addAction(QStringLiteral("关于..."), this, [this] {
        QMessageBox::about(this, QStringLiteral("关于"),
                           QStringLiteral("零售管理系统 基础资料模块\n数据库：%1").arg(m_host.DBCon().url().toString()));
    });
}

void TFMain::rebuildWindowMenu()
{
    // The menu is rebuilt from scratch each time a child is added or removed.
    m_windowMenu->clear();
    m_windowMenu->addAction(QStringLiteral("层叠"), m_mdi, &QMdiArea::cascadeSubWindows);
    m_windowMenu->addAction(QStringLiteral("平铺"), m_mdi, &QMdiArea::tileSubWindows);
    m_windowMenu->addAction(QStringLiteral("全部关闭"), m_mdi, &QMdiArea::closeAllSubWindows);
    if (!m_children.isEmpty())
        m_windowMenu->addSeparator();
    // Tags only grow, so sorting them lists windows in the order they were opened.
    QList<int> tags = m_children.keys();
    std::sort(tags.begin(), tags.end());
    for (int tag : tags) {
        QPointer<QWidget> child = m_children.value(tag);
        // A child destroyed without a removal message leaves a null QPointer and is skipped.
        if (!child)
            continue;
        // The action keeps its own QPointer and checks it again, because the child may close after
        // the menu was built. Only a child inside a QMdiSubWindow is activated.
        m_windowMenu->addAction(child->windowTitle(), this, [this, child] {
            if (child)
                if (auto *sub = qobject_cast<QMdiSubWindow *>(child->parentWidget()))
                    m_mdi->setActiveSubWindow(sub);
        });
    }
}

QWidget *TFMain::openForm(const QString &className, int arg, const QString &text1)
{
    const ModuleLibrary::Form *window = nullptr;
    const ModuleLibrary::Form *modal = nullptr;
    // When several forms share a class name, the last of each kind wins, and a window-style entry
    // (openFrmBase) takes precedence over a modal one.
    for (const ModuleLibrary::Form &form : m_module.forms()) {
        if (form.className != className)
            continue;
        (form.entryPoint == u"openFrmBase" ? window : modal) = &form;
    }
    if (window) {
        // The number is used up even when openFrmBase returns null, so numbers can have gaps, e.g.
        // children 1 and 3 after a failed second open.
        const int tag = m_nextTag++;
        QWidget *child = m_module.openFrmBase(className, text1, 0, tag);
        if (child) {
            m_children.insert(tag, child);
            rebuildWindowMenu();
        }
        return child;
    }
    // Modal forms get arg but not text1. Both they and an unknown class return nullptr.
    if (modal)
        m_module.openBase(className, 0, arg);
    return nullptr;
}

void TFMain::addChildWindow(QWidget *form)
{
    m_workspace->addChildWindow(form);
}

void TFMain::receiveMessage(const QString &windowClass, int message, qintptr wParam, qintptr)
{
    // Message 1124 to "TFMain" drops the child whose number is in wParam, keeping the Window menu
    // in step. Message 1424 to "TFBaseHelp" passes wParam to the help pane.
    if (windowClass == u"TFMain" && message == 1124) {
        m_children.remove(int(wParam));
        rebuildWindowMenu();
    } else if (windowClass == u"TFBaseHelp" && message == 1424) {
        m_help->frameOpened(int(wParam));
    }
}
