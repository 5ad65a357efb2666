#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace quorvane {

class Dialogs;
class Failure;

// What a tree scan does with what it meets. Every handler is optional except `found`.
struct TreeScanHandlers
{
    // A file that qualifies, as its path: in the order of the gathered folders, and within one folder
    // in the order its listing gives.
    std::function<void(const QString& path)> found;
    // The gathering itself failed (beyond the failures it reports itself, see gatherSubfolders): the
    // scan goes on with the folders gathered until then.
    std::function<void(std::exception_ptr)> gatherFailed;
    // A gathered folder (without trailing separator) could not be listed: none of its files were
    // handed over, and the scan goes on with the next folder.
    std::function<void(const QString& folder, std::exception_ptr)> folderFailed;
    // One file's tests failed: the scan goes on with the folder's next name.
    std::function<void(std::exception_ptr)> fileFailed;
    // A folder beneath the root that the gathering leaves out, unreported, because it cannot be listed
    // for lack of permission or is gone (without trailing separator), and why.
    std::function<void(const QString& folder, const Failure& why)> folderLeftOut;
};

// Every file matching the wildcard `pattern` in `root` and in the folders beneath it: the folders are
// gathered breadth-first (gatherSubfolders, recursing, its own reports shown through `dialogs`), then
// each folder's files go through the per-file filter (scanFolderFiles) and on to `found`. What the
// gathering read of a folder serves its listing while the folder is unchanged, and the next folders
// are read ahead on a second thread. `root` has no trailing separator, except the root "/".
void scanFolderTree(const QString& root, const QString& pattern, Dialogs& dialogs,
                    const TreeScanHandlers& handlers);

} // namespace quorvane
