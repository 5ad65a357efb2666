#pragma once

#include <QByteArray>
#include <QString>

namespace quorvane {

// The whole content of a small file beside the program (a pointer picture, the skin). Throws Failure
// with the system's description when it cannot be read, and when it is larger than `maxBytes`.
QByteArray readSmallFile(const QString& path, qint64 maxBytes);

} // namespace quorvane
