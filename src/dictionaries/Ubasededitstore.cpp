/*
 * Sets up the store-room dictionary on B_Store and hands saving and deleting to StoreBook. The
 * code edit stays locked except while a new store is being typed. pm_NewClick unlocks it.
 * Scrolling to a saved row, cancelling, a successful save or a delete lock it again.
 */
#include "Ubasededitstore.h"

#include "services/dictionaries/storebook.h"

#include "host/hostservices.h"

TFBaseDEditStore::TFBaseDEditStore(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("仓库资料"));
    setDictionary(QStringLiteral("B_Store"), QStringLiteral("S_Name"), QStringLiteral("仓库名称不能为空！"), QStringLiteral("StoreID"));
    panel()->addEdit(QStringLiteral("编号"), QStringLiteral("StoreID"));
    panel()->addEdit(QStringLiteral("仓库名称"), QStringLiteral("S_Name"));
    panel()->addEdit(QStringLiteral("地址"), QStringLiteral("S_Addr"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));
    setGridColumns({{QStringLiteral("StoreID"), QStringLiteral("编号")}, {QStringLiteral("S_Name"), QStringLiteral("仓库名称")}});
    codeEdit()->setEnabled(false); // a code is typed only for a new store
}

void TFBaseDEditStore::pm_NewClick()
{
    codeEdit()->setEnabled(true);
    // The code is unlocked before the base call. QueryAfterScroll leaves it open while the state
    // is Insert or the row is a cached insert.
    TFBaseDEdit::pm_NewClick();
}

void TFBaseDEditStore::QueryAfterScroll()
{
    if (m_query.state() != pk::Dataset::State::Insert && m_query.updateStatus() != pk::Dataset::UpdateStatus::Inserted)
        codeEdit()->setEnabled(false);
}

void TFBaseDEditStore::pm_CancelClick()
{
    TFBaseDEdit::pm_CancelClick();
    codeEdit()->setEnabled(false);
}

void TFBaseDEditStore::writeChanges()
{
    pk::StoreBook(pk::host().DBCon()).save(m_query);
}

bool TFBaseDEditStore::pm_SaveClick()
{
    // A failed save leaves the code unlocked so it can be corrected.
    const bool saved = TFBaseDEdit::pm_SaveClick();
    if (saved)
        codeEdit()->setEnabled(false);
    return saved;
}

QString TFBaseDEditStore::removeCurrentRow()
{
    // An empty string from StoreBook means the store is gone, so the row is also dropped from the
    // query. Any other text is the refusal, returned to the caller while the row stays.
    const QString refusal = pk::StoreBook(pk::host().DBCon()).remove(m_query.value(u"StoreID").toString());
    if (refusal.isEmpty())
        m_query.forgetCurrent();
    QueryAfterScroll();
    return refusal;
}

bool TFBaseDEditStore::closingSteps()
{
    // Only a store being typed is asked about; other changes are dropped with the window.
    if (!m_query.isEditing())
        return true;
    return TFBaseDEdit::closingSteps();
}
