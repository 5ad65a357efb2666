#include "cli/ExportRun.h"

#include "cli/ExportReport.h"
#include "cli/OutputFile.h"
#include "commands/ErrorGuard.h"
#include "filelist/NaturalOrder.h"
#include "folderscan/TreeScan.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/FileSystem.h"
#include "platform/NativePath.h"
#include "platform/TextStream.h"
#include "platform/WordProcessor.h"
#include "wordimport/FileSeparators.h"
#include "wordimport/TextFileReading.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::cli {

namespace {

std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

bool stopRequested()
{
    return g_stopRequested.load(std::memory_order_relaxed);
}

// The folder gathering's error reports, as problems of the run: its description and where it arose.
class ReportingDialogs : public Dialogs
{
public:
    ReportingDialogs(ExportReport& report, int& failures) : m_report(report), m_failures(failures) {}

    Answer messageBox(const QString& text, const QString&, Buttons buttons, Icon) override
    {
        // The report's first two lines: the description, and the procedure with the step.
        QString line = text.section(QStringLiteral("\r\r"), 0, 0);
        line.replace(QStringLiteral("\r\n"), QStringLiteral(" ("));
        m_report.problem(line + (line.contains(QStringLiteral(" (")) ? QStringLiteral(")") : QString()));
        ++m_failures;
        return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(const QString&, const QStringList&) override { return {}; }
    QString browseForFolder(const QString&, const QString&) override { return {}; }
    bool openFolder(const QString&) override { return false; }

private:
    ExportReport& m_report;
    int& m_failures;
};

// The file already standing at the output path, by device and inode, so that a run that replaces it
// does not type it too when it lies in a folder being gathered.
struct OutputIdentity
{
    bool exists = false;
    QString name;
    dev_t device = 0;
    ino_t inode = 0;

