#include "window/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace quorvane {

QString programFolder()
{
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    if (executable.isEmpty())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(executable).absolutePath();
}

} // namespace quorvane
