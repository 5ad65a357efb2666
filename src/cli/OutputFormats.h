#pragma once

#include <QString>
#include <QStringList>

namespace quorvane::cli {

// A kind of document the command line stores, chosen by the output file's extension.
struct OutputFormat
{
    QString extension;     // without the dot, lower case
    QString filterName;    // the office's export filter
    QString filterOptions; // what that filter is told besides (may be empty)
};

// The format for a file name's extension (letter case ignored), or null when none is known.
const OutputFormat* formatForFile(const QString& fileName);

// The known extensions, each with its dot, in the order the help lists them.
QStringList knownExtensions();

} // namespace quorvane::cli
