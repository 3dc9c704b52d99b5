/*
 * Builds the storage-location tree on B_Standy, whose edit panel holds a name, a store look-up and
 * a remark. The look-up's list is read from B_Store each time the data opens. It is read again
 * after the look-up's button opens the store dictionary.
 */
#include "Ubasetreestandy.h"

#include "entry/pkbase.h"

#include <QToolButton>

TFBaseTreeStandy::TFBaseTreeStandy(QWidget *parent)
    : TFBaseTree(parent)
{
    setWindowTitle(QStringLiteral("库存货位"));
    setTree(QStringLiteral("B_Standy"), QStringLiteral("S_ID"), QStringLiteral("Name"));
    panel()->addEdit(QStringLiteral("库存货位"), QStringLiteral("Name"));
    QToolButton *addStore = nullptr;
    // addLookup returns the combo and writes the button through its last argument; the next line
    // relies on that button being set.
    m_store = panel()->addLookup(QStringLiteral("所属仓库"), QStringLiteral("StoreID"), nullptr, QStringLiteral("增加仓库资料"), &addStore);
    addStore->setObjectName(QStringLiteral("sbt_AddStore"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));

    // The look-up's button adds stores in the store dictionary, then lists them again.
    connect(addStore, &QToolButton::clicked, this, [this] {
        QString result;
        ::openBase(QStringLiteral("TFBaseDEditStore"), result, 0, 0);
        loadStores();
    });
}

void TFBaseTreeStandy::OpenData()
{
    TFBaseTree::OpenData();
    // Runs after the base opens its data, so each reopen refreshes the stores.
    loadStores();
}

void TFBaseTreeStandy::loadStores()
{
    // Stores are listed by code, StoreID first and S_Name second.
    panel()->fillLookup(m_store, QStringLiteral("SELECT StoreID, S_Name FROM B_Store ORDER BY StoreID"));
}
