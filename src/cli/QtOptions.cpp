/*
 * Strips Qt's own window-system options from the argument list, keeping the command line's options
 * and values as they are. Arguments are checked in order. A "--" ends the scan and is kept with
 * everything after it. An option for which takesValue holds keeps its next argument unchecked. A
 * dashed name found in one of the tables is dropped, with its value when it takes one.
 */
#include "cli/QtOptions.h"

#include "cli/CommandLine.h"

#include <QLatin1StringView>
#include <algorithm>
#include <array>

namespace quorvane::cli {

namespace {

// Qt's options for a window program on Linux, as QGuiApplication, QApplication and the X11 plugin
// take them, without the leading dash.
constexpr std::array kQtOptionsWithValue = {
    QLatin1StringView("platform"),
    QLatin1StringView("platformpluginpath"),
    QLatin1StringView("platformtheme"),
    QLatin1StringView("plugin"),
    QLatin1StringView("qwindowgeometry"),
    QLatin1StringView("geometry"),
    QLatin1StringView("qwindowtitle"),
    QLatin1StringView("title"),
    QLatin1StringView("qwindowicon"),
    QLatin1StringView("icon"),
    QLatin1StringView("session"),
    QLatin1StringView("display"),
    QLatin1StringView("name"),
    QLatin1StringView("visual"),
    QLatin1StringView("style"),
    QLatin1StringView("stylesheet"),
};
// Qt options that take no value and are dropped alone.
constexpr std::array kQtOptionsAlone = {
    QLatin1StringView("reverse"), QLatin1StringView("widgetcount"), QLatin1StringView("nograb"),
    QLatin1StringView("dograb"),  QLatin1StringView("sync"),        QLatin1StringView("testability"),
};
// Those Qt also takes as "-option=value".
constexpr std::array kQtOptionsWithJoinedValue = {
    QLatin1StringView("style"),
    QLatin1StringView("stylesheet"),
    QLatin1StringView("qmljsdebugger"),
};

// Exact, case-sensitive match of a name, already stripped of its dashes, against one table.
template <std::size_t N> bool among(const std::array<QLatin1StringView, N>& names, QStringView name)
{
    return std::any_of(names.begin(), names.end(), [name](QLatin1StringView n) { return n == name; });
}

} // namespace

QStringList withoutQtOptions(const QStringList& arguments)
{
    QStringList left;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            left.append(arguments.mid(i));
            break;
        }
        // The following argument is copied as it stands, so a value such as "-reverse" stays the
        // command line's.
        if (takesValue(argument)) {
            left.append(argument);
            if (i + 1 < arguments.size())
                left.append(arguments[++i]);
            continue;
        }
        QStringView name(argument);
        if (name.startsWith(QLatin1String("--")))
            name = name.mid(2);
        else if (name.startsWith(u'-'))
            name = name.mid(1);
        else {
            left.append(argument);
            continue;
        }
        const qsizetype equals = name.indexOf(u'=');
        // Only these names are split at the sign, so "-style=Fusion" is dropped, while
        // "-platform=x" is matched whole below and kept. equals > 0 keeps "-=x" out.
        if (equals > 0 && among(kQtOptionsWithJoinedValue, name.left(equals)))
            continue;
        if (among(kQtOptionsAlone, name))
            continue;
        // A valued Qt option given last has no value to take and is kept; for example, {"-style"}
        // comes back unchanged.
        if (among(kQtOptionsWithValue, name) && i + 1 < arguments.size()) {
            ++i;
            continue;
        }
        left.append(argument);
    }
    return left;
}

} // namespace quorvane::cli
