#pragma once

#include <QString>
#include <QStringList>

namespace quorvane::cli {

// What a command line asks for: one document stored as `output` from the text of `paths`.
struct ExportRequest
{
    QString output;
    // The wildcard pattern a folder's files are gathered by.
    QString pattern = QStringLiteral("*.txt");
    bool headingPerFile = false;
    bool pageBreakPerFile = false;
    bool naturalSort = false;
    // Replace `output` when it exists.
    bool force = false;
    QStringList paths;
};

struct ParsedCommandLine
{
    enum class Action { Export, Help, Version, Refuse };
    Action action = Action::Refuse;
    ExportRequest request; // for Export
    QString refusal;       // for Refuse: what is wrong, one line
};

// Reads the arguments that follow the program's name:
//   --output FILE [--ext PATTERN] [--heading] [--page-break] [--sort natural] [--force] PATH...
// An option's value may also follow it after "=" (--output=FILE); -o is --output and -h --help;
// "--" ends the options, so a PATH may begin with "-". --help and --version win over everything
// else. A PATTERN without "*" or "?" is an extension: "md" and ".md" both stand for "*.md".
ParsedCommandLine parseCommandLine(const QStringList& arguments);

// True for the options whose value may follow as the next argument: --output (and -o), --ext, --sort.
bool takesValue(const QString& option);

// The text --help shows.
QString usageText();

} // namespace quorvane::cli
