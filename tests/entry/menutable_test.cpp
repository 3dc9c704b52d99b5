/*
 * Tests offeredForms, which joins a menu table with the modal and window form tables to make the
 * list of forms the navigator offers. The first test uses small tables to fix the order (the
 * menu's), the caption source (the window table's caption when a class is in both) and which
 * entries drop out. The second checks the module's real tables for classes listed twice, captions
 * repeated within one subsystem, and a single vendor list entry.
 */
#include "entry/formregistry.h"
#include "framework/tfbase.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace pk;

namespace {

// The create step only has to make a TFBase; these tests never look at the form it makes.
FormEntry registered(const char *className, const char *caption, bool withoutRights = false)
{
    FormEntry entry;
    entry.className = QString::fromLatin1(className);
    entry.caption = QString::fromUtf8(caption);
    entry.create = [] { return new TFBase; };
    entry.withoutRights = withoutRights;
    return entry;
}

} // namespace

TEST(MenuTable, OffersOnlyRegisteredFormsInTheTablesOrderUnderTheWindowsCaption)
{
    // TFNotBuiltYet appears in no form table and TFEditor in no menu row, so both drop out. TFBoth
    // appears in both form tables and is offered once, under its window caption.
    const MenuTable menu{
        {"TFWindowList", Subsystem::GoodsAndPartners, FormKind::List, 1, "view-barcode"},
        {"TFNotBuiltYet", Subsystem::GoodsAndPartners, FormKind::Worksheet, 1, "list-add"},
        {"TFBoth", Subsystem::Framework, FormKind::Dictionary, 0, "system-users"},
        {"TFDialog", Subsystem::Framework, FormKind::Dictionary, 2, "view-bank"},
        {"TFWarnings", Subsystem::StockAssetsScales, FormKind::List, 0, "dialog-warning"},
    };
    const FormTable modal{registered("TFDialog", "帐户资料"), registered("TFBoth", "员工资料（对话框）"),
                          registered("TFEditor", "客户资料编辑")};
    const FormTable windows{registered("TFBoth", "员工资料"), registered("TFWindowList", "货品资料"),
                            registered("TFWarnings", "异常警告", true)};

    // The offered order follows the menu rows, not the order of either form table.
    const QList<OfferedForm> offered = offeredForms(menu, modal, windows);
    QStringList seen;
    // Each class is joined to its caption into one string, so a failure shows the whole offered
    // order at once.
    for (const OfferedForm &form : offered)
        seen << QString::fromLatin1(form.entry.className) + QLatin1Char(':') + form.caption;
    EXPECT_EQ(seen.join(QLatin1Char(' ')).toStdString(), "TFWindowList:货品资料 TFBoth:员工资料 TFDialog:帐户资料 TFWarnings:异常警告")
        << "an unbuilt form and a registered form outside the table are not offered";
    ASSERT_EQ(offered.size(), 4);
    // TFWindowList needs a right; TFWarnings, registered withoutRights, does not.
    EXPECT_TRUE(offered.at(0).needsRight);
    EXPECT_FALSE(offered.at(3).needsRight) << "a form opened without rights needs none on the navigator";
    // The entry carries the menu row's fourth value, which is 2 for TFDialog.
    EXPECT_EQ(offered.at(2).entry.workLine, 2);
}

// The menus show each form once, under a caption no other form of its menu has: the
// vendor list is offered and its editor, reached from the list, is not.
TEST(MenuTable, TheModulesFormsAreOfferedOnceEachUnderDistinctCaptions)
{
    // Classes must be unique in the menu table itself, before any form table is consulted.
    QSet<QString> classes;
    for (const MenuEntry &entry : menuTable()) {
        const QString className = QString::fromLatin1(entry.className);
        EXPECT_FALSE(classes.contains(className)) << entry.className << " is listed twice";
        classes << className;
    }

    QSet<QString> captions;
    QStringList vendors;
    for (const OfferedForm &form : offeredForms(menuTable(), modalForms(), windowForms())) {
        // Captions are keyed by subsystem number, so the same caption in two different menus is
        // allowed.
        const QString key = QString::number(int(form.entry.subsystem)) + form.caption;
        EXPECT_FALSE(captions.contains(key)) << form.caption.toStdString() << " is offered twice in one menu";
        captions << key;
        // Only one offered form may carry the vendor caption, and it must be the list class.
        if (form.caption == u"供应商资料")
            vendors << QString::fromLatin1(form.entry.className);
    }
    EXPECT_EQ(vendors, QStringList{QStringLiteral("TFBaseListVendor")});
}
