#include "platform/FileSystem.h"

#include "platform/Failure.h"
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
#include <unistd.h>

namespace quorvane::fs {

namespace {

static_assert(kPathMax == PATH_MAX && kNameMax == NAME_MAX, "the platform's own limits");

bool isHiddenName(const QString& name)
{
    return name.startsWith(u'.') && name != u"." && name != u"..";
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
    const bool isLink = S_ISLNK(own.st_mode);
    bool isFolder = S_ISDIR(own.st_mode);
    if (isLink) {
        struct stat target;
        isFolder = ::stat(native.constData(), &target) == 0 && S_ISDIR(target.st_mode);
    }
    if (const auto stored = storedDosAttributes(native)) {
        int value = *stored;
        value = isFolder ? (value | attr::Directory) : (value & ~attr::Directory);
        if (isLink)
            value |= attr::ReparsePoint;
        *out = value;
        return 0;
    }
    int value = isFolder ? attr::Directory : attr::Archive;
    if (isHiddenName(lastName(entry)))
        value |= attr::Hidden;
    if (!(own.st_mode & S_IWUSR))
        value |= attr::ReadOnly;
    if (isLink)
        value |= attr::ReparsePoint;
    *out = value;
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

QStringList findFiles(const QString& folder, const QString& pattern, int attributeMask)
{
    QByteArray native;
    if (!toNativePath(folder, &native))
        return {};
    DirectoryListing listing(native);
    if (!listing.isOpen()) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        throw Failure::fromErrno(errno);
    }
    const int refused = kHiddenAndSystem & ~attributeMask;
    QStringList names;
    while (const dirent* entry = listing.next()) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!wildcardMatch(pattern, name) || listing.leadsToFolder(entry))
            continue;
        if (refused) {
            int value = 0;
            if (tryAttributes(joined(folder, name), &value) && (value & refused))
                continue;
        }
        names.append(name);
    }
    sortAsNtfs(names);
    return names;
}

bool isExistingFile(const QString& path)
{
    QByteArray native;
    if (!toNativePath(path, &native))
        return false;
    // O_PATH resolves the path (following links) without opening the contents: it needs no read
    // permission and never waits on a FIFO or wakes a device.
    const int fd = ::open(native.constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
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
