#include "platform/FileSystem.h"

#include "platform/Failure.h"
#include "platform/MountNames.h"
#include "platform/NameOrder.h"
#include "platform/NativePath.h"
#include "platform/TextDecoding.h"
#include "platform/Wildcard.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

namespace quorvane::fs {

namespace {

static_assert(kPathMax == PATH_MAX && kNameMax == NAME_MAX, "the platform's own limits");

bool isHiddenName(const QString& name)
{
    return name.startsWith(u'.') && name != u"." && name != u"..";
}

// The attribute value of an entry whose own status (not following a link) is known, its stored
// attributes read as storedDosAttributesAt reads them.
int attributesAt(const EntryAt& at, bool hiddenName, const struct stat& own, bool isFolder, bool* uncertain)
{
    const bool isLink = S_ISLNK(own.st_mode);
    if (const auto stored = storedDosAttributesAt(at, quint64(own.st_dev), isLink, uncertain)) {
        int value = *stored;
        value = isFolder ? (value | attr::Directory) : (value & ~attr::Directory);
        if (isLink)
            value |= attr::ReparsePoint;
        return value;
    }
    int value = isFolder ? attr::Directory : attr::Archive;
    if (hiddenName)
        value |= attr::Hidden;
    if (!(own.st_mode & S_IWUSR))
        value |= attr::ReadOnly;
    if (isLink)
        value |= attr::ReparsePoint;
    return value;
}

int attributesOf(const char* native, const QString& name, const struct stat& own, bool isFolder)
{
    return attributesAt(EntryAt{-1, nullptr, native}, isHiddenName(name), own, isFolder, nullptr);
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
    return FolderInfo{attributes(path), isRootPath(path), quint64(st.st_dev), quint64(st.st_ino)};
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

namespace {

// A folder opened for reading its entries, closed on every way out.
class FolderReader
{
public:
    explicit FolderReader(const char* native) : m_fd(::open(native, O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    // Opens `folder` (its native form is left in *native) and throws Failure when it cannot be read;
    // a path that cannot be handed to the system is one that does not exist.
    FolderReader(const QString& folder, QByteArray* native) : FolderReader(nativeOrNotFound(folder, native))
    {
        if (!isOpen())
            throw Failure::fromErrno(errno);
    }
    ~FolderReader()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

private:
    static const char* nativeOrNotFound(const QString& folder, QByteArray* native)
    {
        if (!toNativePath(folder, native))
            throw Failure::fromErrno(ENOENT);
        return native->constData();
    }

public:
    // The next entry other than "." and ".."; null at the end. Throws Failure when reading fails.
    const dirent64* next()
    {
        for (;;) {
            if (m_at >= m_size) {
                const ssize_t got = ::getdents64(m_fd, m_buffer, sizeof m_buffer);
                if (got < 0)
                    throw Failure::fromErrno(errno);
                if (got == 0)
                    return nullptr;
                m_size = got;
                m_at = 0;
            }
            const auto* entry = reinterpret_cast<const dirent64*>(m_buffer + m_at);
            m_at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            return entry;
        }
    }

private:
    int m_fd;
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
};

EntryStatus statusOf(int folder, const char* name)
{
    EntryStatus status;
    status.asked = true;
    status.read = ::fstatat(folder, name, &status.own, AT_SYMLINK_NOFOLLOW) == 0;
    if (!status.read)
        return status;
    if (S_ISLNK(status.own.st_mode)) {
        status.reached = ::fstatat(folder, name, &status.target, 0) == 0;
    } else {
        status.target = status.own;
        status.reached = true;
    }
    return status;
}

// An entry's name as text. File names are UTF-8 here, as QFile::decodeName takes them; decoding them
// as such directly spares its general converter, which costs more than the rest of a name's handling.
QString nameOf(const char* raw)
{
    return QString::fromUtf8(raw, qsizetype(std::strlen(raw)));
}

// A type that the listing may not tell truly: the entry is looked up.
bool needsLookup(unsigned char type)
{
    return type == DT_LNK || type == DT_UNKNOWN;
}

bool isSpecialFileType(unsigned char type)
{
    return type == DT_FIFO || type == DT_SOCK || type == DT_CHR || type == DT_BLK;
}

// The folder's path, a separator, then one entry's name in turn.
class EntryPaths
{
public:
    explicit EntryPaths(const QByteArray& folder)
        : m_path(folder.endsWith('/') ? folder : folder + '/'), m_folderLength(m_path.size())
    {
    }
    const char* of(const char* name)
    {
        m_path.truncate(m_folderLength);
        m_path.append(name);
        return m_path.constData();
    }
    qsizetype size() const { return m_path.size(); }

private:
    QByteArray m_path;
    qsizetype m_folderLength;
};

// Whether what a reading of a folder found is worth keeping on this device: the file system sets a
// folder's times whenever an entry is added to, removed from or renamed in it, and reading a folder
// again costs much more than looking at its times (local disk file systems; on tmpfs the two cost
// about the same). By device, remembered.
bool keepsReadings(int folder, quint64 device)
{
    thread_local std::array<std::pair<quint64, bool>, 8> known{};
    thread_local std::size_t count = 0;
    thread_local std::size_t next = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (known[i].first == device)
            return known[i].second;
    }
    struct statfs info;
    if (::fstatfs(folder, &info) != 0)
        return false;
    bool tells = false;
    switch (quint32(info.f_type)) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x58465342: // XFS
    case 0x9123683E: // Btrfs
    case 0xF2F52010: // F2FS
        tells = true;
        break;
    default:
        break;
    }
    known[next] = {device, tells};
    next = (next + 1) % known.size();
    count = std::max(count, next == 0 ? known.size() : next);
    return tells;
}

qint64 nanoseconds(const struct timespec& t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + qint64(t.tv_nsec);
}

// How old both of a folder's times must be when it is read for any later change to show in them:
// well above the granularity of any file system's clock.
constexpr qint64 kSettledNanoseconds = 2'000'000'000;

// Starts keeping the entries of the open folder, before it is read; false when a later change might
// not show in its times.
bool startKeeping(int folder, FolderNames* keep)
{
    struct timespec now;
    struct stat self;
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0 || ::fstat(folder, &self) != 0)
        return false;
    const qint64 settledBefore = nanoseconds(now) - kSettledNanoseconds;
    if (nanoseconds(self.st_ctim) >= settledBefore || nanoseconds(self.st_mtim) >= settledBefore ||
        !keepsReadings(folder, quint64(self.st_dev)))
        return false;
    keep->device = quint64(self.st_dev);
    keep->inode = quint64(self.st_ino);
    keep->changed = nanoseconds(self.st_ctim);
    keep->modified = nanoseconds(self.st_mtim);
    keep->names.clear();
    keep->entries.clear();
    return true;
}

bool isUnchanged(const FolderNames& earlier, const struct stat& now)
{
    return earlier.kept && earlier.device == quint64(now.st_dev) && earlier.inode == quint64(now.st_ino) &&
           earlier.changed == nanoseconds(now.st_ctim) && earlier.modified == nanoseconds(now.st_mtim);
}

} // namespace

QList<SubFolder> subFoldersWithLookups(const QString& folder, FolderNames* keep)
{
    QByteArray native;
    FolderReader reader(folder, &native);
    const bool keeping = keep && startKeeping(reader.fd(), keep);
    EntryPaths paths(native);
    QList<SubFolder> subFolders;
    while (const dirent64* entry = reader.next()) {
        const char* raw = entry->d_name;
        const unsigned char type = entry->d_type;
        if (keeping && type != DT_DIR) {
            // Every entry but a plain folder: where a link leads may change without the folder.
            keep->entries.push_back({keep->names.size(), type});
            keep->names.append(raw, qsizetype(std::strlen(raw)) + 1);
        }
        EntryStatus status;
        if (needsLookup(type))
            status = statusOf(reader.fd(), raw);
        if (type != DT_DIR && !status.isFolder())
            continue;
        SubFolder found{nameOf(raw), std::nullopt};
        const char* path = paths.of(raw);
        if (paths.size() < kPathMax && isUtf8(raw)) {
            if (!status.asked)
                status = statusOf(reader.fd(), raw);
            if (status.isFolder()) {
                bool uncertain = false;
                const int value = attributesAt(EntryAt{reader.fd(), raw, path}, raw[0] == '.', status.own,
                                               true, &uncertain);
                if (!uncertain)
                    found.info = FolderInfo{value, false, quint64(status.target.st_dev),
                                            quint64(status.target.st_ino)};
            }
        }
        subFolders.append(std::move(found));
    }
    std::sort(subFolders.begin(), subFolders.end(),
              [](const SubFolder& a, const SubFolder& b) { return ntfsNameLess(a.name, b.name); });
    if (keep)
        keep->kept = keeping; // only once the whole folder was read
    return subFolders;
}

QList<ScannedFile> scanFiles(const QString& folder, const QString& pattern, const FolderNames* earlier)
{
    QByteArray native;
    FolderReader reader(folder, &native);
    struct stat self;
    if (::fstat(reader.fd(), &self) != 0)
        throw Failure::fromErrno(errno);
    // The device the folder's own entries are on: its file system's kind tells which stored
    // attributes to read.
    const quint64 device = quint64(self.st_dev);
    const std::shared_ptr<const MountNames> mounts = MountNames::current();
    EntryPaths paths(native);

    QList<ScannedFile> files;
    const auto visit = [&](const char* raw, unsigned char type) {
        if (type == DT_DIR)
            return;
        ScannedFile file{nameOf(raw), false, false};
        if (!wildcardMatch(pattern, file.name))
            return;
        const bool hiddenName = raw[0] == '.';
        const bool trustType = !needsLookup(type) && !hiddenName && !mounts->mayBeMountPoint(raw);
        if (trustType && type == DT_REG) {
            bool uncertain = false;
            const auto stored =
                storedDosAttributesAt(EntryAt{reader.fd(), raw, paths.of(raw)}, device, false, &uncertain);
            if (!uncertain) {
                file.isExistingFile = isUtf8(raw);
                file.isHiddenArchive = stored && (*stored & ~attr::Directory) == attr::Hidden + attr::Archive;
                files.append(std::move(file));
                return;
            }
        } else if (trustType && isSpecialFileType(type)) {
            files.append(std::move(file)); // never opens as a regular file
            return;
        }
        // Looked up in full.
        const EntryStatus status = statusOf(reader.fd(), raw);
        if (!status.read) {
            files.append(std::move(file)); // gone since it was listed: it fails every test
            return;
        }
        if (status.isFolder())
            return;
        const bool isRegular = status.reached && S_ISREG(status.target.st_mode);
        const int value =
            attributesAt(EntryAt{reader.fd(), raw, paths.of(raw)}, hiddenName, status.own, false, nullptr);
        file.isExistingFile = isRegular && isUtf8(raw);
        file.isHiddenArchive = value == attr::Hidden + attr::Archive;
        files.append(std::move(file));
    };
    if (earlier && isUnchanged(*earlier, self)) {
        for (const FolderNames::Entry& entry : earlier->entries)
            visit(earlier->names.constData() + entry.at, entry.type);
    } else {
        while (const dirent64* entry = reader.next())
            visit(entry->d_name, entry->d_type);
    }
    std::sort(files.begin(), files.end(),
              [](const ScannedFile& a, const ScannedFile& b) { return ntfsNameLess(a.name, b.name); });
    return files;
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
    // The directory flag of the attribute value agrees with what the entry is, whatever the file
    // system keeps: no need to read the stored attributes.
    QByteArray native;
    if (!toNativePath(withoutTrailingSeparators(path), &native))
        return false;
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode) && ::stat(native.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode);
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
