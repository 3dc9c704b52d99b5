/*
 * Runs a spreadsheet import from the command line, in a fixed order: resolve the kind key, check
 * the user's right on the kind's list, read the sheet, check every row, then write. Each stage
 * that fails prints to `messages` and returns 1 before the next one starts, so write is reached
 * only when the check refused nothing. Sheet and database errors thrown at any stage are caught
 * and reported the same way.
 */
#include "importcommand.h"

#include "core/database.h"
#include "core/dberror.h"
#include "host/hostservices.h"

#include <QTextStream>

namespace Startup {

namespace {

// The list whose right to add (or, for opening stock, to save) an import needs.
std::pair<QString, int> requiredRight(pk::importing::ImportKind kind)
{
    using pk::importing::ImportKind;
    switch (kind) {
    case ImportKind::Goods: return {QStringLiteral("TFBaseListGoods"), pk::right::Add};
    case ImportKind::OpeningStock: return {QStringLiteral("TFBaseInitStore"), pk::right::Save};
    case ImportKind::Clients: return {QStringLiteral("TFBaseListClient"), pk::right::Add};
    case ImportKind::Vendors: return {QStringLiteral("TFBaseListVendor"), pk::right::Add};
    case ImportKind::Members: return {QStringLiteral("TFBasePosVIPList"), pk::right::Add};
    }
    // Reached only for a value outside the listed kinds: no list and no right.
    return {};
}

} // namespace

int runImport(pk::Database &db, const pk::UserRecord &user, const QString &kindKey, const QString &path,
              const pk::importing::SpreadsheetImport::Options &options, QTextStream &messages)
{
    using namespace pk::importing;
    const std::optional<ImportKind> kind = kindFromKey(kindKey);
    if (!kind) {
        // An unknown key is answered with the keys that are accepted.
        messages << QStringLiteral("不能导入“%1”：可以导入 goods（货品）、stock（期初库存）、clients（客户）、vendors（供应商）、members（会员）。").arg(kindKey)
                 << Qt::endl;
        return 1;
    }
    try {
        const auto [formClass, right] = requiredRight(*kind);
        // Admins skip the check; a user with no rights on the list counts as 0, so the right's bit
        // is missing.
        if (!user.isAdmin && (pk::UserStore(db).rights(user.id, formClass).value_or(0) & right) == 0) {
            messages << QStringLiteral("您没有导入%1的权限，请与系统管理员联系！").arg(kindCaption(*kind)) << Qt::endl;
            return 1;
        }
        const SheetRows sheet = readSheet(path);
        SpreadsheetImport import(db, *kind, options);
        // The first sheet row, taken as the titles, guesses the column mapping; an empty sheet
        // gives an empty row.
        const ImportCheck checked = import.check(sheet, guessMapping(*kind, sheet.rows.value(0)));
        // A refusal of the whole file comes first; the rows refused one by one are handled below.
        if (!checked.refusal.isEmpty()) {
            messages << checked.refusal << Qt::endl;
            return 1;
        }
        if (!checked.refused.isEmpty()) {
            for (const RefusedRow &row : checked.refused)
                messages << QStringLiteral("第 %1 行：%2").arg(row.line).arg(row.reason) << Qt::endl;
            // Every refused row is listed before the count, and nothing is written.
            messages << QStringLiteral("有 %1 行有错误，没有导入任何数据。").arg(checked.refused.size()) << Qt::endl;
            return 1;
        }
        import.write(checked);
        messages << QStringLiteral("已导入 %1 行%2。").arg(checked.accepted.size()).arg(kindCaption(*kind)) << Qt::endl;
        return 0;
    } catch (const SheetError &e) {
        messages << e.message() << Qt::endl;
    } catch (const pk::DbError &e) {
        // A database error in the check or the write.
        messages << QStringLiteral("导入失败，没有写入任何数据：") << pk::userMessage(e) << Qt::endl;
    }
    return 1;
}

} // namespace Startup
