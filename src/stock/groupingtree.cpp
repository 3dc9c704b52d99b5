/*
 * Offers a set of groupings as radio buttons and shows a category tree read from the chosen
 * grouping's table; the current node becomes a filter predicate on that grouping's column. Each
 * goodsgrouping function describes one grouping: its caption, its table, its code column, its
 * caption columns and its filter column. build replaces the tree and the list of codes, and
 * selected turns the current node into a condition matching every code that begins with the node's
 * code. A database error from a radio click is emitted as groupingFailed, while callers of build
 * and selected catch errors themselves.
 */
#include "groupingtree.h"

#include "framework/categorytree.h"

#include "core/database.h"
#include "host/hostservices.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace pk;

namespace {

// Item data roles above Qt::UserRole that hold a node's code and the flag of the "全部" node.
enum NodeRole { CodeRole = Qt::UserRole + 1, EverythingRole };

} // namespace

namespace goodsgrouping {

Grouping byType()
{
    return {QStringLiteral("类型"), QStringLiteral("B_GoodsType"), QStringLiteral("TypeID"), {{QStringLiteral("Name")}}, QStringLiteral("G.TypeID")};
}

Grouping byUnit()
{
    // The unit and size groupings read their codes from B_Goods itself, using the column value
    // both as code and as caption.
    return {QStringLiteral("单位"), QStringLiteral("B_Goods"), QStringLiteral("G_Unit"), {{QStringLiteral("G_Unit")}}, QStringLiteral("G.G_Unit")};
}

Grouping bySize()
{
    return {QStringLiteral("规格"), QStringLiteral("B_Goods"), QStringLiteral("G_UnitRate"), {{QStringLiteral("G_UnitRate")}},
            QStringLiteral("G.G_UnitRate")};
}

Grouping byLocation()
{
    return {QStringLiteral("货位"), QStringLiteral("B_Standy"), QStringLiteral("S_ID"), {{QStringLiteral("Name")}}, QStringLiteral("G.S_ID")};
}

Grouping byVendor()
{
    return {QStringLiteral("供应商"), QStringLiteral("B_Vendor"), QStringLiteral("V_ID"), {{QStringLiteral("V_Name")}}, QStringLiteral("G.V_ID")};
}

// The filter column is given by the caller, because each query names its store column differently.
Grouping byStore(const QString &filterColumn)
{
    return {QStringLiteral("仓库"), QStringLiteral("B_Store"), QStringLiteral("StoreID"), {{QStringLiteral("S_Name")}}, filterColumn};
}

} // namespace goodsgrouping

GroupingTree::GroupingTree(const QList<Grouping> &groupings, QWidget *parent)
    : QWidget(parent)
    , m_groupings(groupings)
{
    auto *choices = new QGroupBox(QStringLiteral("分类方式"));
    choices->setObjectName(QStringLiteral("rg_Group"));
    auto *choiceLayout = new QGridLayout(choices);
    choiceLayout->setContentsMargins(6, 2, 6, 2);
    choiceLayout->setSpacing(2);
    m_buttons = new QButtonGroup(this);
    // Three buttons to a row; each button id is its index into m_groupings, which build and
    // grouping() rely on.
    for (int i = 0; i < m_groupings.size(); ++i) {
        auto *radio = new QRadioButton(m_groupings.at(i).caption);
        radio->setObjectName(QStringLiteral("rb_Group%1").arg(i + 1));
        m_buttons->addButton(radio, i);
        choiceLayout->addWidget(radio, i / 3, i % 3);
    }
    // Needs at least one grouping; the first is checked from the start.
    m_buttons->button(0)->setChecked(true);
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int grouping) {
        try {
            build(grouping);
        } catch (const DbError &e) {
            Q_EMIT groupingFailed(e);
        }
    });

    m_tree = newCategoryTree(this);
    m_tree->setToolTip(QStringLiteral("点击对应内容，过滤"));
    connect(m_tree, &QTreeWidget::itemClicked, this, &GroupingTree::nodeClicked);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(choices);
    layout->addWidget(m_tree, 1);
}

void GroupingTree::build(int grouping)
{
    m_current = grouping;
    // Keeps the radio buttons in step when build is called from code, as with build(0). setChecked
    // does not emit idClicked, so this does not rebuild the tree again.
    if (QAbstractButton *button = m_buttons->button(grouping); button && !button->isChecked())
        button->setChecked(true);
    m_tree->clear();
    const Grouping &g = m_groupings.at(grouping);
    auto *everything = new QTreeWidgetItem(m_tree, {QStringLiteral("全部")});
    // selected() relies on the EverythingRole flag, not on this "%" code, to recognise the "全部"
    // node.
    everything->setData(0, CodeRole, QStringLiteral("%"));
    everything->setData(0, EverythingRole, true);
    QList<CategoryNode> nodes = TreeTable::nodes(host().DBCon(), g.table, g.codeColumn, g.nodeCaption);
    // A goods item without a unit or a specification gives no group of its own.
    nodes.removeIf([](const CategoryNode &node) { return node.code.isEmpty(); });
    m_codes.clear();
    for (const CategoryNode &node : nodes)
        m_codes << node.code;
    addCategoryNodes(m_tree, nodes, CodeRole);
}

std::optional<GroupingTree::Choice> GroupingTree::selected() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    // Gives nullopt when no node is current or the tree has no items.
    if (!item || m_tree->topLevelItemCount() == 0)
        return std::nullopt;
    Choice choice{item->data(0, CodeRole).toString(), item->data(0, EverythingRole).toBool(), {}};
    const QString column = listquery::columnReference(host().DBCon(), grouping().filterColumn);
    if (choice.everything) {
        // "全部" matches every row with a value in the column, so rows where the column is NULL are
        // not included.
        choice.condition = {column + QStringLiteral(" IS NOT NULL"), {}};
        return choice;
    }
    QStringList markers;
    for (const QString &code : m_codes) {
        // Prefix matching picks the node and every code below it: node "01" takes "01", "0101" and
        // "0102" but not "02", and the values follow the order of m_codes.
        if (code.startsWith(choice.code)) {
            markers << QStringLiteral("?");
            choice.condition.params << code;
        }
    }
    choice.condition.sql = QStringLiteral("%1 IN (%2)").arg(column, markers.join(u", "));
    return choice;
}
