#pragma once

#include <QString>
#include <QStringList>

namespace quorvane {

class Dialogs;
class FileList;

// The folder routines: gathering a folder tree, listing one folder's files by pattern, and the
// per-file filter that appends a scanned file to the list.

// The names (without folder) of the folder's files that match the wildcard pattern and pass the open
// test, in the order the directory search gives them; hidden and system files included, folders
// never. The folder may end with a separator or not. An empty or missing folder gives no names; any
// other failure of the search throws Failure.
QStringList GetFilesInFolder(const QString& folder, const QString& pattern);

// The open test: true only for a path that names a regular file (following links). Never fails.
bool IsExistingFile(const QString& path);

// True when the path names a folder. Never fails.
bool IsDirectory(const QString& path);

} // namespace quorvane
