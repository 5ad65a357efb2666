#include "folderscan/AddFolder.h"

#include "app/ErrorGuard.h"
#include "app/Locations.h"
#include "filelist/FileList.h"
#include "folderscan/YieldPoint.h"
#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/NativePath.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

namespace quorvane {

namespace {

constexpr int kHiddenSystemFolder = fs::attr::Directory | fs::attr::System | fs::attr::Hidden; // 22
constexpr int kHiddenSystemJunction = kHiddenSystemFolder | fs::attr::ReparsePoint;            // 1046

// A folder the scan has expanded, by device and inode, with the one it was found in: the chain from
// a folder up to where the scan started.
struct Ancestor
{
    quint64 device = 0;
    quint64 inode = 0;
    std::shared_ptr<const Ancestor> parent;
};
using Ancestors = std::shared_ptr<const Ancestor>;

// One entry of a folder list while the gathering runs.
struct FolderEntry
{
    QString path;        // ends with "/"
    Ancestors ancestors; // the folders it was found beneath; none for the caller's own entries
    // The folder's lookup, kept once made: a folder passes the same tests at every level on its way
    // up, and the answers do not change in between.
    std::optional<fs::FolderInfo> info;
    bool lookupFailed = false; // its lookup failed and was reported: it is not expanded, nor asked again
    fs::FolderNames read;      // what its listing read, when that is to be kept
};
using FolderEntries = std::vector<FolderEntry>;

bool leadsBack(const fs::FolderInfo& info, const Ancestors& ancestors)
{
    for (const Ancestor* a = ancestors.get(); a; a = a->parent.get())
        if (a->device == info.device && a->inode == info.inode)
            return true;
    return false;
}

bool isShortEnough(const QString& folderPath)
{
    // The system counts bytes, and the terminating NUL with them.
    return folderPath.toUtf8().size() < fs::kPathMax;
}

bool passesNameFilter(const QString& name)
{
    return !HasUnsafeChars(name) && !name.contains(u'?') && name != u"." && name != u"..";
}

bool isListingGone(const Failure& failure)
{
    return failure.kind() == Failure::Kind::PermissionDenied || failure.kind() == Failure::Kind::PathNotFound;
}

class Gatherer
{
public:
    Gatherer(Dialogs& dialogs, bool keep) : m_dialogs(dialogs), m_keep(keep) {}

    void gather(FolderEntries& folders, bool recurse);

private:
    bool isDirectory(const FolderEntry& entry) const;
    bool isExpandable(FolderEntry& entry) const;
    std::size_t expand(FolderEntries& folders, std::size_t at, FolderEntries& found);

