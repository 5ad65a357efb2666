#pragma once

#include "platform/DosAttributes.h"
#include "platform/EntryAttributes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorvane::fs {

// The platform's length limits: a path of a folder is expanded only while it is shorter than
// kPathMax bytes (the terminating NUL counts, as the system counts it); a name cannot be longer than
// kNameMax bytes.
inline constexpr int kPathMax = 4096;
inline constexpr int kNameMax = 255;

// The attribute mask that admits hidden and system files in a directory search.
inline constexpr int kHiddenAndSystem = attr::Hidden | attr::System;

// True for the root folder: "/" and any path made only of separators ("//").
bool isRootPath(const QString& path);

// What a folder lookup reports. The device and inode identify the folder itself (symbolic links
// followed), so that a scan can tell when a link leads back to a folder it is already inside.
struct FolderInfo
{
    int attributes = 0;
    bool isRoot = false;
    quint64 device = 0;
    quint64 inode = 0;
};

// Looks up a folder. Throws Failure when the path does not exist or cannot be read, and a
// PathNotFound failure when it names something that is not a folder.
FolderInfo folderInfo(const QString& path);

// The wildcard directory search: the names of the folder's entries that are not folders (a symbolic
// link that leads to a folder is a folder; any other link is listed) and whose names match the
// pattern by wildcardMatch, in NTFS order. Hidden (2) and system (4) files are listed only when
// attributeMask admits them; with kHiddenAndSystem every entry that is not a folder is. The folder
// may be given with or without a trailing separator.
//
// A folder that does not exist (or is not a folder) gives an empty list, as the search finds
// nothing there; any other failure to list it (permission denied, an I/O error) throws Failure.
// Names that are not valid UTF-8 come back as subFoldersWithLookups describes.
QStringList findFiles(const QString& folder, const QString& pattern, int attributeMask);

// What the folder scan asks of a file of a folder: the open test, and whether its attribute value is
// exactly hidden + archive (34), the one value the scan's file filter leaves out.
struct ScannedFile
{
    QString name;
    bool isExistingFile = false;  // the open test's result for the folder + name
    bool isHiddenArchive = false; // its attribute value is exactly 34
};

// A sub-folder of a folder, with its folder lookup when it could be made while the folder was listed.
struct SubFolder
{
    QString name;
    // What folderInfo(folder + name) gives, read relative to the listed folder; nothing when the whole
    // path would be too long for the system (PATH_MAX bytes or more), or the lookup failed: the caller
    // then asks by the path, and gets that path's answer.
    std::optional<FolderInfo> info;
    // The entry is a symbolic link that leads to the folder.
    bool isLink = false;
};

// The entries of a folder, other than plain folders, as one reading found them, for a later scanFiles
// of the same folder; with the folder's identity and times from just before that reading.
struct FolderNames
{
    bool kept = false; // false: nothing was kept (see subFoldersWithLookups)
    quint64 device = 0;
    quint64 inode = 0;
    qint64 changed = 0;  // status-change time, nanoseconds since the epoch
    qint64 modified = 0; // modification time
    QByteArray names;    // each entry's name, followed by a NUL
    struct Entry
    {
        qsizetype at;       // where its name begins in `names`
        unsigned char type; // the type the listing told (DT_*)
    };
    std::vector<Entry> entries;
};

// The folder's immediate sub-folders: entries that are folders, or symbolic links that lead to
// folders (a link counts like a junction), without "." and "..", in NTFS order (ntfsNameLess), each
// with its folder lookup made alongside: one system call or two per sub-folder instead of the five
// that folderInfo makes on the whole path. Throws Failure when the folder cannot be listed
// (PermissionDenied, PathNotFound, or Other, with the system's description), also part-way through.
//
// A name whose bytes are not valid UTF-8 comes back with each stray byte escaped (decodePath), so
// that its text names the entry again.
//
// With `keep`, the folder's other entries are kept there for scanFiles, when a later change of the
// folder will show in its times: both times were at least two seconds old when it was read (so that
// no later change can fall on the same tick of the file system's clock), and it lies on a local disk
// file system that sets them whenever an entry is added, removed or renamed (ext2/3/4, XFS, Btrfs,
// F2FS). Otherwise keep->kept is false.
QList<SubFolder> subFoldersWithLookups(const QString& folder, FolderNames* keep = nullptr);

// The wildcard search of findFiles(folder, pattern, kHiddenAndSystem) in the form the folder scan
// asks for: the same names in the same order, each with what the open test (isExistingFile) and the
// attribute value (attributes) would give on its whole path, read relative to the folder.
//
// Where the listing tells that an entry is a regular file, the file is not looked up: its open test
// passes, and its attribute value can only be 34 when the file system keeps that value for it (a
// derived value is 34 only for a name that begins with "."), so one read of its stored attributes
// answers. Names that begin with ".", symbolic links, entries of unknown type and entries that may
// be mount points (by name, see MountNames) are looked up in full.
//
// A folder that does not exist (or is not a folder) throws a PathNotFound failure; any other failure
// to open or read it throws Failure.
//
// With `earlier` (kept by subFoldersWithLookups for the same folder), the entries are taken from
// there when the folder opened now is the one read then and neither of its times changed since, so
// that a reading now would find the same entries; otherwise the folder is read again. Either way the
// folder is opened, and every entry's tests are made, now.
QList<ScannedFile> scanFiles(const QString& folder, const QString& pattern,
                             const FolderNames* earlier = nullptr);

// The open test: true only for a path that names a regular file, following symbolic links. Like an
// open for attribute access only, it needs no read permission on the file itself (the folders on
// the way must be searchable). Folders, FIFOs, sockets, devices, dangling links, missing and empty
// paths give false. Nothing is opened, so a FIFO cannot block. Never throws.
bool isExistingFile(const QString& path);

// True when the path's attributes hold the directory flag (16): the path names a folder, or a symbolic
// link that leads to one (trailing separators ignored); false on any failure. Never throws.
bool isDirectory(const QString& path);

// True when a last-modified date can be read for the path (it exists, following symbolic links);
// false for empty, invalid or missing paths. Never throws.
bool fileExists(const QString& path);

} // namespace quorvane::fs
