#include "folderscan/BrowseForFolder.h"

#include "platform/Dialogs.h"

namespace quorvane {

QString BrowseForFolder(Dialogs& dialogs, const QString& title, const QString& startFolder)
{
    return dialogs.browseForFolder(title, startFolder);
}

} // namespace quorvane
