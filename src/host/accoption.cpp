/*
 * Keeps application options as a fixed list of fields with names, captions and typed defaults,
 * plus the values read from Dit_Option. value prefers a stored value, then the field's default,
 * then an invalid QVariant for unknown names. setValue accepts listed names only and converts each
 * value to its default's type, so text from the table comes back typed. save writes every listed
 * field, stored or default, as text in one transaction through the dialect's upsert keyed on
 * OptionName.
 */
#include "accoption.h"

#include "core/database.h"
#include "core/transaction.h"

#include <QSqlQuery>

namespace pk {

const QList<AccOption::Field> &AccOption::fields()
{
    static const QList<Field> list{
        {"CompanyName", "公司名称", QString()},
        {"CompanyAddr", "公司地址", QString()},
        {"CompanyTel", "联系电话", QString()},
        {"CompanyFax", "传真", QString()},
        {"PrintBillRemark", "单据备注", QString()},
        {"PreviewBeforePrint", "打印前预览", true},
        {"GridRowHeight", "表格行高", 22},
        {"FixedColor", "标题栏颜色", QStringLiteral("#dfe7f2")},
        {"TitleColor", "标题文字颜色", QStringLiteral("#1f3a5f")},
        {"AlternateRows", "隔行变色", true},
        {"AlternateColor", "隔行颜色", QStringLiteral("#f3f7fb")},
        {"GoodsCodeOption", "货品编号方式", 0},
        {"BranchOwnGoods", "分店可建本店货品", false},
        {"AmountDecimals", "金额小数位数", 2},
    };
    return list;
}

QVariant AccOption::value(const QString &name) const
{
    // A stored value wins over the field's default.
    if (auto it = m_values.constFind(name); it != m_values.constEnd())
        return *it;
    for (const Field &f : fields()) {
        if (name == QLatin1String(f.name))
            return f.defaultValue;
    }
    return QVariant();
}

bool AccOption::setValue(const QString &name, const QVariant &value)
{
    for (const Field &f : fields()) {
        if (name == QLatin1String(f.name)) {
            QVariant converted = value;
            // A bool read from text is true only for "true" or "1"; "yes" gives false.
            if (f.defaultValue.metaType().id() == QMetaType::Bool && value.metaType().id() == QMetaType::QString)
                converted = value.toString() == u"true" || value.toString() == u"1";
            else if (f.defaultValue.isValid())
                converted.convert(f.defaultValue.metaType());
            m_values.insert(name, converted);
            return true;
        }
    }
    // Unknown names are not stored, so load skips table rows that aren't in the field list.
    return false;
}

AccOption AccOption::load(Database &db)
{
    AccOption option;
    QSqlQuery rows = db.exec(QStringLiteral("SELECT OptionName, OptionValue FROM Dit_Option"));
    while (rows.next())
        option.setValue(rows.value(0).toString(), rows.value(1).toString());
    return option;
}

void AccOption::save(Database &db) const
{
    const QString upsert = db.dialect().upsert(QStringLiteral("Dit_Option"), {QStringLiteral("OptionName")},
                                               {QStringLiteral("OptionName"), QStringLiteral("OptionValue")},
                                               {QStringLiteral("OptionValue")});
    // commit is reached only after every field has been written.
    Transaction transaction(db);
    for (const Field &f : fields()) {
        const QVariant v = value(QLatin1String(f.name));
        // Bools are written as "true" or "false", which setValue reads back; other values use
        // toString, so 22 becomes "22".
        db.execute(upsert, {QLatin1String(f.name), v.metaType().id() == QMetaType::Bool ? QString(v.toBool() ? "true" : "false") : v.toString()});
    }
    transaction.commit();
}

} // namespace pk