    explicit OutputIdentity(const QString& output)
    {
        struct stat st;
        if (output.isEmpty() || ::stat(fs::encodePath(output).constData(), &st) != 0)
            return;
        exists = true;
        name = QFileInfo(output).fileName();
        device = st.st_dev;
        inode = st.st_ino;
    }
    bool is(const QString& path) const
    {
        if (!exists || !path.endsWith(name))
            return false;
        struct stat st;
        return ::stat(fs::encodePath(path).constData(), &st) == 0 && st.st_dev == device &&
               st.st_ino == inode;
    }
};

void gatherFolder(const QString& folder, const QString& pattern, const OutputIdentity& output,
                  ReportingDialogs& dialogs, QStringList& files, ExportReport& report, int& failures)
{
    try {
        // The folder itself must be readable.
        fs::subFoldersWithLookups(folder);
    } catch (const Failure& failure) {
        report.problem(folder + QStringLiteral(": ") + failure.description());
        ++failures;
        return;
    }
    TreeScanHandlers handlers;
    handlers.found = [&](const QString& path) {
        if (output.is(path))
            report.problem(path + QStringLiteral(": left out: it is the output file"));
        else
            files.append(path);
    };
    handlers.folderFailed = [&](const QString& scanned, std::exception_ptr failure) {
        report.problem(scanned + QStringLiteral(": ") + ErrorGuard::describe(failure));
        ++failures;
    };
    handlers.fileFailed = [&](std::exception_ptr failure) {
        report.problem(ErrorGuard::describe(failure));
        ++failures;
    };
    // Below it, the gathering leaves out the folders that cannot be listed: each is named.
    handlers.folderLeftOut = [&](const QString& leftOut, const Failure& why) {
        report.problem(leftOut + QStringLiteral(": ") + why.description());
        ++failures;
    };
    scanFolderTree(folder, pattern, dialogs, handlers);
}

// A failure of the office, as opposed to one of the file being read.
struct OfficeFailure
{
    QString description;
};

template <class Call> void inOffice(Call&& call)
{
    try {
        std::forward<Call>(call)();
    } catch (const Failure& failure) {
        throw OfficeFailure{failure.description()};
    }
}

enum class FileOutcome { Typed, Unreadable, PartlyTyped };

// Types one file: the separators, its text chunk by chunk as the reader gives it, and one paragraph
// mark. A file that cannot be opened types nothing at all. Office failures throw OfficeFailure.
FileOutcome typeFile(WordApplication& word, const QString& path, const FileSeparators& separators, bool first,
                     QString* reason)
{
    std::unique_ptr<TextFileReader> reader;
    bool atEnd = false;
    try {
        reader = std::make_unique<TextFileReader>(path);
        atEnd = reader->atEndOfStream(); // decides the encoding: a file that cannot be read fails here
        // A program or a picture picked up with the text files is left out, as the window leaves it out.
        if (!atEnd && reader->evidentlyNotText()) {
            *reason = QStringLiteral("left out: it does not hold text");
            return FileOutcome::Unreadable;
        }
    } catch (const Failure& failure) {
        *reason = failure.description();
        return FileOutcome::Unreadable;
    }
    inOffice([&] { typeFileSeparators(word, separators, first, path); });
    FileOutcome outcome = FileOutcome::Typed;
    try {
        while (!atEnd && !stopRequested()) {
            const QString chunk = reader->read(kChunkCodePoints);
            if (chunk.isEmpty())
                break;
            inOffice([&] { word.typeText(chunk); });
            atEnd = reader->atEndOfStream();
        }
    } catch (const Failure& failure) {
        *reason = QStringLiteral("read only in part: ") + failure.description();
        outcome = FileOutcome::PartlyTyped;
    }
    inOffice([&] { word.typeParagraphMark(); });
    return outcome;
}

} // namespace

QStringList gatherFiles(const ExportRequest& request, ExportReport& report, int* failures)
{
    QStringList files;
    int problems = 0;
    ReportingDialogs dialogs(report, problems);
    const OutputIdentity output(request.output);
    for (const QString& path : request.paths) {
        if (fs::isDirectory(path)) {
            // As the folder dialog gives a folder: without trailing separators, except the root.
            gatherFolder(fs::withoutTrailingSeparators(path), request.pattern, output, dialogs, files, report,
                         problems);
        } else if (::access(fs::encodePath(path).constData(), F_OK) != 0 &&
                   (errno == ENOENT || errno == ENOTDIR)) {
            // Named before the office starts: a mistyped path need not wait for it.
            report.problem(path + QStringLiteral(": ") + Failure::fromErrno(errno).description());
            ++problems;
        } else {
            files.append(path);
        }
    }
    if (request.naturalSort)
        sortNaturally(files);
    if (failures)
        *failures += problems;
    return files;
}

void ExportRun::requestStop() noexcept
{
    g_stopRequested.store(true, std::memory_order_relaxed);
}

void ExportRun::clearStopRequest() noexcept
{
    g_stopRequested.store(false, std::memory_order_relaxed);
}

int ExportRun::run(const ExportRequest& request)
{
    QString refusal;
    std::optional<OutputFile> output = OutputFile::check(request.output, request.force, &refusal);
    if (!output) {
        m_report.problem(refusal);
        return kExitNothingStored;
    }

    int failures = 0;
    const QStringList files = gatherFiles(request, m_report, &failures);
    const int count = int(files.size());
    const auto interrupted = [&] {
        m_report.problem(QStringLiteral("stopped; nothing was stored"));
        return kExitNothingStored;
    };
    if (stopRequested())
        return interrupted();
    if (files.isEmpty()) {
        m_report.problem(
            QStringLiteral("no files to import (folders are searched for %1); nothing was stored")
                .arg(request.pattern));
        return kExitNothingStored;
    }

    m_report.stage(QStringLiteral("starting the office"), 0, count);
    std::unique_ptr<WordApplication> word;
    try {
        word = m_office.createPrivateInstance();
        word->addDocument();
    } catch (const Failure& failure) {
        m_report.problem(QStringLiteral("the office could not be started: %1; nothing was stored")
                             .arg(failure.description()));
        return kExitNothingStored;
    }

    FileSeparators separators;
    separators.headingPerFile = request.headingPerFile;
    separators.pageBreakPerFile = request.pageBreakPerFile;
    int typed = 0;
    int position = 0;
    for (const QString& path : files) {
        if (stopRequested())
            return interrupted();
        m_report.fileStarted(++position, count, path);
        QString reason;
        FileOutcome outcome;
        try {
            outcome = typeFile(*word, path, separators, typed == 0, &reason);
        } catch (const OfficeFailure& failure) {
            QString why = failure.description;
            if (why.endsWith(u'.'))
                why.chop(1);
            m_report.problem(
                QStringLiteral("the office failed while typing %1: %2; nothing was stored").arg(path, why));
            return kExitNothingStored;
        }
        if (outcome != FileOutcome::Unreadable)
            ++typed;
        if (outcome != FileOutcome::Typed) {
            m_report.fileFailed(path, reason);
            ++failures;
        }
    }
    if (stopRequested())
        return interrupted();
    if (typed == 0) {
        m_report.problem(QStringLiteral("none of the files could be read; nothing was stored"));
        return kExitNothingStored;
    }

    m_report.stage(QStringLiteral("storing %1").arg(QFileInfo(output->path()).fileName()), count, count);
    try {
        const QString temporary = output->prepareTemporary();
        const OutputFormat& format = output->format();
        word->storeCopy(temporary, format.filterName, format.filterOptions);
        if (stopRequested())
            return interrupted();
        output->publish();
    } catch (const Failure& failure) {
        m_report.problem(QStringLiteral("%1 could not be stored: %2; nothing was stored")
                             .arg(request.output, failure.description()));
        return kExitNothingStored;
    }
    m_report.stored(request.output, typed, failures);
    return failures > 0 ? kExitStoredWithFailures : kExitStored;
}

} // namespace quorvane::cli
