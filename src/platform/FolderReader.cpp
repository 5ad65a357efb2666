/*
 * Opens a folder as a descriptor and walks its entries with getdents64 through a fixed buffer,
 * skipping "." and "..". It also provides helpers that look up an entry relative to that
 * descriptor and build each entry's full path in turn. next() refills the buffer only once the
 * previous batch is used up, so an entry pointer it returns stays valid only until that refill.
 * leadsToFolder and statusOf resolve names with fstatat against the folder that was opened, not by
 * walking a path again.
 */
#include "platform/FolderReader.h"

#include "platform/Failure.h"
#include "platform/NativePath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quorvane::fs {

// errno is read in the initialiser right after open, before any other call can change it; m_error
// is declared after m_fd, so it is initialised second.
FolderReader::FolderReader(const char* native)
    : m_fd(::open(native, O_RDONLY | O_DIRECTORY | O_CLOEXEC)), m_error(m_fd >= 0 ? 0 : errno)
{
}

FolderReader::FolderReader(const QString& folder, QByteArray* native)
    : FolderReader(nativeOrNotFound(folder, native))
{
    // The body throws after the delegated constructor has finished, so the destructor runs; m_fd
    // is negative here, so nothing is closed.
    if (!isOpen())
        throw Failure::fromErrno(m_error);
}

FolderReader::~FolderReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

const char* FolderReader::nativeOrNotFound(const QString& folder, QByteArray* native)
{
    // An empty path, one holding a NUL, or one with a lone surrogate that stands for no byte is
    // reported as ENOENT.
    if (!toNativePath(folder, native))
        throw Failure::fromErrno(ENOENT);
    return native->constData();
}

const dirent64* FolderReader::next()
{
    for (;;) {
        if (m_at >= m_size) {
            // Refills only when the last batch is used up.
            const ssize_t got = ::getdents64(m_fd, m_buffer, sizeof m_buffer);
            if (got < 0)
                throw Failure::fromErrno(errno);
            if (got == 0)
                return nullptr;
            m_size = got;
            m_at = 0;
        }
        const auto* entry = reinterpret_cast<const dirent64*>(m_buffer + m_at);
        // d_reclen covers the record with its padding, so m_at lands on the next record.
        m_at += entry->d_reclen;
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        return entry;
    }
}

bool FolderReader::leadsToFolder(const dirent64* entry) const
{
    if (entry->d_type == DT_DIR)
        return true;
    // Only link and unknown types cost a lookup; every other listed type is answered without a
    // system call.
    if (!needsLookup(entry->d_type))
        return false;
    struct stat target;
    // Flags 0 follows a symbolic link, so a link to a folder counts.
    return ::fstatat(m_fd, entry->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
}

EntryStatus statusOf(int folder, const char* name)
{
    EntryStatus status;
    status.asked = true;
    // If the entry itself cannot be read, reached stays false, and isFolder and isRegular give
    // false.
    status.read = ::fstatat(folder, name, &status.own, AT_SYMLINK_NOFOLLOW) == 0;
    if (!status.read)
        return status;
    if (S_ISLNK(status.own.st_mode)) {
        status.reached = ::fstatat(folder, name, &status.target, 0) == 0;
    } else {
        // Not a link: its own status is what it leads to, with no second call.
        status.target = status.own;
        status.reached = true;
    }
    return status;
}

QString nameOf(const char* raw)
{
    return decodePath(raw, qsizetype(std::strlen(raw)));
}

EntryPaths::EntryPaths(const QByteArray& folder)
    : m_path(folder.endsWith('/') ? folder : folder + '/'), m_folderLength(m_path.size())
{
}

const char* EntryPaths::of(const char* name)
{
    // Cutting back to the folder prefix replaces the previous name; the returned pointer is valid
    // until the next call.
    m_path.truncate(m_folderLength);
    m_path.append(name);
    return m_path.constData();
}

} // namespace quorvane::fs
