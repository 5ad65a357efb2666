#pragma once

#include <QByteArray>
#include <QString>

namespace quorvane::fs {

// Names on disk are bytes; the program carries paths as text. A path's bytes that are UTF-8 become
// their characters, and every other byte becomes a lone surrogate that stands for it
// (text::StrayBytes::Escaped), so a name that is not UTF-8 (one written under a Latin-1 locale, say)
// still names its file: the text goes back to exactly the bytes it was read from.
QString decodePath(const char* bytes, qsizetype size);
QString decodePath(const QByteArray& bytes);

// The bytes a path names on disk: UTF-8, with each byte that decodePath escaped given back. A path
// that is empty or holds a NUL character names nothing: it cannot be handed to the system without
// being cut short at the NUL, so it gives false and the caller treats it as an invalid path; so
// does a path with a lone surrogate that stands for no byte.
bool toNativePath(const QString& path, QByteArray* native);

// The bytes of a path for a call that needs some bytes whatever the path (an empty path gives
// empty bytes); a lone surrogate that stands for no byte becomes "?".
QByteArray encodePath(const QString& path);

// The path as it is shown and typed: each escaped byte as its Windows-1252 character, the reading
// text files get for such bytes ("caf\xE9.txt" is shown "café.txt"). Other text is left as it is.
QString readablePath(const QString& path);

// The path made absolute (against the current folder) and cleaned of "." and ".." parts and doubled
// separators, as QDir::cleanPath cleans it; unlike Qt's own absolute paths, escaped bytes stay.
QString absolutePath(const QString& path);

// The folder part of an absolute path ("/a/b" -> "/a", "/a" -> "/").
QString folderOf(const QString& absolute);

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
