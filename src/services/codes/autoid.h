#pragma once

#include <QString>

namespace pk {

class Database;

// Code numbers handed out by the host: a proposal is the next number after every code of
// that prefix already in the column or already marked used, so a code once saved is never
// proposed again even after its row is deleted.
class AutoIdService
{
public:
    explicit AutoIdService(Database &db) : m_db(db) {}

    // The next code of `width` characters beginning with `prefix`. For goods codes the
    // prefix passed is a goods type, whose auxiliary number (tNo) begins the code, or
    // "00" when the installation numbers goods without type prefixes.
    QString propose(const QString &table, const QString &column, const QString &prefix, int width, int goodsCodeOption) const;
    // The next number of exactly `digits` digits after `prefix`: one more than the highest
    // such code in the column or marked used (codes of other lengths do not count).
    QString proposeSegment(const QString &table, const QString &column, const QString &prefix, int digits) const;
    // Marks a saved code as used ("code" or the goods form's "code@prefix"); marking twice is harmless.
    QString markUsed(const QString &table, const QString &column, const QString &text) const;

private:
    void checkColumn(const QString &table, const QString &column) const;

    Database &m_db;
};

} // namespace pk
