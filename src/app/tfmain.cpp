#include "tfmain.h"

#include "admindialogs.h"
#include "apphost.h"
#include "modulelibrary.h"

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
#include <QTextBrowser>

namespace {

const char *const SubsystemMenus[] = {"基础资料(&B)", "货品与往来(&G)", "库存资产与电子秤(&S)", "POS与会员(&P)"};

QString frameHelp(int kind)
{
    switch (kind) {
    case 2:
        return QStringLiteral("<h3>数据字典编辑</h3><p>左边列出全部资料，右边编辑当前一条。</p><ul>"
                              "<li>F2 新增，F4 保存，F8 删除，F9 取消，Esc 关闭</li>"
                              "<li>双击或在列表中按回车开始修改</li>"
                              "<li>点击列标题排序：升序、降序交替</li>"
                              "<li>修改后离开当前行时会询问是否保存</li></ul>");
    case 3:
        return QStringLiteral("<h3>分类树编辑</h3><p>编号每级四位，最多五级。</p><ul>"
                              "<li>F2 新增同级，F3 新增下级，F4 保存，F8 删除，F9 取消，Esc 关闭</li>"
                              "<li>先在左边选择节点，再新增同级或下级</li>"
                              "<li>有下级的节点不能删除</li></ul>");
    case 4:
        return QStringLiteral("<h3>资料列表</h3><ul>"
                              "<li>左边的分类树过滤列表，点“全部”显示所有资料</li>"
                              "<li>查询栏：选择字段、条件和内容后按 F10 或“查找”</li>"
                              "<li>F2 新增，F8 删除，双击查看详细内容</li>"
                              "<li>“显示列”设置列的标题、宽度和顺序；“导出”保存为 Excel、文本、网页或 Word 文件</li></ul>");
    case 5:
        return QStringLiteral("<h3>资料编辑</h3><ul>"
                              "<li>F2 新增，F4 保存，F9 取消，Esc 关闭</li>"
                              "<li>按回车跳到下一个编辑框，Ctrl+回车回到上一个</li>"
                              "<li>“上一条”“下一条”浏览资料，有修改时先询问是否保存</li></ul>");
    case 6:
        return QStringLiteral("<h3>员工资料</h3><ul>"
                              "<li>F2 新增，F4 保存，F8 删除，F9 取消</li>"
                              "<li>职务、文化程度、技术等级和部门可直接输入新内容，离开时自动加入列表</li>"
                              "<li>在“照片”页双击选择照片</li></ul>");
    default:
        return QStringLiteral("<h3>基础资料</h3><p>从菜单打开各项资料。</p>");
    }
}

} // namespace

TFMain::TFMain(AppHost &host, const ModuleLibrary &module, QWidget *parent)
    : QMainWindow(parent)
    , m_host(host)
    , m_module(module)
{
    setObjectName(QStringLiteral("TFMain"));
    const QString company = host.accOption().companyName();
    setWindowTitle(company.isEmpty() ? QStringLiteral("零售管理系统 - 基础资料") : company + QStringLiteral(" - 基础资料"));
    resize(1180, 760);

    m_mdi = new QMdiArea;
    m_mdi->setViewMode(QMdiArea::SubWindowView);
    m_mdi->setBackground(QColor(0x5b, 0x7d, 0xa6));
    setCentralWidget(m_mdi);

    auto *dock = new QDockWidget(QStringLiteral("帮助"), this);
    dock->setObjectName(QStringLiteral("TFBaseHelp"));
    m_help = new QTextBrowser;
    m_help->setHtml(frameHelp(0));
    dock->setWidget(m_help);
    dock->setMinimumWidth(220);
    addDockWidget(Qt::RightDockWidgetArea, dock);

    buildMenus();
    statusBar()->addWidget(new QLabel(QStringLiteral("操作员：%1").arg(host.operatorName())));
    statusBar()->addWidget(new QLabel(host.bMasterDian() ? QStringLiteral("总部") : QStringLiteral("分店 %1").arg(host.branchNumber())));
    statusBar()->addPermanentWidget(new QLabel(host.DBCon().url().toString()));
}

