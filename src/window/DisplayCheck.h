#pragma once

#include <QString>

namespace quorvane {

// False when the window could not be shown at all: no display is named (neither DISPLAY nor
// WAYLAND_DISPLAY is set, nor Qt's -display option) and no window platform is chosen
// (QT_QPA_PLATFORM or Qt's -platform option); otherwise Qt answers for itself. Asked before the
// application object is made, which would otherwise end the program with an abort.
bool displayNamed(int argc, const char* const* argv);

// The one line said when no display is named.
QString noDisplayMessage();

} // namespace quorvane
