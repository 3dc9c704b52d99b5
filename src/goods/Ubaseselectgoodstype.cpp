/*
 * Builds the goods-type picker's tree once, in the constructor, from the B_GoodsType rows read
 * through TreeTable. Each caption gets its code appended in brackets, and each item keeps that
 * code under CodeRole. Icons mark top-level types, deeper types and the current item, and they are
 * swapped as the current item moves. Confirming, by button or double-click, accepts a leaf only;
 * it stores that leaf's code and marks the choice confirmed before closing, so the caller reads
 * typeId only when isConfirmed is true.
 */
#include "Ubaseselectgoodstype.h"

#include "core/database.h"
#include "core/treetable.h"
#include "framework/categorytree.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace pk;

namespace {

// Data role under which addCategoryNodes stores each item's TypeID and sbt_OkClick reads it back.
constexpr int CodeRole = Qt::UserRole + 1;

} // namespace

TFBaseSelectGoodsType::TFBaseSelectGoodsType(QWidget *parent)
    : TFBaseCom(parent)
{
    setWindowTitle(QStringLiteral("选择类型"));
    resize(320, 460);
    m_tree = newCategoryTree(this);
    m_tree->setObjectName(QStringLiteral("TV"));
    // Double-click runs the same leaf check as OK, so double-clicking a parent only shows the
    // message.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { sbt_OkClick(); });
    auto *ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("sbt_Ok"));
    auto *quit = new QPushButton(QStringLiteral("关闭"));
    quit->setObjectName(QStringLiteral("sbt_Quit"));
    connect(ok, &QPushButton::clicked, this, &TFBaseSelectGoodsType::sbt_OkClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    loadTypes();
}

void TFBaseSelectGoodsType::loadTypes()
{
    QList<CategoryNode> nodes;
    try {
        // A read error ends the load before any item is added; the dialog still opens, with an
        // empty tree where OK only shows the "choose" message.
        nodes = TreeTable::nodes(host().DBCon(), QStringLiteral("B_GoodsType"), QStringLiteral("TypeID"), {{QStringLiteral("Name")}});
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    // For example, a node captioned "Tea" with code "0102" is shown as "Tea[0102]".
    for (CategoryNode &node : nodes)
        node.caption += u'[' + node.code + u']';
    // A type sits under the nearest type before it whose code begins its own.
    const QIcon first = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon deeper = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon chosen = style()->standardIcon(QStyle::SP_DialogApplyButton);
    // Roots get the folder icon, and every item with a parent gets the file icon.
    for (QTreeWidgetItem *item : addCategoryNodes(m_tree, nodes, CodeRole))
        item->setIcon(0, item->parent() ? deeper : first);
    // The icons are captured by value so they outlive loadTypes; the item left behind gets its
    // level icon back and the new current item gets the check icon.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [first, deeper, chosen](QTreeWidgetItem *now, QTreeWidgetItem *before) {
        if (before)
            before->setIcon(0, before->parent() ? deeper : first);
        if (now)
            now->setIcon(0, chosen);
    });
}

void TFBaseSelectGoodsType::sbt_OkClick()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    // Only a leaf counts as the lowest-level type; with no current item, or with a parent chosen,
    // the dialog stays open and m_confirmed stays false.
    if (!item || item->childCount() > 0) {
        host().showMessage(QStringLiteral("请选择最小分类！"), QStringLiteral("提示"), MessageIcon::Information, this);
        return;
    }
    m_typeId = item->data(0, CodeRole).toString();
    // Set before accept so that the flag is readable once the modal call returns.
    m_confirmed = true;
    accept();
}
