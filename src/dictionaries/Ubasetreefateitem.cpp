/*
 * Sets up the expense-item class tree over B_FateItem, with an income/expense choice that is not
 * bound to a column. The radio buttons are kept in step by hand. The toggled handler writes is_In
 * and is_Out into the row, and new rows default to expense. TableAfterScroll shows the stored
 * side, and it locks name and side once fund income or payout details use the item.
 */
#include "Ubasetreefateitem.h"

#include "core/database.h"
#include "host/hostservices.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

TFBaseTreeFateItem::TFBaseTreeFateItem(QWidget *parent)
    : TFBaseTree(parent)
{
    setWindowTitle(QStringLiteral("费用项目类别"));
    setTree(QStringLiteral("B_FateItem"), QStringLiteral("FateID"), QStringLiteral("Name"));
    panel()->addEdit(QStringLiteral("类别"), QStringLiteral("Name"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));
    m_side = new QGroupBox(QStringLiteral("类别"));
    m_side->setObjectName(QStringLiteral("rg_InOut"));
    m_income = new QRadioButton(QStringLiteral("收入"));
    m_expense = new QRadioButton(QStringLiteral("支出"));
    auto *row = new QHBoxLayout(m_side);
    row->addWidget(m_income);
    row->addWidget(m_expense);
    panel()->formOf(nullptr)->addRow(m_side);
    m_expense->setChecked(true);
    // The side is part of the row: choosing it is a change to save.
    connect(m_income, &QRadioButton::toggled, this, [this](bool income) {
        // Only the income button's toggled signal is connected. It fires on both check and
        // uncheck, so a click on either button writes both columns.
        if (!m_table.isOpen() || m_table.currentRow() < 0)
            return;
        m_table.setValue(u"is_In", income ? 1 : 0);
        m_table.setValue(u"is_Out", income ? 0 : 1);
    });
}

void TFBaseTreeFateItem::TableNewRecord()
{
    TFBaseTree::TableNewRecord();
    // Only a row that the base step left in Insert gets the expense default.
    if (m_table.state() != pk::Dataset::State::Insert)
        return;
    // A new item is an expense unless the user says otherwise.
    m_table.setValue(u"is_In", 0);
    m_table.setValue(u"is_Out", 1);
}

void TFBaseTreeFateItem::TableAfterScroll()
{
    if (!m_table.isOpen() || m_table.currentRow() < 0)
        return;
    {
        // Signals are blocked so that showing a stored side is not written back to the row as a
        // change.
        const QSignalBlocker incomeBlocker(m_income);
        const QSignalBlocker expenseBlocker(m_expense);
        (m_table.value(u"is_In").toInt() != 0 ? m_income : m_expense)->setChecked(true);
    }
    const QString item = m_table.value(u"FateID").toString();
    // An empty FateID skips the query and counts as unused.
    const bool used = !item.isEmpty()
        && pk::host().DBCon().exists(QStringLiteral("SELECT FateID FROM C_FundInComeDetail WHERE FateID = ? "
                                                    "UNION SELECT FateID FROM C_FundPayOutDetail WHERE FateID = ?"),
                                     {item, item});
    nameEdit()->setEnabled(!used);
    m_side->setEnabled(!used);
}
