/*
 * Builds the asset card lists on the shared list base. The statement chooses the cards by
 * filtering F_Capital in a derived table and then joins the look-up tables for display names. The
 * constructor ties the list to the F_Capital table and the asset record form, orders and relocates
 * by card id, loads, and then builds a category tree that filters on C.CapitalID. Before deleting,
 * it asks the asset register whether depreciation has been charged on the current card.
 */
#include "assetlist.h"

#include "services/assets/assetregister.h"

#include "core/database.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"

namespace {

// Each look-up joined on its own column. The cards a list shows are chosen before the joins,
// so that the find bar's and the tree's conditions still begin the WHERE clause.
QString listStatement(AssetList::Cards cards)
{
    // InUse keeps is_Stop = 0; every value other than All and InUse falls through to the is_Stop =
    // 1 branch.
    const QString source = cards == AssetList::Cards::All      ? QStringLiteral("F_Capital")
                           : cards == AssetList::Cards::InUse ? QStringLiteral("(SELECT * FROM F_Capital WHERE is_Stop = 0)")
                                                               : QStringLiteral("(SELECT * FROM F_Capital WHERE is_Stop = 1)");
    // The plain table and the derived table both get the alias C, so C.C_CardID in the ordering
    // and C.CapitalID in the tree filter work for all three lists.
    return QStringLiteral(
               "SELECT C.Aut_ID, C.C_CardID, C.C_ID, C.C_Name, C.CapitalID, T.Name AS TypeName, C.C_UnitRate, C.VendorID, V.V_Name, "
               "C.C_Producter, C.AreaID, A.Name AS AreaName, C.AddID, W.Name, C.U_ID, U.Name AS UseName, C.C_IDate, C.O_ID, "
               "R.Name AS RedureName, C.C_StoreAddress, C.C_ComputeOld, C.ZJ_ID, Z.Name AS ZJName, C.ZJWay, C.C_Worth, C.C_OldWorth, "
               "C.C_PareWorth, C.C_PareWorthRate, C.C_LeaveWorth, C.C_LeaveWorthRate, C.C_UserMonth, C.C_JTMonthNum, "
               "C.C_MonthOldRate, C.C_MonthOldNum, C.Remark "
               "FROM %1 C "
               "LEFT OUTER JOIN F_CapitalAddWay W ON C.AddID = W.C_ID "
               "LEFT OUTER JOIN F_CapitalReduceWay R ON C.O_ID = R.C_ID "
               "LEFT OUTER JOIN F_CapitalType T ON C.CapitalID = T.CapitalID "
               "LEFT OUTER JOIN F_CapitalUseState U ON C.U_ID = U.U_ID "
               "LEFT OUTER JOIN B_Vendor V ON C.VendorID = V.V_ID "
               "LEFT OUTER JOIN B_Area A ON C.AreaID = A.AreaID "
               "LEFT OUTER JOIN F_CapitalZJWay Z ON C.ZJ_ID = Z.ZJ_ID")
        .arg(source);
}

} // namespace

AssetList::AssetList(const QString &viewName, Cards cards, QWidget *parent)
    : TFBaseList(parent)
{
    setList(viewName, listStatement(cards), QStringLiteral("F_Capital"), QStringLiteral("TFBaseInfCapital"));
    // Ordering uses the qualified SQL column, while relocating after an edit uses the bare field
    // name as it appears in the result.
    setOrderColumn(QStringLiteral("C.C_CardID"));
    setRelocateColumn(QStringLiteral("C_CardID"));
    Load(viewName, {});
    setTreeTable(QStringLiteral("F_CapitalType"));
    BuildTree(QStringLiteral("CapitalID"), {{QStringLiteral("Name")}}, QStringLiteral("C.CapitalID"));
}

void AssetList::sbt_DeleteClick()
{
    if (m_query.isOpen() && m_query.currentRow() >= 0) {
        try {
            // Checks the current card by its Aut_ID; on a database error nothing is deleted.
            if (pk::AssetRegister(pk::host().DBCon()).depreciationTaken(m_query.value(u"Aut_ID").toInt())) {
                showFieldError(this, pk::AssetRegister::DepreciationTaken);
                return;
            }
        } catch (const pk::DbError &e) {
            showFieldError(this, pk::userMessage(e));
            return;
        }
    }
    // Also reached when there is no current row, which leaves that case to the base class.
    TFBaseList::sbt_DeleteClick();
}
