/*
 * Reads a whole file into memory once its size is within a limit, turning open and read errors
 * into Failure exceptions.
 */
#include "platform/SmallFile.h"

#include "platform/Failure.h"

#include <QFile>

namespace quorvane {

QByteArray readSmallFile(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    // Every open error except a permissions error is reported as PathNotFound.
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(file.errorString(), file.error() == QFileDevice::PermissionsError
                                              ? Failure::Kind::PermissionDenied
                                              : Failure::Kind::PathNotFound);
    // Checked before reading, so a file exactly at maxBytes passes.
    if (file.size() > maxBytes)
        throw Failure(QStringLiteral("The file %1 is too large").arg(path));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(file.errorString());
    return bytes;
}

} // namespace quorvane
