#pragma once

#include <QStringView>

namespace quorvane::fs {

// Does a file name match a directory-search pattern, by the Windows rules: letter case is ignored,
// "*" matches any run of characters (none included), "?" exactly one character (a character outside
// the Basic Multilingual Plane counts as one), every other character itself. A pattern that ends in
// ".*" also matches a name without a dot when the part before ".*" matches the whole name, so "*.*"
// matches every name, with or without a dot.
//
// The match runs in at most (pattern length x name length) steps without recursion, so patterns such
// as "*a*a*a*b" stay fast on long names.
bool wildcardMatch(QStringView pattern, QStringView name);

} // namespace quorvane::fs
