/*
 * Sets up the till editor on the shared base editor. The constructor binds the P_Machine fields,
 * and OpenData reads the tills together with the name of the cashier on shift, then fills the
 * store list. Whether the current row is assigned (is_Cite non-zero) decides whether the take-back
 * button shows; this is checked again on scroll and whenever is_Cite changes. Deleting passes two
 * gates: pm_DeleteClick first asks PosSetup for a refusal, and removeCurrentRow has PosSetup
 * remove stored rows while unsaved inserted rows go back to the base class.
 */
#include "Ubasededitmachine.h"

#include "services/pos/possetup.h"

#include "host/hostservices.h"

#include <QFormLayout>
#include <QPushButton>

using namespace pk;

TFBaseDEditMachine::TFBaseDEditMachine(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("POS机器"));
    setDictionary(QStringLiteral("P_Machine"), QStringLiteral("M_Name"), QStringLiteral("机器名称不能为空！"), QStringLiteral("M_ID"));
    panel()->addEdit(QStringLiteral("编号"), QStringLiteral("M_ID"));
    panel()->addEdit(QStringLiteral("机器名称"), QStringLiteral("M_Name"));
    m_store = panel()->addLookup(QStringLiteral("对应仓库"), QStringLiteral("StoreID"));
    requireField(m_store, QStringLiteral("对应仓库不能为空！"));
    // Written by the front end when a station takes the till.
    panel()->addCheck(QStringLiteral("分配"), QStringLiteral("is_Cite"))->setEnabled(false);
    panel()->addMemo(QStringLiteral("备注"), QStringLiteral("Remark"));
    m_takeBack = new QPushButton(QStringLiteral("取回分配"));
    m_takeBack->setObjectName(QStringLiteral("sbt_Cite"));
    panel()->formOf(nullptr)->addRow(QString(), m_takeBack);
    // Taking a till back needs the Special right; without it the click does nothing.
    connect(m_takeBack, &QPushButton::clicked, this, [this] {
        if (allowed(right::Special))
            sbt_CiteClick();
    });
    // Field names are compared without case, so a change to is_Cite in any spelling updates the
    // button.
    connect(&m_query, &Dataset::fieldChanged, this, [this](int field) {
        if (m_query.fieldName(field).compare(u"is_Cite", Qt::CaseInsensitive) == 0)
            m_takeBack->setVisible(isAssigned());
    });

    setGridColumns({{QStringLiteral("M_ID"), QStringLiteral("编号"), 60},
                    {QStringLiteral("M_Name"), QStringLiteral("机器名"), 110},
                    {QStringLiteral("is_Cite"), QStringLiteral("分配"), 40},
                    {QStringLiteral("OName"), QStringLiteral("当班员"), 70}});
}

void TFBaseDEditMachine::OpenData()
{
    try {
        // The cashier on shift is shown by name; only the till's own columns are written.
        m_query.open(QStringLiteral("SELECT M.*, O.O_Name AS OName FROM P_Machine M LEFT JOIN P_Operator O ON O.O_ID = M.O_ID "
                                    "ORDER BY M.M_ID"));
    } catch (const DbError &) {
        showError(QStringLiteral("打开数据出错！"));
    }
    // The store list is filled even when reading the tills failed.
    panel()->fillLookup(m_store, QStringLiteral("SELECT StoreID, S_Name FROM B_Store ORDER BY StoreID"));
}

bool TFBaseDEditMachine::isAssigned() const
{
    // Returns false with no open query or no current row, so the button hides on an empty list.
    return m_query.isOpen() && m_query.currentRow() >= 0 && m_query.value(u"is_Cite").toInt() != 0;
}

void TFBaseDEditMachine::QueryAfterScroll()
{
    m_takeBack->setVisible(isAssigned());
}

void TFBaseDEditMachine::sbt_CiteClick()
{
    // A till that is not assigned is left untouched.
    if (!isAssigned())
        return;
    // Clearing the flag and the station id together releases the till; the row is then posted and
    // the document saved with retries.
    m_query.setValue(u"is_Cite", 0);
    m_query.setValue(u"PosID", QString());
    try {
        m_query.post();
        retrying([this] { m_document.save(); });
    } catch (const DbError &e) {
        showSaveError(this, e);
    }
    // The button is read again from the row after the attempt, whatever its outcome.
    m_takeBack->setVisible(isAssigned());
}

void TFBaseDEditMachine::pm_DeleteClick()
{
    if (m_query.isOpen() && !m_query.isEmpty()) {
        // The refusal is built from the assigned flag and PAut_ID; an empty text lets the delete
        // go on.
        const QString refusal = PosSetup::machineRefusal(isAssigned(), m_query.value(u"PAut_ID").toInt());
        if (!refusal.isEmpty()) {
            showError(refusal);
            return;
        }
    }
    TFBaseDEdit::pm_DeleteClick();
}

QString TFBaseDEditMachine::removeCurrentRow()
{
    // A row inserted but never saved has nothing stored to remove, so the base class drops it.
    if (m_query.updateStatus() == Dataset::UpdateStatus::Inserted)
        return TFBaseDEdit::removeCurrentRow();
    // Stored rows are removed through PosSetup by M_ID, and a non-empty text is its refusal. The
    // query forgets the row only when removal succeeded.
    const QString refusal = PosSetup(host().DBCon()).removeMachine(m_query.value(u"M_ID").toString());
    if (refusal.isEmpty())
        m_query.forgetCurrent();
    return refusal;
}
