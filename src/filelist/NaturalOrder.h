#pragma once

#include <QStringList>
#include <QStringView>

namespace quorvane {

// The order of "Sort by Name" and of the command line's --sort natural: texts compared character by
// character the way folder listings are (each character upper-cased on its own), except that
//  - a run of the digits 0-9 is compared with a run in the other text as the number it writes, of
//    any length ("file2" before "file10", "007" the same number as "7");
//  - "/" comes before every other character, so a folder's own files come before those of a
//    sibling whose name continues the folder's ("a/x" before "a b/x" and "a-b/x").
// Texts that are equal by these rules are told apart by the first run of equal value written with
// fewer leading zeros, then by their exact text: the order is total and the same on every run.
bool naturalLess(QStringView a, QStringView b);

// Sorts by naturalLess; texts that are exactly equal keep their order.
void sortNaturally(QStringList& texts);

} // namespace quorvane
