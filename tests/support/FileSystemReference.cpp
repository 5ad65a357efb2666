#include "support/FileSystemReference.h"

#include "commands/FileList.h"
#include "folderscan/AddFolder.h"
#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/NameOrder.h"
#include "platform/NativePath.h"
#include "platform/Wildcard.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace quorvane::test {

namespace {

// A folder opened for listing with readdir, closed on every way out.
class DirectoryListing
{
public:
    explicit DirectoryListing(const QByteArray& native) : m_dir(::opendir(native.constData())) {}
    ~DirectoryListing()
    {
        if (m_dir)
            ::closedir(m_dir);
    }
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    bool isOpen() const { return m_dir != nullptr; }
    int fd() const { return ::dirfd(m_dir); }

    // The next entry other than "." and ".."; null at the end, and on a failure (then throws).
    const dirent* next()
    {
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(m_dir);
            if (!entry) {
                if (errno != 0)
                    throw Failure::fromErrno(errno);
                return nullptr;
            }
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            return entry;
        }
    }

    // Whether the entry is a folder, following a symbolic link.
    bool leadsToFolder(const dirent* entry) const
    {
        if (entry->d_type == DT_DIR)
            return true;
        if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
            return false;
        struct stat target;
        return ::fstatat(fd(), entry->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
    }

private:
    DIR* m_dir;
};

} // namespace

QStringList subFolderNames(const QString& folder)
{
    QByteArray native;
    if (!fs::toNativePath(folder, &native))
        throw Failure::fromErrno(ENOENT);
    DirectoryListing listing(native);
    if (!listing.isOpen())
        throw Failure::fromErrno(errno);
    QStringList names;
    while (const dirent* entry = listing.next()) {
        if (listing.leadsToFolder(entry))
            names.append(fs::decodePath(entry->d_name, qsizetype(std::strlen(entry->d_name))));
    }
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return fs::ntfsNameLess(a, b); });
    return names;
}

QList<FileEntry> findFileEntries(const QString& folder, const QString& pattern, int attributeMask)
{
    QByteArray native;
    if (!fs::toNativePath(folder, &native))
        return {};
    DirectoryListing listing(native);
    if (!listing.isOpen()) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        throw Failure::fromErrno(errno);
    }
    const int refused = fs::kHiddenAndSystem & ~attributeMask;
    const QByteArray folderPath = native.endsWith('/') ? native : native + '/';
    QList<FileEntry> entries;
    while (const dirent* entry = listing.next()) {
        FileEntry found;
        found.name = fs::decodePath(entry->d_name, qsizetype(std::strlen(entry->d_name)));
        if (!fs::wildcardMatch(pattern, found.name) || entry->d_type == DT_DIR)
            continue;
        struct stat own;
        if (::fstatat(listing.fd(), entry->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) {
            entries.append(found); // gone since it was listed: listed, but it fails every test
            continue;
        }
        bool isFolder = S_ISDIR(own.st_mode);
        bool isRegular = S_ISREG(own.st_mode);
        if (S_ISLNK(own.st_mode)) {
            struct stat target;
            const bool reached = ::fstatat(listing.fd(), entry->d_name, &target, 0) == 0;
            isFolder = reached && S_ISDIR(target.st_mode);
            isRegular = reached && S_ISREG(target.st_mode);
        }
        if (isFolder)
            continue;
        // By the whole path: the name's own bytes, which its text may not give back.
        const QByteArray path = folderPath + entry->d_name;
        found.attributes = fs::attributesAt(fs::EntryAt{-1, nullptr, path.constData()},
                                            entry->d_name[0] == '.', own, false, nullptr);
        if (found.attributes & refused)
            continue;
        found.isExistingFile = isRegular;
        entries.append(found);
    }
    std::sort(entries.begin(), entries.end(),
              [](const FileEntry& a, const FileEntry& b) { return fs::ntfsNameLess(a.name, b.name); });
    return entries;
}

void addScannedFile(FileList& list, const QString& folder, const QString& name)
{
    if (name.startsWith(u'~'))
        return;
    const QString path = folder + u'/' + name;
    if (!fs::isExistingFile(path))
        return;
    if (fs::attributes(path) == fs::attr::Hidden + fs::attr::Archive)
        return;
    list.append(fs::collapseSeparators(path));
}

} // namespace quorvane::test
