#pragma once

#include <QString>
#include <QStringList>

namespace quorvane {

class FileList;

// The items one adding command finds, appended to the list in batches: each batch is one change for
// the view, however many items it holds. Items keep the order in which they were added. Whatever is
// still pending when the batch is destroyed is appended then, so that a command that stops early
// still keeps every item it found.
class PendingItems
{
public:
    explicit PendingItems(FileList& list) : m_list(list) {}
    ~PendingItems();
    PendingItems(const PendingItems&) = delete;
    PendingItems& operator=(const PendingItems&) = delete;

    void add(const QString& path) { m_pending.append(path); }
    // Appends what is pending to the list now.
    void flush();
    qsizetype pendingCount() const { return m_pending.size(); }

private:
    FileList& m_list;
    QStringList m_pending;
};

} // namespace quorvane
