#include "filelist/PendingItems.h"

#include "commands/FileList.h"

namespace quorvane {

PendingItems::~PendingItems()
{
    try {
        flush();
    } catch (...) {
        // Out of memory while appending: what the list already holds stays.
    }
}

void PendingItems::flush()
{
    if (m_pending.isEmpty())
        return;
    m_list.appendMany(m_pending);
    m_pending.clear();
}

} // namespace quorvane
