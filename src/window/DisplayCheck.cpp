#include "window/DisplayCheck.h"

#include <cstdlib>
#include <cstring>

namespace quorvane {

namespace {

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

bool displayNamed(int argc, const char* const* argv)
{
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM"))
        return true;
    // Qt takes its options with one dash or two; -display names the X display for Qt.
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-platform", "--platform", "-display", "--display"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

QString noDisplayMessage()
{
    return QStringLiteral(
        "quorvane: no display could be opened (neither DISPLAY nor WAYLAND_DISPLAY is set); "
        "without a window, use the command line: quorvane --output FILE PATH... "
        "(see quorvane --help)\n");
}

} // namespace quorvane
