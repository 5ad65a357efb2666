#pragma once

#include <QByteArray>
#include <QString>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace quorvane::fs {

// A folder opened for reading its entries, closed on every way out. Every listing of folders reads
// through this one reader: it asks the system for as many entries at a time as its buffer holds
// (getdents64), each with the type the folder's file system tells for it.
class FolderReader
{
public:
    // Opens the folder; isOpen() tells whether it could be opened, error() why not.
    explicit FolderReader(const char* native);
    // Opens `folder` (its native form is left in *native) and throws Failure when it cannot be opened;
    // a path that cannot be handed to the system is one that does not exist.
    FolderReader(const QString& folder, QByteArray* native);
    ~FolderReader();
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // The errno of the failed open; 0 when the folder is open.
    int error() const { return m_error; }

    // The next entry other than "." and ".."; null at the end. Throws Failure when reading fails.
    const dirent64* next();

    // Whether the entry is a folder, following a symbolic link (a link to a folder counts like a
    // junction).
    bool leadsToFolder(const dirent64* entry) const;

private:
    static const char* nativeOrNotFound(const QString& folder, QByteArray* native);

    int m_fd;
    int m_error = 0;
    ssize_t m_size = 0;
    ssize_t m_at = 0;
    alignas(dirent64) char m_buffer[32768];
};

// An entry's own status, and where a symbolic link leads.
struct EntryStatus
{
    bool asked = false;   // the system was asked
    bool read = false;    // its own status could be read
    bool reached = false; // what it leads to (itself, unless a link) could be read
    struct stat own;
    struct stat target;

    bool isFolder() const { return reached && S_ISDIR(target.st_mode); }
    bool isRegular() const { return reached && S_ISREG(target.st_mode); }
};

// Looks up the entry `name` of the open folder: its own status, and what it leads to.
EntryStatus statusOf(int folder, const char* name);

// An entry's name as text (decodePath): its text names the entry again, whatever its bytes.
QString nameOf(const char* raw);

// A type that the listing may not tell truly: the entry is looked up.
inline bool needsLookup(unsigned char type)
{
    return type == DT_LNK || type == DT_UNKNOWN;
}

inline bool isSpecialFileType(unsigned char type)
{
    return type == DT_FIFO || type == DT_SOCK || type == DT_CHR || type == DT_BLK;
}

// The folder's path, a separator, then one entry's name in turn.
class EntryPaths
{
public:
    explicit EntryPaths(const QByteArray& folder);
    const char* of(const char* name);
    qsizetype size() const { return m_path.size(); }

private:
    QByteArray m_path;
    qsizetype m_folderLength;
};

} // namespace quorvane::fs
