#pragma once

#include <QCursor>
#include <QString>

namespace quorvane {

// Loads a Windows cursor (.cur) or icon (.ico) file as a pointer picture. A cursor keeps the hotspot
// stored in the file; an icon points with its top-left corner. Throws Failure when the file cannot be read
// or holds no picture.
QCursor loadCursorFile(const QString& path);

} // namespace quorvane
