#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace pk {

class Dataset;

// A header edited together with its lines (a batch with its vouchers, a goods item with
// its barcodes): the lines belong to the header's current row through a link field that
// holds the header's key. Saving writes the header and all lines in one transaction, so
// that a refusal anywhere leaves nothing written and every change on screen.
class Document
{
public:
    explicit Document(Dataset &header) : m_header(header) {}

    Dataset &header() const { return m_header; }
    // Lines whose `linkField` holds the value of the header's `headerKeyField`.
    void addLines(Dataset &lines, const QString &linkField, const QString &headerKeyField);

    // The header has pending changes (see Dataset::hasPendingChanges) or any row not written
    // yet, or a line is not written yet.
    bool hasPendingChanges() const;
    // Writes the header, then the lines, each line taking the header's key (a new header's
    // identity is known by then), then runs `alsoInTransaction` (codes to mark used, stock
    // rows to seed), all in one transaction that joins the caller's. Throws DbError; nothing
    // is written then and every cached change stays for the user to correct.
    void save(const std::function<void()> &alsoInTransaction = {});
    // Drops every cached change of the header and the lines.
    void cancel();

    // What a form asks before it moves on from or closes a document with pending changes.
    static const QString UnsavedQuestion; // "数据修改还没有保存，保存吗？"
    enum class Settled { NothingPending, Saved, Dropped, SaveRefused };
    // Settles pending changes: asks `ask(UnsavedQuestion)`; Yes runs `save`, which reports a
    // refusal itself and returns false (the changes stay: the form must not move on); No
    // runs `drop`.
    Settled settle(const std::function<bool(const QString &question)> &ask, const std::function<bool()> &save,
                   const std::function<void()> &drop) const;

private:
    struct Lines
    {
        Dataset *lines;
        QString linkField;
        QString headerKeyField;
    };

    Dataset &m_header;
    QList<Lines> m_lines;
};

} // namespace pk
