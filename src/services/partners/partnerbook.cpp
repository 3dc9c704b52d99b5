#include "partnerbook.h"

#include "core/database.h"

namespace pk {

bool PartnerBook::hasOpenAmounts(int autId) const
{
    QStringList open;
    for (const QString &column : m_openAmounts)
        open << QStringLiteral("%1 <> 0").arg(m_db.quote(column)); // NULL: nothing open
    // The amount tests are grouped so that they apply to this row only.
    return m_db.exists(QStringLiteral("SELECT Aut_ID FROM %1 WHERE Aut_ID = ? AND (%2)").arg(m_db.quote(m_table), open.join(QStringLiteral(" OR "))),
                       {autId});
}

} // namespace pk
