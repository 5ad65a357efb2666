/*
 * Answers the existence test by handing the path to the platform file-system layer.
 */
#include "app/FileExists.h"

#include "platform/FileSystem.h"

namespace quorvane {

bool FileExists(const QString& path)
{
    return fs::fileExists(path);
}

} // namespace quorvane
