#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace pk {

class Database;

// The installation's settings record: company data for reports, printing, grid looks,
// goods-code and branch options. Fields are named so that settings screens, reports and
// scripts can address each one; every field has a typed accessor as well.
class AccOption
{
public:
    struct Field
    {
        const char *name;
        const char *caption;
        QVariant defaultValue;
    };
    static const QList<Field> &fields();

    QVariant value(const QString &name) const;
    // False for a name that is not a field.
    bool setValue(const QString &name, const QVariant &value);

    QString companyName() const { return value(QStringLiteral("CompanyName")).toString(); }
    QString companyAddr() const { return value(QStringLiteral("CompanyAddr")).toString(); }
    QString companyTel() const { return value(QStringLiteral("CompanyTel")).toString(); }
    QString companyFax() const { return value(QStringLiteral("CompanyFax")).toString(); }
    QString printBillRemark() const { return value(QStringLiteral("PrintBillRemark")).toString(); }
    bool previewBeforePrint() const { return value(QStringLiteral("PreviewBeforePrint")).toBool(); }
    int gridRowHeight() const { return value(QStringLiteral("GridRowHeight")).toInt(); }
    QColor fixedColor() const { return QColor(value(QStringLiteral("FixedColor")).toString()); }
    QColor titleColor() const { return QColor(value(QStringLiteral("TitleColor")).toString()); }
    bool alternateRows() const { return value(QStringLiteral("AlternateRows")).toBool(); }
    QColor alternateColor() const { return QColor(value(QStringLiteral("AlternateColor")).toString()); }
    int goodsCodeOption() const { return value(QStringLiteral("GoodsCodeOption")).toInt(); }
    bool branchOwnGoods() const { return value(QStringLiteral("BranchOwnGoods")).toBool(); }
    int amountDecimals() const { return value(QStringLiteral("AmountDecimals")).toInt(); }

    // Stored as rows of Dit_Option, one per field.
    static AccOption load(Database &db);
    void save(Database &db) const;

private:
    QVariantMap m_values;
};

} // namespace pk
