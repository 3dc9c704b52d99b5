#include "document.h"

#include "database.h"
#include "dataset.h"
#include "transaction.h"

namespace pk {

const QString Document::UnsavedQuestion = QStringLiteral("数据修改还没有保存，保存吗？");

void Document::addLines(Dataset &lines, const QString &linkField, const QString &headerKeyField)
{
    m_lines.append({&lines, linkField, headerKeyField});
}

bool Document::hasPendingChanges() const
{
    // Any row not written counts, not only the current one: a row added and left is not
    // lost without a word when the form closes.
    if (m_header.isOpen() && (m_header.hasPendingChanges() || m_header.hasCachedUpdates()))
        return true;
    return std::any_of(m_lines.begin(), m_lines.end(), [](const Lines &l) { return l.lines->isOpen() && l.lines->hasCachedUpdates(); });
}

void Document::save(const std::function<void()> &alsoInTransaction)
{
    if (m_header.isEditing())
        m_header.post();
    for (const Lines &l : std::as_const(m_lines)) {
        if (l.lines->isOpen() && l.lines->isEditing())
            l.lines->post();
    }
    Transaction transaction(m_header.database());
    if (m_header.isOpen())
        m_header.applyUpdates();
    for (const Lines &l : std::as_const(m_lines)) {
        Dataset &lines = *l.lines;
        if (!lines.isOpen() || m_header.currentRow() < 0)
            continue;
        // A new header's key, or a changed code, is passed down before the lines are written.
        const QVariant key = m_header.value(l.headerKeyField);
        const int link = lines.fieldIndex(l.linkField);
        for (int row = 0; row < lines.rowCount(); ++row)
            lines.setValueAt(row, link, key);
        lines.applyUpdates();
    }
    if (alsoInTransaction)
        alsoInTransaction();
    transaction.commit();
}

void Document::cancel()
{
    if (m_header.isOpen())
        m_header.cancelUpdates();
    for (const Lines &l : std::as_const(m_lines)) {
        if (l.lines->isOpen())
            l.lines->cancelUpdates();
    }
}

Document::Settled Document::settle(const std::function<bool(const QString &)> &ask, const std::function<bool()> &save,
                                   const std::function<void()> &drop) const
{
    if (!hasPendingChanges())
        return Settled::NothingPending;
    if (ask(UnsavedQuestion))
        return save() ? Settled::Saved : Settled::SaveRefused;
    drop();
    return Settled::Dropped;
}

} // namespace pk
