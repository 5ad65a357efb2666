/*
 * Reads a small Windows icon or cursor file, checks its 6-byte directory header itself, decodes
 * the picture through Qt's "ico" image reader and wraps it in a QCursor. For a cursor file, the
 * hotspot comes from the first directory entry.
 */
#include "platform/CursorFile.h"

#include "platform/Failure.h"
#include "platform/SmallFile.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

namespace quorvane {

namespace {
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

Failure invalidPicture(const QString& path)
{
    return Failure(QStringLiteral("Invalid picture: %1").arg(path));
}
} // namespace

QCursor loadCursorFile(const QString& path)
{
    const QByteArray bytes = readSmallFile(path, kMaxFileSize);
    // ICONDIR: reserved 0, type (1 icon, 2 cursor), count; then 16-byte entries.
    if (bytes.size() < 6 + 16)
        throw invalidPicture(path);
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const quint16 reserved = qFromLittleEndian<quint16>(data);
    const quint16 type = qFromLittleEndian<quint16>(data + 2);
    const quint16 count = qFromLittleEndian<quint16>(data + 4);
    if (reserved != 0 || (type != 1 && type != 2) || count == 0)
        throw invalidPicture(path);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    const QImage image = reader.read();
    if (image.isNull())
        throw invalidPicture(path);

    int hotX = 0;
    int hotY = 0;
    if (type == 2) {
        // The first 16-byte entry starts at byte 6, and in a cursor file its fields at offsets 4
        // and 6 hold the hotspot's x and y.
        hotX = qFromLittleEndian<quint16>(data + 6 + 4);
        hotY = qFromLittleEndian<quint16>(data + 6 + 6);
        // Kept inside the picture: a stored x of 40 on a 32-pixel-wide image becomes 31.
        hotX = qBound(0, hotX, image.width() - 1);
        hotY = qBound(0, hotY, image.height() - 1);
    }
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

} // namespace quorvane