    Dialogs& m_dialogs;
    bool m_keep;
    YieldPoint m_yield;
};

bool Gatherer::isDirectory(const FolderEntry& entry) const
{
    return entry.info.has_value() || IsDirectory(entry.path);
}

// Looks the folder up once; throws Failure the first time the lookup fails.
bool Gatherer::isExpandable(FolderEntry& entry) const
{
    if (entry.lookupFailed)
        return false;
    if (!entry.info) {
        try {
            entry.info = fs::folderInfo(fs::withoutTrailingSeparators(entry.path));
        } catch (...) {
            entry.lookupFailed = true;
            throw;
        }
    }
    return IsExpandableFolder(*entry.info) && !leadsBack(*entry.info, entry.ancestors);
}

void Gatherer::gather(FolderEntries& folders, bool recurse)
{
    ErrorGuard guard(m_dialogs, location::GatherFolders);
    FolderEntries found;

    // The pass over the given folders: each expandable one is listed, its qualifying sub-folders go
    // to `found`.
    std::size_t at = 0;
    while (at < folders.size()) {
        if (!guard.test(108, [&] { return isDirectory(folders[at]); })) {
            ++at;
            continue;
        }
        if (!guard.test(110, [&] { return isShortEnough(folders[at].path); })) {
            ++at;
            continue;
        }
        m_yield();
        bool expandable = false;
        guard.step(112, [&] { expandable = isExpandable(folders[at]); });
        if (!expandable) {
            ++at;
            continue;
        }
        std::size_t next = at + 1;
        guard.step(118, [&] { next = expand(folders, at, found); });
        at = next;
    }

    // Deeper levels: the same for everything found, which appends their own finds to `found`.
    if (recurse && !found.empty())
        guard.step(150, [&] { gather(found, true); });

    // Everything found that is still a folder and expandable joins the caller's list, in order.
    for (FolderEntry& entry : found) {
        if (!guard.test(154, [&] { return isDirectory(entry); }))
            continue;
        m_yield();
        bool expandable = false;
        guard.step(156, [&] { expandable = isExpandable(entry); });
        if (expandable)
            guard.step(158, [&] { folders.push_back(std::move(entry)); });
    }
}

// Lists the sub-folders of folders[at] into `found`. Gives the position of the entry that followed
// it.
std::size_t Gatherer::expand(FolderEntries& folders, std::size_t at, FolderEntries& found)
{
    const QString folder = folders[at].path;
    const fs::FolderInfo& info = *folders[at].info;
    const auto self =
        std::make_shared<const Ancestor>(Ancestor{info.device, info.inode, folders[at].ancestors});
    QList<fs::SubFolder> subFolders;
    try {
        subFolders = fs::subFoldersWithLookups(folder, m_keep ? &folders[at].read : nullptr);
    } catch (const Failure& failure) {
        if (isListingGone(failure)) {
            // The folder cannot be listed for lack of permission, or is gone: the first entry of
            // that text leaves the list (the folder itself, or an earlier one of the same path), so
            // the entry that followed it now stands at its position.
            for (std::size_t i = 0; i <= at; ++i) {
                if (folders[i].path == folder) {
                    folders.erase(folders.begin() + std::ptrdiff_t(i));
                    return at;
                }
            }
        }
        return at + 1; // any other failure: the folder stays, with what was found before it
    } catch (...) {
        return at + 1;
    }
    for (fs::SubFolder& sub : subFolders) {
        m_yield();
        // The lookup made alongside the listing answers the sub-folder's own directory and
        // expandable tests when its turn comes.
        if (passesNameFilter(sub.name))
            found.push_back({folder + sub.name + u'/', self, std::move(sub.info), false, {}});
    }
    return at + 1;
}

} // namespace

void GetSubDirectories2016(QStringList& folders, bool recurse, Dialogs& dialogs, ListedFolders* listed)
{
    FolderEntries entries;
    entries.reserve(std::size_t(folders.size()));
    for (const QString& path : folders)
        entries.push_back({path, nullptr, std::nullopt, false, {}});
    Gatherer(dialogs, listed != nullptr).gather(entries, recurse);
    QStringList result;
    result.reserve(qsizetype(entries.size()));
    for (FolderEntry& entry : entries) {
        if (listed)
            listed->append(entry.path, std::move(entry.read));
        result.append(std::move(entry.path));
    }
    folders = std::move(result);
}

bool IsExpandableFolder(const fs::FolderInfo& info)
{
    return info.isRoot ||
           (info.attributes != kHiddenSystemFolder && info.attributes != kHiddenSystemJunction);
}

bool HasUnsafeChars(const QString& name)
{
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        if (code < 32 || (code >= 127 && code <= 159) || code == u'?' || code == QChar::ReplacementCharacter)
            return true;
    }
    return false;
}

QStringList GetFilesInFolder(const QString& folder, const QString& pattern)
{
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base.append(QLatin1Char('/'));
    QStringList result;
    for (const QString& name : fs::findFiles(base, pattern, fs::kHiddenAndSystem))
        if (IsExistingFile(base + name))
            result.append(name);
    return result;
}

bool IsExistingFile(const QString& path)
{
    return fs::isExistingFile(path);
}

bool IsDirectory(const QString& path)
{
    return fs::isDirectory(path);
}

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

void ListedFolders::append(const QString& folderEntry, fs::FolderNames read)
{
    m_entries.append(folderEntry);
    m_read.push_back(std::move(read));
}

const fs::FolderNames* ListedFolders::at(qsizetype index, const QString& folderEntry) const
{
    if (index < 0 || index >= m_entries.size() || m_entries[index] != folderEntry ||
        !m_read[std::size_t(index)].kept)
        return nullptr;
    return &m_read[std::size_t(index)];
}

void AddScannedFiles(PendingItems& items, const QString& folder, const QString& pattern,
                     const std::function<void(std::exception_ptr)>& fileFailed,
                     const fs::FolderNames* earlier)
{
    QList<fs::ScannedFile> files;
    try {
        files = fs::scanFiles(folder, pattern, earlier);
    } catch (const Failure& failure) {
        // Like the directory search: a folder that does not exist (or is not a folder) has no files.
        if (failure.kind() != Failure::Kind::PathNotFound)
            throw;
    }
    // The names hold no separator, so collapsing the folder part alone gives the same paths.
    const QString prefix = CollapseBackslashes(folder + u'/');
    // The files were read relative to the folder; by its full path, a file whose path the system
    // cannot take (PATH_MAX bytes or more, with its NUL) does not open.
    const qsizetype folderBytes = folder.toUtf8().size() + 1;
    const auto fitsThePathLimit = [&](const QString& name) {
        return folderBytes + 3 * name.size() < fs::kPathMax ||
               folderBytes + name.toUtf8().size() < fs::kPathMax;
    };
    for (const fs::ScannedFile& file : files) {
        try {
            if (!file.isExistingFile || file.name.startsWith(u'~') || !fitsThePathLimit(file.name))
                continue;
            if (file.isHiddenArchive)
                continue;
            items.add(prefix + file.name);
        } catch (...) {
            fileFailed(std::current_exception());
        }
    }
}

} // namespace quorvane
