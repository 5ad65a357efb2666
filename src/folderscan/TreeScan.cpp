#include "folderscan/TreeScan.h"

#include "folderscan/AddFolder.h"

#include <QStringList>

namespace quorvane {

void scanFolderTree(const QString& root, const QString& pattern, Dialogs& dialogs,
                    const TreeScanHandlers& handlers)
{
    QStringList folders{root + u'/'};
    ListedFolders listed;
    try {
        gatherSubfolders(folders, true, dialogs, &listed, handlers.folderLeftOut);
    } catch (...) {
        if (!handlers.gatherFailed)
            throw;
        handlers.gatherFailed(std::current_exception());
    }
    const auto fileFailed = [&](std::exception_ptr failure) {
        if (handlers.fileFailed)
            handlers.fileFailed(failure);
    };
    for (qsizetype i = 0; i < folders.size(); ++i) {
        try {
            scanFolderFiles(handlers.found, listed, i, folders[i], pattern, fileFailed);
        } catch (...) {
            if (!handlers.folderFailed)
                throw;
            handlers.folderFailed(folders[i].chopped(1), std::current_exception());
        }
    }
}

} // namespace quorvane
