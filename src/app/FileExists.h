#pragma once

#include <QString>

namespace quorvane {

// True when a last-modified date can be read for the path; false for a missing, empty, malformed or
// unreachable path. Never fails.
bool FileExists(const QString& path);

} // namespace quorvane
