#include "filelist/DropCommands.h"

#include "commands/CommandContext.h"
#include "filelist/PendingItems.h"
#include "folderscan/TreeScan.h"
#include "platform/FileSystem.h"
#include "platform/NativePath.h"

#include <QMimeData>
#include <QUrl>
#include <algorithm>

namespace quorvane {

namespace {

// The dropped paths, in the order the drag source listed them; empty when the data carries anything
// but local files.
QStringList droppedPaths(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    QStringList paths;
    paths.reserve(urls.size());
    for (const QUrl& url : urls) {
        // A file URL that names another machine is no local file.
        const QString host = url.host();
        if (!url.isLocalFile() || !(host.isEmpty() || host == u"localhost"))
            return {};
        // By the bytes the URL spells out: a name that is not UTF-8 still names its file.
        const QString path =
            fs::decodePath(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
        if (path.isEmpty())
            return {};
        paths.append(path);
    }
    return paths;
}

} // namespace

bool onListDragOver(const QMimeData* data)
{
    return !droppedPaths(data).isEmpty();
}

void onListDrop(CommandContext& context, const QMimeData* data)
{
    PendingItems items(context.list);
    for (const QString& path : droppedPaths(data)) {
        if (!fs::isDirectory(path)) {
            // A file, or a path that names nothing (any more): listed exactly as dropped.
            items.add(path);
            continue;
        }
        // Gathering lets window events run: what was dropped before this folder is listed first.
        items.flush();
        // A folder that cannot be listed now (it changed since it was gathered), or a file whose tests
        // fail, is passed over; the rest of the drop goes on.
        TreeScanHandlers handlers;
        handlers.found = [&](const QString& file) { items.add(file); };
        handlers.folderFailed = [](const QString&, std::exception_ptr) {};
        scanFolderTree(path, QStringLiteral("*.*"), context.dialogs, handlers);
    }
}

} // namespace quorvane
