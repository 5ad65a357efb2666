#pragma once

#include <QStringList>

namespace quorvane::cli {

// True when arguments are left once Qt's own options are taken out (withoutQtOptions): the program
// then runs as a command line, without a window (and without a display).
bool wantsCommandLine(const QStringList& argumentsLeft);

// The arguments after the program's name, as text that gives back their bytes (fs::decodePath): a
// path that is not UTF-8 still names its file.
QStringList commandLineArguments(int argc, const char* const* argv);

// The whole command line: reads the arguments that follow the program's name, answers --help and
// --version on standard output, and otherwise stores the document they ask for, typed by a headless
// office on a profile in the user's cache folder, reporting on standard error. Returns the exit
// status. Interrupting it (SIGINT, SIGTERM, SIGHUP) stops the run without storing anything.
int runCommandLine(const QStringList& arguments);

} // namespace quorvane::cli
