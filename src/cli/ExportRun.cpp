#include "cli/ExportRun.h"

#include "cli/ExportReport.h"
#include "cli/OutputFile.h"
#include "cli/RunLeftovers.h"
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
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::cli {

namespace {

std::atomic<bool> g_stopRequested{false};
std::atomic<bool> g_storing{false};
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

// A file by device and inode, whatever name or link it is reached by.
struct FileIdentity
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;

    explicit FileIdentity(const QString& path)
    {
        struct stat st;
        if (path.isEmpty() || ::stat(fs::encodePath(path).constData(), &st) != 0)
            return;
        exists = true;
        device = st.st_dev;
        inode = st.st_ino;
    }
    bool operator==(const FileIdentity& other) const
    {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
};

// The file already standing at the output path (or that it links to), so that a run that replaces
// it does not type it too when it lies in a folder being gathered, under its own name or another
// (a link).
struct OutputIdentity
{
    FileIdentity output;

    explicit OutputIdentity(const QString& outputPath) : output(outputPath) {}
    bool is(const QString& path) const { return output.exists && FileIdentity(path) == output; }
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

bool ExportRun::storing() noexcept
{
    return g_storing.load(std::memory_order_relaxed);
}

namespace {

// Once the run's office has ended and the file beside the output is gone or in place: the office's
// own files for it go too, and the note of them.
struct LeftoversRemoval
{
    RunLeftovers* leftovers;
    ~LeftoversRemoval()
    {
        if (leftovers) {
            leftovers->removeOfficeFiles();
            leftovers->forget();
        }
    }
};

// Marks the time the office stores.
struct StoringTime
{
    StoringTime() { g_storing.store(true, std::memory_order_relaxed); }
    ~StoringTime() { g_storing.store(false, std::memory_order_relaxed); }
};

// Why the office could not store the document, to be followed by more of the line.
QString storeFailure(const Failure& failure)
{
    QString why = failure.description();
    while (why.endsWith(u'.'))
        why.chop(1);
    return why;
}

// Copies the file `from` into the file `to`, replacing what it holds. Gives the failure, with the
// system's reason, if any.
std::optional<Failure> copyInto(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return Failure(QStringLiteral("%1: %2").arg(from, source.errorString()));
    const int fd = ::open(fs::encodePath(to).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return Failure::fromErrno(errno);
    int error = 0;
    QByteArray block;
    while (error == 0 && !(block = source.read(1 << 20)).isEmpty()) {
        for (qsizetype done = 0; error == 0 && done < block.size();) {
            const ssize_t written = ::write(fd, block.constData() + done, std::size_t(block.size() - done));
            if (written < 0 && errno != EINTR)
                error = errno;
            else if (written > 0)
                done += written;
        }
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && source.error() != QFileDevice::NoError)
        return Failure(QStringLiteral("%1: %2").arg(from, source.errorString()));
    if (error != 0)
        return Failure::fromErrno(error);
    return std::nullopt;
}

} // namespace

int ExportRun::run(const ExportRequest& request)
{
    // Declared first, so that it acts last.
    const LeftoversRemoval removal{m_leftovers};
    QString refusal;
    std::optional<OutputFile> output = OutputFile::check(request.output, request.force, &refusal);
    if (!output) {
        m_report.problem(refusal);
        return kExitNothingStored;
    }
    if (m_leftovers)
        m_leftovers->noteTemporary(output->temporary());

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

    // From the moment the run says it stores, an interruption is answered as one while storing.
    const StoringTime storingTime;
    m_report.stage(QStringLiteral("storing %1").arg(fs::readablePath(fs::lastName(output->path()))), count,
                   count);
    if (m_leftovers)
        m_leftovers->noteStoringOffice();
    const OutputFormat& format = output->format();
    const auto store = [&](const QString& path) {
        if (stopRequested())
            throw Failure(QStringLiteral("stopped"));
        word->storeCopy(path, format.filterName, format.filterOptions);
    };
    try {
        try {
            store(output->temporary());
        } catch (const Failure& failure) {
            // Stopped at once while storing, the office was killed under the store.
            if (stopRequested() || !m_leftovers)
                throw;
            // The office gives no reason when it cannot write into the output's folder (a full disk
            // is a general failure to it). Stored in the run's own folder instead, the document is
            // copied beside the output by the program, which either succeeds or meets the system's
            // reason.
            const QString spare = m_leftovers->spareFile(fs::lastName(output->path()));
            try {
                store(spare);
            } catch (const Failure&) {
                QFile::remove(spare);
                throw failure;
            }
            const std::optional<Failure> copied = copyInto(spare, output->temporary());
            QFile::remove(spare);
            if (copied)
                throw *copied;
        }
        if (stopRequested())
            return interrupted();
        output->publish();
    } catch (const Failure& failure) {
        if (stopRequested())
            return interrupted();
        m_report.problem(QStringLiteral("%1 could not be stored: %2; nothing was stored")
                             .arg(request.output, storeFailure(failure)));
        return kExitNothingStored;
    }
    m_report.stored(request.output, typed, failures);
    return failures > 0 ? kExitStoredWithFailures : kExitStored;
}

} // namespace quorvane::cli
