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
        gatherSubfolders(folders, true, dialogs, &listed);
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
        const QString folder = folders[i].chopped(1);
        try {
            scanFolderFiles(handlers.found, folder, pattern, fileFailed, listed.at(i, folders[i]));
        } catch (...) {
            if (!handlers.folderFailed)
                throw;
            handlers.folderFailed(folder, std::current_exception());
        }
    }
}

} // namespace quorvane
