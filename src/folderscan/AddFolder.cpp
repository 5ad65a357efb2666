#include "folderscan/AddFolder.h"

#include "commands/ErrorGuard.h"
#include "commands/Locations.h"
#include "commands/YieldPoint.h"
#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/NativePath.h"
#include "platform/ReadAhead.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <set>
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
    bool viaLink = false;      // the entry is a symbolic link to the folder
    bool linkTaken = false;    // the folder is followed through this link (see Gatherer::takeLink)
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
    // The system counts bytes, and the terminating NUL with them; no character takes more than three
    // bytes for each of its UTF-16 units.
    return 3 * folderPath.size() < fs::kPathMax || fs::encodePath(folderPath).size() < fs::kPathMax;
}

bool passesNameFilter(const QString& name)
{
    return !hasUnsafeChars(name) && !name.contains(u'?') && name != u"." && name != u"..";
}

bool isListingGone(const Failure& failure)
{
    return failure.kind() == Failure::Kind::PermissionDenied || failure.kind() == Failure::Kind::PathNotFound;
}

// What one listing of a folder read.
struct Listing
{
    QList<fs::SubFolder> subFolders;
    fs::FolderNames kept;
};

// A folder's listing, with its other entries kept when `keep` says so.
Listing readListing(const QString& path, bool keep)
{
    Listing listing;
    listing.subFolders = fs::subFoldersWithLookups(path, keep ? &listing.kept : nullptr);
    return listing;
}

// The expandable test on a folder entry whose lookup was made.
bool expandable(const FolderEntry& entry)
{
    return IsExpandableFolder(*entry.info) && !leadsBack(*entry.info, entry.ancestors);
}

class Gatherer
{
public:
    using LeftOut = std::function<void(const QString& folder, const Failure& why)>;

    Gatherer(Dialogs& dialogs, bool keep, const LeftOut& leftOut)
        : m_dialogs(dialogs), m_keep(keep), m_leftOut(leftOut)
    {
    }

    void gather(FolderEntries& folders, bool recurse);

private:
    bool isDirectory(const FolderEntry& entry) const;
    bool isExpandable(FolderEntry& entry);
    bool mayFollowLink(const FolderEntry& entry) const;
    bool takeLink(FolderEntry& entry);
    std::size_t expand(FolderEntries& folders, std::size_t at, FolderEntries& found);
    QList<fs::SubFolder> list(FolderEntries& folders, std::size_t at);
    std::size_t nextToExpand(const FolderEntries& folders, std::size_t at) const;
    void readAhead(const FolderEntries& folders, std::size_t at);

    Dialogs& m_dialogs;
    bool m_keep;
    const LeftOut& m_leftOut;
    // The folders (device, inode) followed through a link so far.
    std::set<std::pair<quint64, quint64>> m_followedLinks;
    YieldPoint m_yield;
    // The folders the pass expands next, read ahead.
    fs::ReadAhead<Listing> m_ahead;
};

bool Gatherer::isDirectory(const FolderEntry& entry) const
{
    return entry.info.has_value() || fs::isDirectory(entry.path);
}

// Looks the folder up once; throws Failure the first time the lookup fails.
bool Gatherer::isExpandable(FolderEntry& entry)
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
    return expandable(entry) && takeLink(entry);
}

// A folder is followed through one link only: the first that reaches it in the order of the scan.
// Links that never lead back to a folder they lie beneath can still form a web (sibling folders that
// link to one another, as /sys does), and following every path through it would take without end.
bool Gatherer::mayFollowLink(const FolderEntry& entry) const
{
    return !entry.viaLink || entry.linkTaken ||
           !m_followedLinks.count({entry.info->device, entry.info->inode});
}

