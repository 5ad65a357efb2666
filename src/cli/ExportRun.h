#pragma once

#include "cli/CommandLine.h"

#include <QStringList>

namespace quorvane {
class WordAutomation;
}

namespace quorvane::cli {

class ExportReport;
class RunLeftovers;

// The exit statuses of a command-line run.
enum ExitStatus : int {
    kExitStored = 0,             // the document is stored with every file
    kExitStoredWithFailures = 1, // the document is stored; some files could not be read
    kExitNothingStored = 2,      // nothing was stored (a refusal, or a failure that left no document)
};

// The files a request names, in its order: a folder's files gathered as "Add All Text File(s) In
// Folder" gathers them with the request's pattern (the folder first, then its sub-folders breadth
// first, each folder's files in listing order), any other path as given; then, with natural
// sorting, the whole list in natural order. A folder that cannot be read (the named folder or any
// folder beneath it), a path that does not exist, and any failure met while gathering, goes to the
// report's problem(); *failures counts them. An output file that already exists inside a gathered
// folder is left out, with a note (a run that replaces it must not type the old document into the
// new one), under whatever name the folder holds it (the file the output links to, another link to
// it); named as a path of its own, it is taken like any other file.
QStringList gatherFiles(const ExportRequest& request, ExportReport& report, int* failures);

// One command-line run: checks the output file, gathers the files, types them into a new document
// of a private office instance (each file's text as the window's import types it, with the
// separators asked for) and stores the document beside the output file, then renames it into place.
// A file that cannot be read is reported and left out; the others go on. What the run leaves beside
// the output while it works is noted in `leftovers` when given, and whatever way the run ends, it
// removes it.
class ExportRun
{
public:
    ExportRun(WordAutomation& office, ExportReport& report, RunLeftovers* leftovers = nullptr)
        : m_office(office), m_report(report), m_leftovers(leftovers)
    {
    }

    // Returns the exit status.
    int run(const ExportRequest& request);

    // Asks the run under way to stop before its next file or chunk and to store nothing. Safe to call
    // from a signal handler.
    static void requestStop() noexcept;
    // Forgets an earlier request (a new run in the same process).
    static void clearStopRequest() noexcept;
    // True while the office stores the document (which it does without stopping in between). Safe to
    // call from a signal handler.
    static bool storing() noexcept;

private:
    WordAutomation& m_office;
    ExportReport& m_report;
    RunLeftovers* m_leftovers;
};

} // namespace quorvane::cli
