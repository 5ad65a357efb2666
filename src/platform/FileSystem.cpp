#include "platform/FileSystem.h"

#include "platform/Failure.h"
#include "platform/FolderReader.h"
#include "platform/MountNames.h"
#include "platform/NameOrder.h"
#include "platform/NativePath.h"
#include "platform/Wildcard.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

namespace quorvane::fs {

namespace {

static_assert(kPathMax == PATH_MAX && kNameMax == NAME_MAX, "the platform's own limits");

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

QStringList findFiles(const QString& folder, const QString& pattern, int attributeMask)
{
    QByteArray native;
    if (!toNativePath(folder, &native))
        return {};
    FolderReader reader(native.constData());
    if (!reader.isOpen()) {
        // The search finds nothing in a folder that does not exist.
        if (reader.error() == ENOENT || reader.error() == ENOTDIR)
            return {};
        throw Failure::fromErrno(reader.error());
    }
    const int refused = kHiddenAndSystem & ~attributeMask;
    QStringList names;
    while (const dirent64* entry = reader.next()) {
        const QString name = nameOf(entry->d_name);
        if (!wildcardMatch(pattern, name) || reader.leadsToFolder(entry))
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

namespace {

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
        SubFolder found{nameOf(raw), std::nullopt,
                        type == DT_LNK || (status.read && S_ISLNK(status.own.st_mode))};
        const char* path = paths.of(raw);
        if (paths.size() < kPathMax) {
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
                file.isExistingFile = true;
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
        const int value =
            attributesAt(EntryAt{reader.fd(), raw, paths.of(raw)}, hiddenName, status.own, false, nullptr);
        file.isExistingFile = status.isRegular();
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
