/*
 * Holds the module's menu table, one row per form with its subsystem, kind, navigator line and
 * icon name, and matches it against the two form registries to decide what the host offers.
 * offeredForms walks the menu rows in order, looks each class up in the window registry first and
 * the modal registry second, and drops any row that neither registry holds. The caption and the
 * right flag of an offered form come from the registry entry, so the menu table carries only
 * placement and looks.
 */
#include "formregistry.h"

namespace pk {

namespace {

// Short aliases so that each table row fits on one line; the subsystem column takes only these
// four values.
constexpr Subsystem Basic = Subsystem::Framework;
constexpr Subsystem Goods = Subsystem::GoodsAndPartners;
constexpr Subsystem Stock = Subsystem::StockAssetsScales;
constexpr Subsystem Pos = Subsystem::PosAndMembers;

// The same for the kind column: one alias for each form kind the table uses.
constexpr FormKind Dictionary = FormKind::Dictionary;
constexpr FormKind Tree = FormKind::Tree;
constexpr FormKind List = FormKind::List;
constexpr FormKind Worksheet = FormKind::Worksheet;
constexpr FormKind Settings = FormKind::Settings;

// Linear search that returns the first entry whose class name is exactly equal (case-sensitive),
// or null when none matches; the pointer points into `table` and is valid only while that table
// lives.
const FormEntry *findEntry(const FormTable &table, const QString &className)
{
    for (const FormEntry &entry : table) {
        if (entry.className == className)
            return &entry;
    }
    return nullptr;
}

} // namespace

// A page's lines of work follow the order of the table: each line reads left to right as
// the forms are used in a shop's day.
const MenuTable &menuTable()
{
    // Built once, on the first call, and shared by every later caller. The fourth column is the
    // navigator line on the subsystem's page, with 0 for none. In each group the rows with a line
    // come first, in line order, and the 0 rows follow. For example, the basic group runs
    // 1,1,1,1,2,2,3,3,3,3 and then six rows with 0.
    static const MenuTable table{
        // Shops, stores and counters; staff; money.
        {"TFBaseDEditLSFD", Basic, Dictionary, 1, "network-workgroup"},
        {"TFBaseDEditStore", Basic, Dictionary, 1, "go-home"},
        {"TFBaseDEditTank", Basic, Dictionary, 1, "view-form-table"},
        {"TFBaseTreeStandy", Basic, Tree, 1, "view-list-tree"},
        {"TFBaseDEditDepartment", Basic, Dictionary, 2, "user-group-properties"},
        {"TFBaseEmployee", Basic, Dictionary, 2, "system-users"},
        {"TFBaseDEditBank", Basic, Dictionary, 3, "view-bank"},
        {"TFBaseDEditKuanWay", Basic, Dictionary, 3, "view-financial-payment-mode"},
        {"TFBaseDKuan", Basic, Dictionary, 3, "view-income-categories"},
        {"TFBaseTreeCashSubject", Basic, Tree, 3, "view-financial-categories"},
        {"TFBaseCollect", Basic, Dictionary, 0, "view-catalog"},
        {"TFBaseDEditDitClass", Basic, Dictionary, 0, "view-categories"},
        {"TFBaseDEditDiscount", Basic, Dictionary, 0, "skrooge_less"},
        {"TFBaseDEditInOutStoreType", Basic, Dictionary, 0, "view-financial-transfer"},
        {"TFBaseTreeArea", Basic, Tree, 0, "applications-internet"},
        {"TFBaseTreeFateItem", Basic, Tree, 0, "view-expenses-categories"},

        // Goods from their category to their stock; prices and purchases; vendors; clients.
        {"TFBaseTreeGoodsType", Goods, Tree, 1, "view-list-tree"},
        {"TFBaseListGoods", Goods, List, 1, "view-barcode"},
        {"TFBaseInitStore", Goods, Worksheet, 1, "document-import"},
        {"TFBaseStoreSum", Goods, List, 1, "view-statistics"},
        {"TFBaseEditGoodsPrice", Goods, Worksheet, 2, "view-currency-list"},
        {"TFBaseInGoodsTZ", Goods, List, 2, "view-financial-list"},
        {"TFBaseDEditVendorType", Goods, Dictionary, 3, "view-categories"},
        {"TFBaseListVendor", Goods, List, 3, "kaddressbook"},
        {"TFBaseDEditClientType", Goods, Dictionary, 4, "view-categories"},
        {"TFBaseListClient", Goods, List, 4, "view-pim-contacts"},
        {"TFBaseUnit", Goods, Dictionary, 0, "accessories-dictionary"},

        // Counting stock; fixed assets through their life; scales.
        {"TFrmStoreCheckPrint", Stock, Worksheet, 1, "document-print"},
        {"TFBaseYCJG", Stock, List, 1, "dialog-warning"},
        {"TFBaseTreeCapitalType", Stock, Tree, 2, "view-list-tree"},
        {"TFBaseListCapital", Stock, List, 2, "view-loan-asset"},
        {"TFBaseCapitalAdd", Stock, Worksheet, 2, "list-add"},
        {"TFBaseCapitalDepreciation", Stock, Worksheet, 2, "office-chart-line"},
        {"TFBaseCapitalRedure", Stock, Worksheet, 2, "list-remove"},
        {"TFBaseDZCSet", Stock, Settings, 3, "measure"},
        {"TFBaseLinkDZC", Stock, List, 3, "view-barcode-add"},
        {"TFBaseDEditCapitalAddWay", Stock, Dictionary, 0, "view-categories"},
        {"TFBaseDEditCapitalReduceWay", Stock, Dictionary, 0, "view-categories"},
        {"TFBaseDEditCapitalUseState", Stock, Dictionary, 0, "view-categories"},
        {"TFBaseYWTC", Stock, Settings, 0, "taxes-finances"},

        // Tills to the day's takings; members to their cards and money; points.
        {"TFBaseDEditMachine", Pos, Dictionary, 1, "computer"},
        {"TFBasePOSEndDay", Pos, Worksheet, 1, "view-calendar-day"},
        {"TFBasePosClassMoney", Pos, List, 1, "view-bank-account"},
        {"TFBasePosGathWay", Pos, List, 1, "office-chart-pie"},
        {"TFBaseTreeVIPType", Pos, Tree, 2, "view-list-tree"},
        {"TFBasePosVIPList", Pos, List, 2, "preferences-contact-list"},
        {"TFBaseVIPCard", Pos, Worksheet, 2, "view-credit-card-account"},
        {"TFBaseVIPCZ", Pos, Worksheet, 2, "view-bank-account-savings"},
        {"TFBasePosVIPRecord", Pos, Settings, 3, "rating"},
        {"TFBasePosVIPRecordGoods", Pos, Settings, 3, "get-hot-new-stuff"},
        {"TFBasePosVIPRecordUse", Pos, Worksheet, 3, "games-achievements"},
        {"TFBaseDEditPOSOperator", Pos, Dictionary, 0, "im-user"},
        {"TFBaseDEditClassTimes", Pos, Dictionary, 0, "view-calendar-time-spent"},
        {"TFBaseVIPFind", Pos, List, 0, "edit-find-user"},
        {"TFBaseVIPBirthday", Pos, List, 0, "view-calendar-birthday"},
        {"TFBaseSalesPromotion", Pos, Worksheet, 0, "view-pim-notes"},
        {"TFBaseVIPInitCard", Pos, Worksheet, 0, "secure-card"},
        {"TFBaseCreateVIP", Pos, Worksheet, 0, "list-add-user"},
        {"TFBaseVIPEditPWD", Pos, Worksheet, 0, "dialog-password"},
        {"TFBasePosVIPListVarden", Pos, Worksheet, 0, "document-edit"},
        {"TFBaseSetPosStore", Pos, Settings, 0, "configure"},
        {"TFBaseVIPSet", Pos, Settings, 0, "preferences-system"},
    };
    return table;
}

// Keeps the menu's order and its rows' data, and offers a row only when one of the two tables
// registers its class. For example, TFBaseEmployee sits in both registries and takes its caption
// and right flag from the window entry. TFBaseYCJG is offered with needsRight false because its
// registry entry is marked withoutRights.
QList<OfferedForm> offeredForms(const MenuTable &menu, const FormTable &modal, const FormTable &windows)
{
    QList<OfferedForm> offered;
    for (const MenuEntry &entry : menu) {
        // The menu stores its class names as Latin-1 byte strings; they are widened here so they
        // can be compared with the registries' QString names.
        const QString className = QString::fromLatin1(entry.className);
        // A class in both tables opens as a child window, so the window's entry speaks for it.
        const FormEntry *registered = findEntry(windows, className);
        if (!registered)
            registered = findEntry(modal, className);
        // A menu row whose class neither registry knows is skipped without notice, so a row added
        // here for an unregistered form shows nothing.
        if (registered)
            offered << OfferedForm{entry, registered->caption, !registered->withoutRights};
    }
    return offered;
}

} // namespace pk
