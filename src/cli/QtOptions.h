#pragma once

#include <QStringList>

namespace quorvane::cli {

// The arguments (those after the program's name) without the options Qt's window system takes for
// itself (-style Fusion, -platform offscreen, -reverse, -qwindowgeometry 300x200+0+0, -name x, ...,
// each with one dash or two and with its value where it takes one). What is left is the command
// line's; nothing left means the window starts and Qt takes its options. A value of one of the
// command line's own options, and everything from a "--" on, is the command line's, whatever it looks
// like.
QStringList withoutQtOptions(const QStringList& arguments);

} // namespace quorvane::cli
