/*
 * Implements the database-backed host services. Settings are read into members at construction and
 * on reloadSettings, and the accessors return those members without querying. Rights come from
 * UserStore for each form, and administrators get right::All. Each check that refuses reports true
 * and tells the user through showMessage, which the deriving host supplies.
 */
#include "databasehost.h"

#include "services/codes/autoid.h"
#include "moneytocase.h"
#include "operationlog.h"
#include "viewtable.h"

#include "core/report/reportdocument.h"

#include "core/database.h"
#include "core/schema/schema.h"

#include <QAbstractItemView>
#include <QSqlQuery>
#include <QWidget>

namespace pk {

const QString DatabaseHost::MasterOption = QStringLiteral("bMasterDian");
const QString DatabaseHost::DitFormatOption = QStringLiteral("asDitFormat");
const QString DatabaseHost::BranchOption = QStringLiteral("BranchNo");

DatabaseHost::DatabaseHost(Database &db)
    : m_db(db)
{
    reloadSettings();
}

void DatabaseHost::setUser(const UserRecord &user)
{
    m_user = user;
}

void DatabaseHost::reloadSettings()
{
    m_option = AccOption::load(m_db);
    auto setting = [this](const QString &name, const QString &fallback) {
        const QVariant v = m_db.scalar(QStringLiteral("SELECT OptionValue FROM Dit_Option WHERE OptionName = ?"), {name});
        return v.isValid() ? v.toString() : fallback;
    };
    // Missing rows fall back to the defaults. Only the exact text "true" makes this a head office,
    // so "True" or "1" gives a branch.
    m_master = setting(MasterOption, QStringLiteral("true")) == u"true";
    m_ditFormat = setting(DitFormatOption, QStringLiteral("#,##0.00"));
    m_branch = setting(BranchOption, QString());
}

void DatabaseHost::saveInstallationSetting(const QString &name, const QString &value)
{
    m_db.execute(m_db.dialect().upsert(QStringLiteral("Dit_Option"), {QStringLiteral("OptionName")},
                                       {QStringLiteral("OptionName"), QStringLiteral("OptionValue")}, {QStringLiteral("OptionValue")}),
                 {name, value});
    // Reloading after the upsert also drops any in-memory override made with setMasterDian,
    // setDitFormat or setBranchNumber.
    reloadSettings();
}

int DatabaseHost::openingRights(const QString &formClass) const
{
    // A user with no stored row for the form gets 0, the same as having no rights.
    return m_user.isAdmin ? right::All : UserStore(m_db).rights(m_user.id, formClass).value_or(0);
}

bool DatabaseHost::mayOpen(const QString &formClass) const
{
    return openingRights(formClass) != 0;
}

bool DatabaseHost::checkRight(const QString &formClass, int &rights)
{
    const int mask = openingRights(formClass);
    if (mask == 0) {
        // On refusal, rights is left untouched, and a class without a caption is named by its
        // class name.
        showMessage(QStringLiteral("您没有使用【%1】的权限，请与系统管理员联系！").arg(m_captions.value(formClass, formClass)),
                    QStringLiteral("提示"), MessageIcon::Information);
        return true;
    }
    rights = mask;
    return false;
}

bool DatabaseHost::CheckUse(int bit, int rights, bool showMessageToUser)
{
    // Example: rights 6 (Add and Edit) tested against bit 16 (Delete) gives 0, so the operation is
    // refused.
    const bool refused = (rights & bit) == 0;
    if (refused && showMessageToUser)
        showMessage(QStringLiteral("您没有此项操作的权限！"), QStringLiteral("提示"), MessageIcon::Information);
    return refused;
}

bool DatabaseHost::checkFDRight(int permission)
{
    // The head office is never restricted and queries nothing.
    if (m_master)
        return false;
    // The branch permissions in the order of the branch dictionary's "权限控制" group.
    static const char *const Flags[] = {"isStock", "isGoods", "isCuXiao", "isMoveGoods", "isVIP", "isSaleRep"};
    bool allowed = false;
    // Permission 1 maps to isStock, 3 to isCuXiao and 6 to isSaleRep. Anything outside 1..6, or a
    // branch without an L_FD row, reads as not allowed.
    if (permission >= 1 && permission <= int(std::size(Flags))) {
        const QVariant flag = m_db.scalar(QStringLiteral("SELECT %1 FROM L_FD WHERE L_ID = ?").arg(m_db.quote(QLatin1String(Flags[permission - 1]))),
                                          {m_branch});
        allowed = flag.toInt() != 0;
    }
    if (!allowed)
        showMessage(QStringLiteral("分店没有此项操作的权限，请与总部联系！"), QStringLiteral("提示"), MessageIcon::Information);
    return !allowed;
}

bool DatabaseHost::checkGoodsPrice()
{
    if (m_user.isAdmin)
        return true;
    // A missing row reads as 0, so cost prices are hidden.
    return m_db.scalar(QStringLiteral("SELECT R_Brower FROM B_UserModelRight WHERE User_ID = ? AND M_TVID = '0901'"), {m_user.id}).toInt() != 0;
}

void DatabaseHost::WriteLog(const QString &formClass, int action)
{
    try {
        OperationLog(m_db).write(now(), m_user.name, formClass, action);
    } catch (const DbError &e) {
        // The log must never stop the user's command.
        qWarning("operation log not written: %s", qUtf8Printable(e.text()));
    }
}

QString DatabaseHost::getAutoID(const QString &table, const QString &column, const QString &text, bool commit, int width)
{
    AutoIdService codes(m_db);
    // With commit true, the given code is only marked as used; otherwise a code is proposed using
    // the goods-code option of the settings record.
    if (commit)
        return codes.markUsed(table, column, text);
    return codes.propose(table, column, text, width, m_option.goodsCodeOption());
}

bool DatabaseHost::checkExist(const QString &table, const QString &field, const QString &value, const QString &caption, int key)
{
    const schema::Table *definition = schema::Schema::instance().table(table);
    // The table and column are checked against the schema before they are spliced into the
    // statement, and the table's name is taken from its definition.
    if (!definition || !definition->column(field))
        throw DbError(DbErrorKind::Schema, StatementKind::Select, QStringLiteral("字段 %1.%2 不存在").arg(table, field));
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(m_db.quote(definition->name), m_db.quote(field));
    QVariantList params{value};
    // A non-zero key excludes that row, so saving an edited record does not find its own value.
    if (key != 0) {
        sql += QStringLiteral(" AND Aut_ID <> ?");
        params << key;
    }
    if (!m_db.exists(sql, params))
        return false;
    showMessage(QStringLiteral("%1【%2】已经存在，请重新输入！").arg(caption, value), QStringLiteral("提示"), MessageIcon::Information);
    return true;
}

QString DatabaseHost::MoneyToCase(const QString &amount)
{
    // Text that does not parse gives an empty result.
    const std::optional<Money> money = Money::parse(amount);
    return money ? moneyToCapital(*money) : QString();
}

bool DatabaseHost::checkForm(int)
{
    return false;
}

void DatabaseHost::openPrint(QWidget *form, QAbstractItemView *grid, int, int, bool)
{
    // Without a grid or a model nothing is printed; the int and bool arguments are not used.
    if (!grid || !grid->model())
        return;
    const QString title = form ? form->windowTitle() : QString();
    printDocument(report::layoutGrid(tableFromView(*grid), title, now()), m_option.previewBeforePrint());
}

} // namespace pk
