#include "folderscan/AddFolder.h"

#include "platform/FileSystem.h"

namespace quorvane {

QStringList GetFilesInFolder(const QString& folder, const QString& pattern)
{
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base.append(QLatin1Char('/'));
    QStringList result;
    for (const QString& name : fs::findFiles(base, pattern, fs::kHiddenAndSystem))
        if (IsExistingFile(base + name))
            result.append(name);
    return result;
}

bool IsExistingFile(const QString& path)
{
    return fs::isExistingFile(path);
}

bool IsDirectory(const QString& path)
{
    return fs::isDirectory(path);
}

} // namespace quorvane
