#include "formoffer.h"
#include "navigator.h"
#include "workspace.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

PkMenuItem offered(const char *className, const char *caption, int subsystem, int kind, int workLine)
{
    return PkMenuItem{QString::fromLatin1(className), QString::fromUtf8(caption), subsystem, kind, workLine, QStringLiteral("list-add"), true};
}

// Goods forms out of order of kind; a tree and a list on the first line, a dictionary on
// the second; one form of another subsystem.
const QList<PkMenuItem> Forms{
    offered("TFGoodsType", "货品类型", 2, 2, 1),
    offered("TFGoodsList", "货品资料", 2, 3, 1),
    offered("TFOpening", "初始库存", 2, 4, 1),
    offered("TFUnits", "数据字典编辑", 2, 1, 0),
    offered("TFVendorType", "供应商类型", 2, 1, 2),
    offered("TFVendorList", "供应商资料", 2, 3, 2),
    offered("TFPriceRules", "价格设置", 2, 5, 0),
    offered("TFStore", "仓库资料", 1, 1, 1),
};

// What a page shows from top left to bottom right: button captions, "→" for arrows and
// "|" where a line of work ends.
std::string pageReading(QTabWidget *pages, const QString &title)
{
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->tabText(i) != title)
            continue;
        pages->setCurrentIndex(i);
        QWidget *content = static_cast<QScrollArea *>(pages->widget(i))->widget();
        QCoreApplication::processEvents();
        QList<QWidget *> items;
        for (QWidget *w : content->findChildren<QWidget *>()) {
            if (qobject_cast<QToolButton *>(w) || qobject_cast<QLabel *>(w))
                items << w;
        }
        // Rows by the middle of each widget; the arrows sit between the buttons of a line.
        const auto middle = [content](QWidget *w) { return w->mapTo(content, QPoint(0, w->height() / 2)); };
        std::sort(items.begin(), items.end(), [&](QWidget *a, QWidget *b) { return middle(a).y() < middle(b).y(); });
        QList<QPair<int, QWidget *>> rows;
        int row = -1;
        int rowTop = 0;
        for (QWidget *w : items) {
            if (row < 0 || middle(w).y() - rowTop > 20) {
                ++row;
                rowTop = middle(w).y();
            }
            rows << qMakePair(row, w);
        }
        std::sort(rows.begin(), rows.end(), [&](const auto &a, const auto &b) {
            return a.first != b.first ? a.first < b.first : middle(a.second).x() < middle(b.second).x();
        });
        QStringList words;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (i > 0 && rows.at(i).first != rows.at(i - 1).first)
                words << QStringLiteral("|");
            QWidget *w = rows.at(i).second;
            words << (qobject_cast<QToolButton *>(w) ? static_cast<QToolButton *>(w)->text() : static_cast<QLabel *>(w)->text());
        }
        return words.join(QLatin1Char(' ')).toStdString();
    }
    return "no page " + title.toStdString();
}

} // namespace

TEST(Navigator, PagesFollowTheLinesOfWorkAndDisableWhatTheUserMayNotOpen)
{
    QStringList opened;
    Navigator navigator(
        Forms, [](const PkMenuItem &form) { return form.className != u"TFOpening"; },
        [&opened](const QString &className) { opened << className; });
    QAction logCommand(QStringLiteral("操作日志..."));
    navigator.addCommandPage(QStringLiteral("系统"), {&logCommand});
    navigator.resize(1000, 700);
    navigator.show();

    QStringList titles;
    for (int i = 0; i < navigator.pages()->count(); ++i)
        titles << navigator.pages()->tabText(i);
    EXPECT_EQ(titles.join(QLatin1Char(',')), QStringLiteral("基础资料,货品与往来,库存资产与电子秤,POS与会员,系统"));
    EXPECT_EQ(pageReading(navigator.pages(), QStringLiteral("货品与往来")),
              "货品类型 → 货品资料 → 初始库存 | 供应商类型 → 供应商资料 | 数据字典编辑 价格设置");
    EXPECT_EQ(pageReading(navigator.pages(), QStringLiteral("基础资料")), "仓库资料");
    EXPECT_EQ(pageReading(navigator.pages(), QStringLiteral("系统")), "操作日志");

    auto *goodsList = navigator.findChild<QToolButton *>(QStringLiteral("TFGoodsList"));
    auto *opening = navigator.findChild<QToolButton *>(QStringLiteral("TFOpening"));
    ASSERT_TRUE(goodsList && opening);
    EXPECT_FALSE(opening->isEnabled());
    EXPECT_TRUE(opening->toolTip().contains(QStringLiteral("初始库存")));
    goodsList->click();
    opening->click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("TFGoodsList")});

    QSignalSpy ran(&logCommand, &QAction::triggered);
    EXPECT_TRUE(navigator.showPage(QStringLiteral("系统")));
    navigator.pages()->currentWidget()->findChild<QToolButton *>()->click();
    EXPECT_EQ(ran.count(), 1);
    EXPECT_FALSE(navigator.showPage(QStringLiteral("报表")));
}

TEST(FormMenus, ASubsystemsFormsKindByKindWithSeparatorsBetweenKinds)
{
    QMenu menu;
    QStringList opened;
    formoffer::addFormActions(&menu, Forms, 2, [&opened](const QString &className) { opened << className; });
    QStringList reading;
    for (QAction *action : menu.actions())
        reading << (action->isSeparator() ? QStringLiteral("—") : action->text());
    EXPECT_EQ(reading.join(QLatin1Char(' ')).toStdString(), "数据字典编辑 供应商类型 — 货品类型 — 货品资料 供应商资料 — 初始库存 — 价格设置");

    menu.findChild<QAction *>(QStringLiteral("TFVendorList"))->trigger();
    EXPECT_EQ(opened, QStringList{QStringLiteral("TFVendorList")});

    QMenu empty;
    formoffer::addFormActions(&empty, Forms, 4, [](const QString &) {});
    EXPECT_TRUE(empty.isEmpty()) << "a subsystem without forms gets no placeholder entry";
}

TEST(Workspace, TheNavigatorFillsTheWindowWhileNoChildWindowIsOpen)
{
    auto *navigator = new QWidget;
    Workspace workspace(navigator);
    workspace.show();
    EXPECT_EQ(workspace.currentWidget(), navigator);

    QPointer<QWidget> first = new QWidget;
    QPointer<QWidget> second = new QWidget;
    workspace.addChildWindow(first);
    workspace.addChildWindow(second);
    EXPECT_EQ(workspace.currentWidget(), workspace.mdi());

    const auto closeAndSettle = [](QWidget *form) {
        delete form;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    closeAndSettle(first);
    EXPECT_EQ(workspace.currentWidget(), workspace.mdi()) << "one child window is still open";
    closeAndSettle(second);
    EXPECT_TRUE(workspace.mdi()->subWindowList().isEmpty());
    EXPECT_EQ(workspace.currentWidget(), navigator);
}