void TFMain::closeEvent(QCloseEvent *event)
{
    m_mdi->closeAllSubWindows();
    if (!m_mdi->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TFMain::buildMenus()
{
    QMenu *system = menuBar()->addMenu(QStringLiteral("系统(&X)"));
    const bool admin = m_host.user().isAdmin;
    if (admin) {
        system->addAction(QStringLiteral("用户与权限..."), this, [this] { UsersDialog(m_host, m_module, this).exec(); });
        system->addAction(QStringLiteral("系统设置..."), this, [this] {
            if (SettingsDialog(m_host, this).exec() == QDialog::Accepted)
                m_host.reloadSettings();
        });
    }
    system->addAction(QStringLiteral("操作日志..."), this, [this] { LogDialog(m_host, this).exec(); });
    system->addAction(QStringLiteral("修改密码..."), this, [this] { ChangePasswordDialog(m_host, this).exec(); });
    system->addAction(QStringLiteral("IC卡读卡器..."), this, [this] { CardReaderDialog(m_host, this).exec(); });
    system->addSeparator();
    system->addAction(QStringLiteral("退出"), this, &QWidget::close);

    // Each form once: a form in both registries opens as a child window, as the menu does elsewhere.
    QList<QMenu *> subsystemMenus;
    for (const char *title : SubsystemMenus)
        subsystemMenus << menuBar()->addMenu(QString::fromUtf8(title));
    QSet<QString> listed;
    for (const ModuleLibrary::Form &form : m_module.forms()) {
        if (form.entryPoint == u"openFrmBase")
            listed.insert(form.className);
    }
    for (const ModuleLibrary::Form &form : m_module.forms()) {
        if (form.entryPoint == u"openBase" && listed.contains(form.className))
            continue;
        QMenu *menu = subsystemMenus.value(form.subsystem - 1, subsystemMenus.first());
        QAction *action = menu->addAction(form.caption, this, [this, form] { openForm(form.className); });
        action->setObjectName(form.className);
    }
    for (QMenu *menu : subsystemMenus) {
        if (menu->isEmpty())
            menu->addAction(QStringLiteral("（暂无）"))->setEnabled(false);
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
    m_windowMenu->clear();
    m_windowMenu->addAction(QStringLiteral("层叠"), m_mdi, &QMdiArea::cascadeSubWindows);
    m_windowMenu->addAction(QStringLiteral("平铺"), m_mdi, &QMdiArea::tileSubWindows);
    m_windowMenu->addAction(QStringLiteral("全部关闭"), m_mdi, &QMdiArea::closeAllSubWindows);
    if (!m_children.isEmpty())
        m_windowMenu->addSeparator();
    QList<int> tags = m_children.keys();
    std::sort(tags.begin(), tags.end());
    for (int tag : tags) {
        QPointer<QWidget> child = m_children.value(tag);
        if (!child)
            continue;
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
    for (const ModuleLibrary::Form &form : m_module.forms()) {
        if (form.className != className)
            continue;
        (form.entryPoint == u"openFrmBase" ? window : modal) = &form;
    }
    if (window) {
        const int tag = m_nextTag++;
        QWidget *child = m_module.openFrmBase(className, text1, 0, tag);
        if (child) {
            m_children.insert(tag, child);
            rebuildWindowMenu();
        }
        return child;
    }
    if (modal)
        m_module.openBase(className, 0, arg);
    return nullptr;
}

void TFMain::addChildWindow(QWidget *form)
{
    QMdiSubWindow *sub = m_mdi->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A form that closes itself takes its frame with it.
    connect(form, &QObject::destroyed, sub, [sub] { sub->close(); });
    sub->show();
}

void TFMain::receiveMessage(const QString &windowClass, int message, qintptr wParam, qintptr)
{
    if (windowClass == u"TFMain" && message == 1124) {
        m_children.remove(int(wParam));
        rebuildWindowMenu();
    } else if (windowClass == u"TFBaseHelp" && message == 1424) {
        showFrameHelp(int(wParam));
    }
}

void TFMain::showFrameHelp(int kind)
{
    m_help->setHtml(frameHelp(kind));
}
