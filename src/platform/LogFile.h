#pragma once

#include <QString>

namespace quorvane::logfile {

// The program's own log: what went wrong, in the words of the component that failed, for the
// cases where the user is shown plainer words. One file, appended to, kept small: when it grows past
// its limit it becomes "<name>.1" (replacing the one before) and a new file starts.

// The log file: by default "quorvane.log" in the user's cache folder
// (~/.cache/Tavistrel/Quorvane/quorvane.log).
QString path();
// Points the log at another file (tests put it in a temporary folder). Empty: back to the default.
void setPath(const QString& file);
// The path as the user is told it: the home folder written as "~".
QString shownPath();
// Appends one entry, stamped with the local date and time. Never throws; a log that cannot be
// written is left alone.
void append(const QString& text);

// The size past which the file is set aside.
inline constexpr qint64 kLimitBytes = 256 * 1024;

} // namespace quorvane::logfile
