#include "navigator.h"

#include "formoffer.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMap>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Width of the grids of other forms and commands. Button n, counted from 0, goes to row n / 6 and
// column n % 6, so n = 7 lands at row 1, column 1.
constexpr int ButtonsPerRow = 6;

QToolButton *largeButton(const QIcon &icon, const QString &caption)
{
    auto *button = new QToolButton;
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(icon);
    button->setIconSize(QSize(48, 48));
    button->setText(caption);
    button->setAutoRaise(true);
    // A long caption widens its button rather than being cut short.
    button->setFixedSize(std::max(128, button->fontMetrics().horizontalAdvance(caption) + 16), 96);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel *arrow()
{
    auto *label = new QLabel(QStringLiteral("→"));
    QFont font = label->font();
    font.setPointSize(20);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #5b7da6;"));
    return label;
}

QFrame *lineFrame()
{
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("workLine"));
    frame->setStyleSheet(QStringLiteral("QFrame#workLine { background: #f3f7fc; border: 1px solid #c9d7e8; border-radius: 6px; }"));
    return frame;
}

} // namespace

Navigator::Navigator(const QList<PkMenuItem> &forms, const std::function<bool(const PkMenuItem &)> &mayOpen,
                     const std::function<void(const QString &)> &open, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Navigator"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("功能导航"));
    QFont font = title->font();
    font.setPointSize(16);
    font.setBold(true);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("color: #2d4f7c; padding: 4px;"));
    layout->addWidget(title);
    m_pages = new QTabWidget;
    layout->addWidget(m_pages);

    for (const formoffer::SubsystemPage &subsystem : formoffer::subsystemPages()) {
        // QMap keeps the work lines in ascending key order, so keys() yields them sorted. Forms
        // within one line keep the order they have in forms.
        QMap<int, QList<PkMenuItem>> lines;
        for (const PkMenuItem &form : forms) {
            if (form.subsystem == subsystem.subsystem)
                lines[form.workLine] << form;
        }
        QVBoxLayout *page = nullptr;
        newPage(subsystem.title, &page);
        QGridLayout *others = nullptr;
        // The lines of work first, the page's other forms (line 0) after them.
        QList<int> order = lines.keys();
        if (order.removeOne(0))
            order << 0;
        for (int line : order) {
            QHBoxLayout *row = nullptr;
            if (line != 0) {
                QFrame *frame = lineFrame();
                row = new QHBoxLayout(frame);
                page->addWidget(frame);
            } else {
                others = addOtherForms(page);
            }
            for (const PkMenuItem &form : lines.value(line)) {
                QToolButton *button = largeButton(formoffer::icon(form), form.caption);
                button->setObjectName(form.className);
                // The name is copied because form refers into the temporary list returned by
                // lines.value(), which is gone by the time the button is clicked.
                const QString className = form.className;
                connect(button, &QToolButton::clicked, this, [open, className] { open(className); });
                // The button keeps its click connection, but a disabled button emits no clicks.
                // The tooltip names the form the user has no rights for.
                if (!mayOpen(form)) {
                    button->setEnabled(false);
                    button->setToolTip(QStringLiteral("没有使用【%1】的权限").arg(form.caption));
                }
                if (row) {
                    // An arrow goes before every button except the first, so a line of three forms
                    // reads A → B → C.
                    if (row->count() > 0)
                        row->addWidget(arrow());
                    row->addWidget(button);
                } else {
                    const int index = others->count();
                    others->addWidget(button, index / ButtonsPerRow, index % ButtonsPerRow);
                }
            }
            // The stretch keeps a short line's buttons packed to the left instead of spread across
            // the frame.
            if (row)
                row->addStretch();
        }
        // The stretch at the end of the page keeps the lines at the top of the scroll area.
        page->addStretch();
    }
}

// Each page is a white widget inside a resizable scroll area, so a long page scrolls. The page's
// layout is handed back through the out-parameter for the caller to fill.
void Navigator::newPage(const QString &title, QVBoxLayout **layout)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("navigatorPage"));
    content->setStyleSheet(QStringLiteral("QWidget#navigatorPage { background: white; }"));
    *layout = new QVBoxLayout(content);
    (*layout)->setSpacing(10);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    m_pages->addTab(scroll, title);
}

QGridLayout *Navigator::addOtherForms(QVBoxLayout *page)
{
    auto *grid = new QGridLayout;
    // Alignment keeps a grid with few buttons in the top-left corner instead of spread across the
    // page.
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    page->addLayout(grid);
    return grid;
}

void Navigator::addCommandPage(const QString &title, const QList<QAction *> &commands)
{
    QVBoxLayout *page = nullptr;
    newPage(title, &page);
    QGridLayout *grid = addOtherForms(page);
    for (QAction *command : commands) {
        QToolButton *button = largeButton(command->icon(), QString());
        button->setDefaultAction(command);
        // The action's text with its "..." would crowd the button.
        button->setText(command->text().remove(QStringLiteral("...")));
        const int index = grid->count();
        grid->addWidget(button, index / ButtonsPerRow, index % ButtonsPerRow);
    }
    page->addStretch();
}

// Compares the visible tab text exactly. When two tabs share a title, the first one is selected.
bool Navigator::showPage(const QString &title)
{
    for (int i = 0; i < m_pages->count(); ++i) {
        if (m_pages->tabText(i) == title) {
            m_pages->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}
