#pragma once

#include "platform/DosAttributes.h"

#include <QString>
#include <sys/stat.h>

namespace quorvane::fs {

// The attribute value of a file or folder (read-only 1, hidden 2, system 4, directory 16, archive
// 32, reparse point 1024), as a whole number:
// - When the file system keeps the entry's Windows attributes (see DosAttributes.h), those, with the
//   directory flag made to agree with what the entry is and the reparse-point flag added for a
//   symbolic link.
// - Otherwise derived: 16 for a folder and 32 for anything else, plus 2 when the name begins with
//   ".", plus 1 when the owner may not write, plus 1024 for a symbolic link. A symbolic link is
//   read from the link itself (its own name and mode), and counts as a folder when it leads to one,
//   like a junction: a link to a folder is 1040, a link to a file (or to nothing) 1056. System (4)
//   is never derived.
// Trailing separators are ignored, so "dir/" and "dir" give the same value (a link stays a link).
// Throws Failure (the system's description; PermissionDenied / PathNotFound where they apply) when
// the path cannot be read. An empty path, or one holding a NUL character, is a path not found.
int attributes(const QString& path);

// The same without throwing: false (and *out untouched) when the path cannot be read.
bool tryAttributes(const QString& path, int* out);

// The attribute value of the entry `at` names, whose own status (not following a link) is `own`:
// what attributes() gives for it, once the caller knows whether it is a folder (following a link)
// and whether its name begins with "." (`hiddenName`). The stored attributes are read as
// storedDosAttributesAt reads them, `uncertain` included.
int attributesAt(const EntryAt& at, bool hiddenName, const struct stat& own, bool isFolder, bool* uncertain);

} // namespace quorvane::fs
