/*
 * Keeps a help text browser in step with the form the user works in. It learns of forms in two
 * ways: an application-wide event filter sees every show and hide of a widget whose class has a
 * caption, keeps modal windows in the order they opened and forgets forms when they are destroyed;
 * frameOpened, called while a form is being shown, stores the frame kind against that form.
 * showCurrent drops modal forms that are gone or hidden, picks the current form and writes its
 * caption with the help for its stored kind, or the navigator's help when there is no form.
 */
#include "helppane.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// A form with no kind recorded has kind 0 and gets the default text, like any kind not listed.
QString frameHelp(int kind)
{
    switch (kind) {
    case 2:
        return QStringLiteral("<p>数据字典编辑：左边列出全部资料，右边编辑当前一条。</p><ul>"
                              "<li>F2 新增，F4 保存，F8 删除，F9 取消，Esc 关闭</li>"
                              "<li>双击或在列表中按回车开始修改</li>"
                              "<li>点击列标题排序：升序、降序交替</li>"
                              "<li>修改后离开当前行时会询问是否保存</li></ul>");
    case 3:
        return QStringLiteral("<p>分类树编辑：编号每级四位，最多五级。</p><ul>"
                              "<li>F2 新增同级，F3 新增下级，F4 保存，F8 删除，F9 取消，Esc 关闭</li>"
                              "<li>先在左边选择节点，再新增同级或下级</li>"
                              "<li>有下级的节点不能删除</li></ul>");
    case 4:
        return QStringLiteral("<p>资料列表：</p><ul>"
                              "<li>左边的分类树过滤列表，点“全部”显示所有资料</li>"
                              "<li>查询栏：选择字段、条件和内容后按 F10 或“查找”</li>"
                              "<li>F2 新增，F8 删除，双击查看详细内容</li>"
                              "<li>“显示列”设置列的标题、宽度和顺序；“导出”保存为 Excel、文本、网页或 Word 文件</li></ul>");
    case 5:
        return QStringLiteral("<p>资料编辑：</p><ul>"
                              "<li>F2 新增，F4 保存，F9 取消，Esc 关闭</li>"
                              "<li>按回车跳到下一个编辑框，Ctrl+回车回到上一个</li>"
                              "<li>“上一条”“下一条”浏览资料，有修改时先询问是否保存</li></ul>");
    case 6:
        return QStringLiteral("<p>员工资料：</p><ul>"
                              "<li>F2 新增，F4 保存，F8 删除，F9 取消</li>"
                              "<li>职务、文化程度、技术等级和部门可直接输入新内容，离开时自动加入列表</li>"
                              "<li>在“照片”页双击选择照片</li></ul>");
    default:
        return QStringLiteral("<p>使用窗体上的按钮和右键菜单操作；按回车跳到下一个编辑框。</p>");
    }
}

// Shown when no modal form is visible and no child window is active.
const QString NavigatorHelp = QStringLiteral("<h3>功能导航</h3>"
                                             "<p>点击图标打开对应的资料、列表或单据；灰色图标是没有使用权限的功能。</p>"
                                             "<p>每一行按日常工作的先后排列，箭头指向下一步。各功能也可以从菜单打开。</p>"
                                             "<p>打开的窗口全部关闭后回到功能导航。</p>");

} // namespace

HelpPane::HelpPane(QMdiArea *mdi, std::function<QString(const QString &)> captionOf, QWidget *parent)
    : QTextBrowser(parent)
    , m_mdi(mdi)
    , m_captionOf(std::move(captionOf))
{
    setObjectName(QStringLiteral("helpText"));
    // The help follows each change of the active child window.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &HelpPane::showCurrent);
    // Modal forms are not children of the main window: only the application sees them open.
    qApp->installEventFilter(this);
    // The text before any form has opened.
    showCurrent();
}

HelpPane::~HelpPane()
{
    qApp->removeEventFilter(this);
}

QString HelpPane::captionOf(const QObject *form) const
{
    // By the class name from the meta-object; an empty caption means the widget is no form.
    return m_captionOf(QString::fromLatin1(form->metaObject()->className()));
}

bool HelpPane::eventFilter(QObject *watched, QEvent *event)
{
    // The filter only watches: it returns false for every event, so none is held back.
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || captionOf(widget).isEmpty())
        return false;
    if (event->type() == QEvent::Show) {
        // The frame's own show handler runs after this filter and sends its message.
        m_beingShown = widget;
        // Each modal window is listed once, in opening order, so the newest is checked first.
        if (widget->isWindow() && widget->isModal() && !m_modalForms.contains(widget))
            m_modalForms << widget;
        if (!m_forms.contains(widget)) {
            m_forms.insert(widget);
            // Connected once per form, as m_forms guards; the kind is dropped so that a new widget
            // at the same address does not inherit it.
            connect(widget, &QObject::destroyed, this, [this, widget] {
                m_forms.remove(widget);
                m_frameKinds.remove(widget);
                showCurrent();
            });
        }
    }
    // After a hide the form that was below it is the current one again.
    showCurrent();
    return false;
}

void HelpPane::frameOpened(int kind)
{
    // A form destroyed before its message leaves the pointer null, and the kind is dropped.
    if (m_beingShown)
        m_frameKinds.insert(m_beingShown.data(), kind);
    showCurrent();
}

QWidget *HelpPane::currentForm() const
{
    // The newest visible modal form wins, e.g. a dialog opened from another modal form.
    for (auto form = m_modalForms.crbegin(); form != m_modalForms.crend(); ++form) {
        if (*form && (*form)->isVisible())
            return form->data();
    }
    // With no visible modal form, the contents of the active child window; null when the area is
    // gone or has no window.
    if (QMdiSubWindow *sub = m_mdi ? m_mdi->currentSubWindow() : nullptr)
        return sub->widget();
    return nullptr;
}

void HelpPane::showCurrent()
{
    // Pruned before choosing, so the list does not grow with every modal form opened.
    m_modalForms.removeIf([](const QPointer<QWidget> &form) { return form.isNull() || !form->isVisible(); });
    QWidget *form = currentForm();
    if (!form) {
        setHtml(NavigatorHelp);
        return;
    }
    // The caption is escaped because it goes into HTML; a form with no recorded kind gets kind 0.
    setHtml(QStringLiteral("<h3>%1</h3>").arg(captionOf(form).toHtmlEscaped()) + frameHelp(m_frameKinds.value(form)));
}
