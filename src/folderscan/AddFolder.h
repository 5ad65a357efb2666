#pragma once

#include "platform/FileSystem.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <exception>
#include <functional>
#include <memory>

namespace quorvane {

class Dialogs;
class Failure;

// The folder routines: gathering a folder tree, listing one folder's files by pattern, and the
// per-file filter that appends a scanned file to the list.

// What a gathering read of each folder it listed, by the folder's position in the gathered list, so
// that listing the folders' files need not read them again while they stay unchanged (see
// fs::scanFiles). Filled by gatherSubfolders.
//
// When the folders' files are then listed through it in the order of the list (scanFiles), the
// next folders' files are read on a second thread while the caller works on one folder's (see
// fs::ReadAhead): the same files, the same failures, at the same points.
class ListedFolders
{
public:
    ListedFolders();
    ~ListedFolders();
    ListedFolders(const ListedFolders&) = delete;
    ListedFolders& operator=(const ListedFolders&) = delete;

    // The next entry of the gathered list, with what was read of it.
    void append(const QString& folderEntry, fs::FolderNames read);
    // What was read of the folder entry at that position of the gathered list (its `kept` tells
    // whether it may serve); null when the entry there is another.
    const fs::FolderNames* at(qsizetype index, const QString& folderEntry) const;
    // What fs::scanFiles gives for the folder of the entry at that position (the entry without its
    // trailing separator), with what was read of it (at()); the entries after it are read ahead.
    QList<fs::ScannedFile> scanFiles(qsizetype index, const QString& folderEntry, const QString& pattern);

private:
    struct ReadingAhead;

    QStringList m_entries;
    std::deque<fs::FolderNames> m_read;
    std::unique_ptr<ReadingAhead> m_ahead;
};

// Extends `folders` (each entry a folder path ending with "/") with every qualifying folder beneath
// its entries, breadth-first: all folders one level below, then two levels below, and so on; the
// sub-folders of an earlier folder before those of a later one, each folder's own in the order the
// file system lists them. With `recurse` false only the immediate sub-folders are gathered.
//
// A folder qualifies when it is expandable (IsExpandableFolder), its name passes the name filter
// (not "." or "..", no "?" and no hasUnsafeChars) and it does not lead back to a folder it lies
// beneath (a symbolic link or mount that leads to one of its own ancestors would make the scan
// endless: such a folder is left out). Folders reached through other links are scanned like any
// other, each through the first link that reaches it only: a folder that a later link leads to is
// left out like one that leads back (links that lead sideways can form a web, every path through
// which differs). A folder whose path is PATH_MAX bytes or longer is not expanded.
//
// A folder that cannot be listed for lack of permission, or that no longer exists, is removed from
// the list that held it: from `folders` itself at the top (so the list can end up empty), so that it
// never reaches the result below. A folder whose listing fails otherwise stays. Neither is reported.
// Any other failure shows the error report (location "GetSubDirectories2016") and the gathering goes
// on. Lets pending window events run while it works (YieldPoint).
//
// With `listed`, what was read of every folder listed is kept there, by position in the result.
// `leftOut`, when given, is told of each folder removed for lack of permission or because it is gone
// (its path without the trailing separator, and why).
void gatherSubfolders(QStringList& folders, bool recurse, Dialogs& dialogs, ListedFolders* listed = nullptr,
                      const std::function<void(const QString& folder, const Failure& why)>& leftOut = {});

// The expandable test on a folder's lookup: a root folder always is; any other folder unless its
// attribute value is exactly 22 (hidden + system folder) or 1046 (the same as a junction).
bool IsExpandableFolder(const fs::FolderInfo& info);

// The folder-name filter: true when the name holds a character below 32, from 127 to 159 (the
// control characters), a "?", or U+FFFD (the mark of a character that could not be carried). A name
// whose bytes are not valid UTF-8 is carried byte for byte (fs::decodePath) and passes. False for
// the empty name.
bool hasUnsafeChars(const QString& name);

// The names (without folder) of the folder's files that match the wildcard pattern and pass the open
// test, in the order the directory search gives them; hidden and system files included, folders
// never. The folder may end with a separator or not. An empty or missing folder gives no names; any
// other failure of the search throws Failure.
QStringList listFilesInFolder(const QString& folder, const QString& pattern);

// The per-file filter over the folder's files that match the pattern, each path handed to `found`: for every
// name listFilesInFolder(folder, pattern) gives, in its order, folder + "/" + name with doubled separators
// collapsed, unless the name begins with "~", the path fails the open test, or its attribute value
// is exactly 34 (hidden + archive). `folder` has no trailing separator, except the root "/".
//
// The folder is read once, or taken from what a gathering read of it (`earlier`, see ListedFolders)
// when the folder has not changed since (see fs::scanFiles). A failure to list the folder throws
// before anything is added. A failure of one file's tests goes to `fileFailed`, and the pass goes on
// with the next name.
void scanFolderFiles(const std::function<void(const QString& path)>& found, const QString& folder,
                     const QString& pattern, const std::function<void(std::exception_ptr)>& fileFailed,
                     const fs::FolderNames* earlier = nullptr);
// The same for the folder of a gathered entry, its files taken from the listed folders (see
// ListedFolders::scanFiles).
void scanFolderFiles(const std::function<void(const QString& path)>& found, ListedFolders& listed,
                     qsizetype index, const QString& folderEntry, const QString& pattern,
                     const std::function<void(std::exception_ptr)>& fileFailed);

} // namespace quorvane
