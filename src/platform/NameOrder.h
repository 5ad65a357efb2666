#pragma once

#include <QStringView>

namespace quorvane::fs {

// The order in which NTFS lists the names of a folder: by the upper-cased name, compared unit by
// unit as numbers (so "_x" sorts after "Z" and before "a", and "B" after "a"). Every listing of names
// the file-system layer returns is sorted with this one comparator.
//
// NTFS cannot hold two names that differ only in letter case; Linux can. Such names are ordered by
// their exact text, so the order stays total and the same on every run.
bool ntfsNameLess(QStringView a, QStringView b);

} // namespace quorvane::fs
