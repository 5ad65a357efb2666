#pragma once

// Plain forms of what the scan reads in its fast ways, for the tests to compare against: each one
// reads a folder the simple way (readdir) and asks the per-path routines about every entry.

#include <QList>
#include <QString>
#include <QStringList>

namespace quorvane {
class FileList;
}

namespace quorvane::test {

// The names of the folder's immediate sub-folders: entries that are folders, or symbolic links that
// lead to folders, without "." and "..", in NTFS order. Throws Failure when the folder cannot be
// listed (PermissionDenied, PathNotFound, or Other, with the system's description), also part-way
// through. Names that are not valid UTF-8 come back with U+FFFD in place of each faulty sequence.
QStringList subFolderNames(const QString& folder);

// A file the wildcard search found, with the open test and the attribute value read for it.
struct FileEntry
{
    QString name;
    bool isExistingFile = false; // the open test's result for the folder + name
    int attributes = -1;         // the attribute value; -1 when the entry vanished since it was listed
};

// The names fs::findFiles gives (same names, same order, same failures), each with the open test and
// the attribute value of its whole path. A name that is not valid UTF-8 is listed with
// isExistingFile false, as the open test would give.
QList<FileEntry> findFileEntries(const QString& folder, const QString& pattern, int attributeMask);

// The per-file filter for one name: appends folder + "/" + name, with doubled separators collapsed,
// to the list, unless the name begins with "~", the path fails the open test, or its attribute value
// is exactly 34 (hidden + archive). `folder` has no trailing separator, except the root "/". A
// failure to read the attributes throws Failure.
void addScannedFile(FileList& list, const QString& folder, const QString& name);

} // namespace quorvane::test
