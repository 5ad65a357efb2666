#pragma once

#include <QByteArray>
#include <QString>

namespace quorvane::fs {

// The bytes a path names on disk (UTF-8). A path that is empty or holds a NUL character names
// nothing: it cannot be handed to the system without being cut short at the NUL, so it gives false
// and the caller treats it as an invalid path.
bool toNativePath(const QString& path, QByteArray* native);

// The path without its trailing separators ("a/b/" -> "a/b"); a path made only of separators
// becomes "/". The system follows a symbolic link named with a trailing separator, so an entry's
// own attributes are read through this form.
QString withoutTrailingSeparators(const QString& path);

// The last name of the path ("a/b/c" -> "c", "a/b/" -> "b", "/" -> "").
QString lastName(const QString& path);

// The path normaliser: every pair of separators becomes one, in one left-to-right pass over
// non-overlapping pairs ("a//b" -> "a/b", "a///b" -> "a//b", "//x" -> "/x").
QString collapseSeparators(const QString& path);

} // namespace quorvane::fs