// Takes the link an entry is, when it may be followed (mayFollowLink).
bool Gatherer::takeLink(FolderEntry& entry)
{
    if (!mayFollowLink(entry))
        return false;
    if (entry.viaLink && !entry.linkTaken) {
        m_followedLinks.insert({entry.info->device, entry.info->inode});
        entry.linkTaken = true;
    }
    return true;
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
        subFolders = list(folders, at);
    } catch (const Failure& failure) {
        if (isListingGone(failure)) {
            // The folder cannot be listed for lack of permission, or is gone: the first entry of
            // that text leaves the list (the folder itself, or an earlier one of the same path), so
            // the entry that followed it now stands at its position.
            for (std::size_t i = 0; i <= at; ++i) {
                if (folders[i].path == folder) {
                    folders.erase(folders.begin() + std::ptrdiff_t(i));
                    if (m_leftOut)
                        m_leftOut(fs::withoutTrailingSeparators(folder), failure);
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
            found.push_back(
                {folder + sub.name + u'/', self, std::move(sub.info), false, {}, sub.isLink, false});
    }
    return at + 1;
}

// The listing of folders[at] (what the listing kept goes to the entry): read ahead while the
// folders before it were handled, or now.
QList<fs::SubFolder> Gatherer::list(FolderEntries& folders, std::size_t at)
{
    FolderEntry& entry = folders[at];
    std::optional<Listing> listing = m_ahead.take(entry.path);
    readAhead(folders, at);
    if (!listing)
        listing = readListing(entry.path, m_keep);
    entry.read = std::move(listing->kept);
    return std::move(listing->subFolders);
}

// The position of the entry after folders[at] that the pass will expand next, as far as the lookups
// made so far tell: one that passes the directory, length and expandable tests. folders.size() when
// there is none, or the next entry without a lookup comes first (its turn looks it up).
std::size_t Gatherer::nextToExpand(const FolderEntries& folders, std::size_t at) const
{
    for (std::size_t next = at + 1; next < folders.size(); ++next) {
        const FolderEntry& entry = folders[next];
        if (!entry.info || entry.lookupFailed)
            break;
        if (expandable(entry) && isShortEnough(entry.path) && mayFollowLink(entry))
            return next;
    }
    return folders.size();
}

// Fills the window of readings ahead with the folders the pass will expand after folders[at].
void Gatherer::readAhead(const FolderEntries& folders, std::size_t at)
{
    for (std::size_t next = nextToExpand(folders, at); next < folders.size() && !m_ahead.isFull();
         next = nextToExpand(folders, next)) {
        const QString& path = folders[next].path;
        if (m_ahead.contains(path))
            continue;
        if (!m_ahead.add(path, [path, keep = m_keep] { return readListing(path, keep); }))
            return;
    }
}

} // namespace

void gatherSubfolders(QStringList& folders, bool recurse, Dialogs& dialogs, ListedFolders* listed,
                      const std::function<void(const QString& folder, const Failure& why)>& leftOut)
{
    FolderEntries entries;
    entries.reserve(std::size_t(folders.size()));
    for (const QString& path : folders)
        entries.push_back({path, nullptr, std::nullopt, false, {}});
    Gatherer(dialogs, listed != nullptr, leftOut).gather(entries, recurse);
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

bool hasUnsafeChars(const QString& name)
{
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        if (code < 32 || (code >= 127 && code <= 159) || code == u'?' || code == QChar::ReplacementCharacter)
            return true;
    }
    return false;
}

QStringList listFilesInFolder(const QString& folder, const QString& pattern)
{
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base.append(QLatin1Char('/'));
    QStringList result;
    for (const QString& name : fs::findFiles(base, pattern, fs::kHiddenAndSystem))
        if (fs::isExistingFile(base + name))
            result.append(name);
    return result;
}

struct ListedFolders::ReadingAhead
{
    fs::ReadAhead<QList<fs::ScannedFile>> files;
    qsizetype lastAdded = -1; // the position of the last folder added to the window
};

namespace {

QString readingKey(qsizetype index, const QString& folder, const QString& pattern)
{
    return QString::number(index) + QChar(0) + folder + QChar(0) + pattern;
}

// The per-file filter over the files `scan` gives for the folder (see scanFolderFiles).
template <class Scan>
void filterFolderFiles(const std::function<void(const QString& path)>& found, const QString& folder,
                       const std::function<void(std::exception_ptr)>& fileFailed, Scan&& scan)
{
    QList<fs::ScannedFile> files;
    try {
        files = std::forward<Scan>(scan)();
    } catch (const Failure& failure) {
        // Like the directory search: a folder that does not exist (or is not a folder) has no files.
        if (failure.kind() != Failure::Kind::PathNotFound)
            throw;
    }
    // The names hold no separator, so collapsing the folder part alone gives the same paths.
    const QString prefix = fs::collapseSeparators(folder + u'/');
    // The files were read relative to the folder; by its full path, a file whose path the system
    // cannot take (PATH_MAX bytes or more, with its NUL) does not open.
    const qsizetype folderBytes = fs::encodePath(folder).size() + 1;
    const auto fitsThePathLimit = [&](const QString& name) {
        return folderBytes + 3 * name.size() < fs::kPathMax ||
               folderBytes + fs::encodePath(name).size() < fs::kPathMax;
    };
    for (const fs::ScannedFile& file : files) {
        try {
            if (!file.isExistingFile || file.name.startsWith(u'~') || !fitsThePathLimit(file.name))
                continue;
            if (file.isHiddenArchive)
                continue;
            found(prefix + file.name);
        } catch (...) {
            fileFailed(std::current_exception());
        }
    }
}

} // namespace

ListedFolders::ListedFolders() : m_ahead(std::make_unique<ReadingAhead>()) {}

ListedFolders::~ListedFolders()
{
    m_ahead.reset(); // before what it may be reading
}

void ListedFolders::append(const QString& folderEntry, fs::FolderNames read)
{
    m_entries.append(folderEntry);
    m_read.push_back(std::move(read));
}

const fs::FolderNames* ListedFolders::at(qsizetype index, const QString& folderEntry) const
{
    if (index < 0 || index >= m_entries.size() || m_entries[index] != folderEntry)
        return nullptr;
    return &m_read[std::size_t(index)];
}

QList<fs::ScannedFile> ListedFolders::scanFiles(qsizetype index, const QString& folderEntry,
                                                const QString& pattern)
{
    const QString folder = folderEntry.chopped(1);
    const fs::FolderNames* earlier = at(index, folderEntry);
    if (!earlier)
        return fs::scanFiles(folder, pattern, nullptr);
    ReadingAhead& ahead = *m_ahead;
    std::optional<QList<fs::ScannedFile>> files = ahead.files.take(readingKey(index, folder, pattern));
    if (!files || ahead.lastAdded < index)
        ahead.lastAdded = index; // nothing of what lies ahead may be in the window any more
    // The caller lists the folders in the order of the list.
    while (ahead.lastAdded + 1 < m_entries.size() && !ahead.files.isFull()) {
        const qsizetype next = ahead.lastAdded + 1;
        const QString nextFolder = m_entries[next].chopped(1);
        const fs::FolderNames* nextRead = &m_read[std::size_t(next)];
        if (!ahead.files.add(readingKey(next, nextFolder, pattern), [nextFolder, pattern, nextRead] {
                return fs::scanFiles(nextFolder, pattern, nextRead);
            }))
            break;
        ahead.lastAdded = next;
    }
    return files ? std::move(*files) : fs::scanFiles(folder, pattern, earlier);
}

void scanFolderFiles(const std::function<void(const QString& path)>& found, ListedFolders& listed,
                     qsizetype index, const QString& folderEntry, const QString& pattern,
                     const std::function<void(std::exception_ptr)>& fileFailed)
{
    filterFolderFiles(found, folderEntry.chopped(1), fileFailed,
                      [&] { return listed.scanFiles(index, folderEntry, pattern); });
}

void scanFolderFiles(const std::function<void(const QString& path)>& found, const QString& folder,
                     const QString& pattern, const std::function<void(std::exception_ptr)>& fileFailed,
                     const fs::FolderNames* earlier)
{
    filterFolderFiles(found, folder, fileFailed, [&] { return fs::scanFiles(folder, pattern, earlier); });
}

} // namespace quorvane
