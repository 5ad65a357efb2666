#pragma once

#include <QString>

namespace quorvane {

// The folder that holds the program file (found through the executable's real path, so a link on
// the PATH still finds the files beside the program), without a trailing separator.
QString programFolder();

} // namespace quorvane
