/*
 * Serves a form that edits several small dictionaries in one grid. tables lists each with its
 * caption, table, code column and required column, and whether its codes form a tree; columnTitles
 * reads the grid columns from Dit_Grid; open loads a table as an editable dataset. save checks the
 * required values, gives codes to new tree rows and applies every cached change in one
 * transaction, while removeCurrent applies a delete at once.
 */
#include "basicdatacollection.h"

#include "core/codes.h"
#include "core/database.h"
#include "core/dataset.h"
#include "core/transaction.h"
#include "core/treetable.h"

#include <QSqlQuery>

#include <vector>

namespace pk {

const QList<CollectedTable> &BasicDataCollection::tables()
{
    // Built once on first call; callers get the entries in this order, and for the three marked
    // true (goods types, areas, storage places) save numbers the new rows.
    static const QList<CollectedTable> list{
        {QStringLiteral("货品类型"), QStringLiteral("B_GoodsType"), QStringLiteral("TypeID"), QStringLiteral("Name"), QStringLiteral("Name"), true},
        {QStringLiteral("供应商类型"), QStringLiteral("B_VendorType"), QStringLiteral("TypeID"), QStringLiteral("V_Name"), QStringLiteral("V_Name"), false},
        {QStringLiteral("客户类型"), QStringLiteral("B_ClientType"), QStringLiteral("TypeID"), QStringLiteral("T_Name"), QStringLiteral("T_Name"), false},
        {QStringLiteral("地区资料"), QStringLiteral("B_Area"), QStringLiteral("AreaID"), QStringLiteral("Name"), QStringLiteral("Name"), true},
        {QStringLiteral("收付款方式"), QStringLiteral("B_KuanWay"), QStringLiteral("W_ID"), QStringLiteral("W_Name"), QStringLiteral("W_Name"), false},
        {QStringLiteral("出入库方式"), QStringLiteral("B_InOutStoreType"), QStringLiteral("IO_ID"), QStringLiteral("IO_Name"), QStringLiteral("IO_Name"), false},
        {QStringLiteral("部门资料"), QStringLiteral("B_Department"), QStringLiteral("DepID"), QStringLiteral("DepName"), QStringLiteral("DepName"), false},
        {QStringLiteral("折扣类别"), QStringLiteral("B_Discount"), QStringLiteral("D_ID"), QStringLiteral("D_Name"), QStringLiteral("D_Num"), false},
        {QStringLiteral("库存货位"), QStringLiteral("B_Standy"), QStringLiteral("S_ID"), QStringLiteral("Name"), QStringLiteral("Name"), true},
    };
    return list;
}

QList<BasicDataCollection::ColumnTitle> BasicDataCollection::columnTitles(const CollectedTable &table) const
{
    QList<ColumnTitle> titles;
    QSqlQuery rows = m_db.exec(QStringLiteral("SELECT FileName, FileTitle, isShow1 FROM Dit_Grid WHERE TableName = ? ORDER BY Aut_ID"),
                               {table.table});
    while (rows.next()) {
        // Columns with a blank title are left out; a nonzero isShow1 marks a column as shown.
        const QString title = rows.value(1).toString().trimmed();
        if (!title.isEmpty())
            titles.append({rows.value(0).toString(), title, rows.value(2).toInt() != 0});
    }
    return titles;
}

void BasicDataCollection::open(Dataset &rows, const CollectedTable &table) const
{
    rows.setUpdateTable(table.table);
    // Rows come in code order; the table and column names come from the fixed list above and are
    // quoted.
    rows.open(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(m_db.quote(table.table), m_db.quote(table.codeColumn)));
}

std::optional<BasicDataCollection::Refusal> BasicDataCollection::save(Dataset &rows, const CollectedTable &table, const QString &parentCode) const
{
    // A row still being edited is posted first, so its values are among the updates checked below.
    if (rows.isEditing())
        rows.post();
    const int required = rows.fieldIndex(table.requiredColumn);
    // A table without the required column (index -1) skips the check. The first inserted or
    // modified row whose required value is blank becomes current and is refused, before any
    // transaction begins.
    for (int row = 0; required >= 0 && row < rows.rowCount(); ++row) {
        const Dataset::UpdateStatus status = rows.updateStatusAt(row);
        if ((status == Dataset::UpdateStatus::Inserted || status == Dataset::UpdateStatus::Modified)
            && rows.valueAt(row, required).toString().trimmed().isEmpty()) {
            rows.setCurrentRow(row);
            return Refusal{table.requiredColumn, QString()};
        }
    }

    // Reading the tree's highest codes and writing the numbered rows happen in this one
    // transaction.
    Transaction transaction(m_db);
    std::vector<int> numbered;
    if (table.tree) {
        const int code = rows.fieldIndex(table.codeColumn);
        const int level = rows.fieldIndex(QStringLiteral("LevelNum"));
        const TreeTable tree(m_db, table.table, table.codeColumn);
        // The parent's own children only: a parent with grandchildren still counts on from
        // its highest child, and a first child is the parent's code + "0001".
        const TreeTable::NewNode first = parentCode.isEmpty() ? tree.sibling(QString()) : tree.child(parentCode);
        // Each new row without a typed code takes the next free code under the same parent, one
        // after the other in row order.
        QString next = first.code;
        for (int row = 0; row < rows.rowCount(); ++row) {
            if (rows.updateStatusAt(row) != Dataset::UpdateStatus::Inserted)
                continue;
            const QString typed = rows.valueAt(row, code).toString().trimmed();
            // A typed code is kept as typed; only its level is filled in when empty.
            if (!typed.isEmpty()) {
                if (rows.valueAt(row, level).isNull())
                    rows.setValueAt(row, level, treecode::level(typed));
                continue;
            }
            // No code left: the codes given so far are cleared, so the rows are as before, and the
            // refusal names no column but the tree's reason or LevelFull.
            if (next.isEmpty()) {
                for (int done : numbered)
                    rows.setValueAt(done, code, QVariant());
                return Refusal{QString(), first.refusal.isEmpty() ? TreeTable::LevelFull : first.refusal};
            }
            rows.setValueAt(row, code, next);
            rows.setValueAt(row, level, treecode::level(next));
            numbered.push_back(row);
            // value_or turns "no next code" into an empty one, so the refusal only comes if
            // another row still needs a code.
            next = treecode::next(treecode::parent(next), next).value_or(QString());
        }
    }
    // When applying fails, the codes given here are cleared so a retry numbers afresh, and the
    // error goes on to the caller.
    try {
        rows.applyUpdates();
        transaction.commit();
    } catch (...) {
        for (int row : numbered)
            rows.setValueAt(row, rows.fieldIndex(table.codeColumn), QVariant());
        throw;
    }
    return std::nullopt;
}

void BasicDataCollection::removeCurrent(Dataset &rows) const
{
    // The delete is applied at once rather than at save; if that fails, the cached updates are
    // cancelled before the error goes on.
    rows.deleteCurrent();
    try {
        rows.applyUpdates();
    } catch (...) {
        rows.cancelUpdates();
        throw;
    }
}

} // namespace pk
