#include "platform/FileSystem.h"

#include "platform/Failure.h"
#include "platform/NameOrder.h"
#include "platform/NativePath.h"
#include "platform/TextDecoding.h"
#include "platform/Wildcard.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::fs {

namespace {

static_assert(kPathMax == PATH_MAX && kNameMax == NAME_MAX, "the platform's own limits");

bool isHiddenName(const QString& name)
{
    return name.startsWith(u'.') && name != u"." && name != u"..";
}

// The attribute value of an entry whose own status (not following a link) is known.
int attributesOf(const char* native, const QString& name, const struct stat& own, bool isFolder)
{
    const bool isLink = S_ISLNK(own.st_mode);
    if (const auto stored = storedDosAttributes(native, quint64(own.st_dev), isLink)) {
        int value = *stored;
        value = isFolder ? (value | attr::Directory) : (value & ~attr::Directory);
        if (isLink)
            value |= attr::ReparsePoint;
        return value;
    }
    int value = isFolder ? attr::Directory : attr::Archive;
    if (isHiddenName(name))
        value |= attr::Hidden;
    if (!(own.st_mode & S_IWUSR))
        value |= attr::ReadOnly;
    if (isLink)
        value |= attr::ReparsePoint;
    return value;
}

// The attribute value of the entry, or the errno of the failure.
int readAttributes(const QString& path, int* out)
{
    const QString entry = withoutTrailingSeparators(path);
    QByteArray native;
    if (!toNativePath(entry, &native))
        return ENOENT;
    struct stat own;
    if (::lstat(native.constData(), &own) != 0)
        return errno;
    bool isFolder = S_ISDIR(own.st_mode);
    if (S_ISLNK(own.st_mode)) {
        struct stat target;
        isFolder = ::stat(native.constData(), &target) == 0 && S_ISDIR(target.st_mode);
    }
    *out = attributesOf(native.constData(), lastName(entry), own, isFolder);
    return 0;
}

// A folder opened for listing, closed on every way out.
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

void sortAsNtfs(QStringList& names)
{
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return ntfsNameLess(a, b); });
}

bool isUtf8(const char* name)
{
    text::Utf8Validator validator;
    return validator.feed(reinterpret_cast<const uchar*>(name), qsizetype(std::strlen(name))) &&
           validator.finish();
}

QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace

int attributes(const QString& path)
{
    int value = 0;
    if (const int error = readAttributes(path, &value))
        throw Failure::fromErrno(error);
    return value;
}

bool tryAttributes(const QString& path, int* out)
{
    int value = 0;
    if (readAttributes(path, &value) != 0)
        return false;
    *out = value;
    return true;
}

bool isRootPath(const QString& path)
{
    return !path.isEmpty() && std::all_of(path.begin(), path.end(), [](QChar c) { return c == u'/'; });
}

FolderInfo folderInfo(const QString& path)
{
    QByteArray native;
    if (!toNativePath(path, &native))
        throw Failure::fromErrno(ENOENT);
    struct stat st;
    if (::stat(native.constData(), &st) != 0)
        throw Failure::fromErrno(errno);
    if (!S_ISDIR(st.st_mode))
        throw Failure::fromErrno(ENOTDIR);
    FolderInfo info;
    info.attributes = attributes(path);
    info.isRoot = isRootPath(path);
    info.device = quint64(st.st_dev);
    info.inode = quint64(st.st_ino);
    return info;
}

QStringList subFolderNames(const QString& folder)
{
    QByteArray native;
    if (!toNativePath(folder, &native))
        throw Failure::fromErrno(ENOENT);
    DirectoryListing listing(native);
    if (!listing.isOpen())
        throw Failure::fromErrno(errno);
    QStringList names;
    while (const dirent* entry = listing.next()) {
        if (listing.leadsToFolder(entry))
            names.append(QFile::decodeName(entry->d_name));
    }
    sortAsNtfs(names);
    return names;
}

namespace {

// The wildcard search's walk: calls visit(listing, entry, name) for every entry of the folder whose
// name matches. False when the folder does not exist; throws on other failures to list it.
template <typename Visit>
bool searchFolder(const QString& folder, const QString& pattern, QByteArray* native, Visit visit)
{
    if (!toNativePath(folder, native))
        return false;
    DirectoryListing listing(*native);
    if (!listing.isOpen()) {
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        throw Failure::fromErrno(errno);
    }
    while (const dirent* entry = listing.next()) {
        const QString name = QFile::decodeName(entry->d_name);
        if (wildcardMatch(pattern, name))
            visit(listing, entry, name);
    }
    return true;
}

} // namespace

QStringList findFiles(const QString& folder, const QString& pattern, int attributeMask)
{
    const int refused = kHiddenAndSystem & ~attributeMask;
    QStringList names;
    const auto visit = [&](const DirectoryListing& listing, const dirent* entry, const QString& name) {
        if (listing.leadsToFolder(entry))
            return;
        if (refused) {
            int value = 0;
            if (tryAttributes(joined(folder, name), &value) && (value & refused))
                return;
        }
        names.append(name);
    };
    QByteArray native;
    searchFolder(folder, pattern, &native, visit);
    sortAsNtfs(names);
    return names;
}

QList<FileEntry> findFileEntries(const QString& folder, const QString& pattern, int attributeMask)
{
    const int refused = kHiddenAndSystem & ~attributeMask;
    QList<FileEntry> entries;
    QByteArray native;
    QByteArray entryNative; // the folder's path, a separator, then each entry's name in turn
    qsizetype folderLength = -1;
    const auto visit = [&](const DirectoryListing& listing, const dirent* entry, const QString& name) {
        if (entry->d_type == DT_DIR)
            return;
        FileEntry found;
        found.name = name;
        struct stat own;
        if (::fstatat(listing.fd(), entry->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) {
            entries.append(found); // gone since it was listed: listed, but it fails every test
            return;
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
            return;
        if (folderLength < 0) {
            entryNative = native.endsWith('/') ? native : native + '/';
            folderLength = entryNative.size();
        }
        entryNative.truncate(folderLength);
        entryNative.append(entry->d_name);
        found.attributes = attributesOf(entryNative.constData(), name, own, false);
        if (found.attributes & refused)
            return;
        // A name that is not valid UTF-8 does not come back to these bytes: by that name, nothing opens.
        found.isExistingFile = isRegular && isUtf8(entry->d_name);
        entries.append(found);
    };
    searchFolder(folder, pattern, &native, visit);
    std::sort(entries.begin(), entries.end(),
              [](const FileEntry& a, const FileEntry& b) { return ntfsNameLess(a.name, b.name); });
    return entries;
}

bool isExistingFile(const QString& path)
{
    QByteArray native;
    if (!toNativePath(path, &native))
        return false;
    // Like an open for attribute access only: the path must lead (through links) to a regular file;
    // no access to the contents is asked for, and nothing is opened, so a FIFO cannot block.
    struct stat st;
    return ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const QString& path)
{
    int value = 0;
    return tryAttributes(path, &value) && (value & attr::Directory);
}

bool fileExists(const QString& path)
{
    QByteArray native;
    if (!toNativePath(path, &native))
        return false;
    struct stat st;
    return ::stat(native.constData(), &st) == 0;
}

} // namespace quorvane::fs
