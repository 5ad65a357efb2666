#include "wordimport/ImportRun.h"

#include "commands/AppTitle.h"
#include "commands/CommandContext.h"
#include "commands/ErrorGuard.h"
#include "commands/FileList.h"
#include "commands/Locations.h"
#include "commands/PointerState.h"
#include "commands/ProgressState.h"
#include "commands/YieldPoint.h"
#include "platform/Failure.h"
#include "platform/LogFile.h"
#include "platform/NativePath.h"
#include "platform/WordProcessor.h"
#include "wordimport/FileSeparators.h"
#include "wordimport/OffThreadCall.h"
#include "wordimport/TextFileReading.h"
#include "wordimport/WordChecks.h"

#include <QCoreApplication>
#include <optional>

namespace quorvane {

namespace {

// How many left-out files the message names; the log file keeps them all.
constexpr qsizetype kLeftOutShown = 20;

// One call to the office during the run. When the office has gone, the user reads that in plain
// words; the office's own wording of the cause stays with the failure, for the log file.
template <class Call> void officeCall(Call&& call)
{
    try {
        std::forward<Call>(call)();
    } catch (const Failure& failure) {
        if (failure.kind() != Failure::Kind::OfficeClosed)
            throw;
        throw Failure(QStringLiteral("LibreOffice closed during the import."), failure.kind(),
                      failure.detail());
    }
}

// One message for every file the run left out because it does not hold text.
void reportLeftOut(Dialogs& dialogs, const QStringList& leftOut)
{
    const QString lineEnd = QStringLiteral("\r\n");
    logfile::append(QStringLiteral("Left out of the import, not text:\n") + leftOut.join(u'\n'));
    QString text = leftOut.size() == 1
                       ? QStringLiteral("This file was left out because it does not hold text:")
                       : QStringLiteral("These %1 files were left out because they do not hold text:")
                             .arg(leftOut.size());
    text += lineEnd + lineEnd + fs::readablePath(leftOut.mid(0, kLeftOutShown).join(lineEnd));
    if (leftOut.size() > kLeftOutShown)
        text += lineEnd + QStringLiteral("… and %1 more; the full list is in %2.")
                              .arg(leftOut.size() - kLeftOutShown)
                              .arg(logfile::shownPath());
    dialogs.messageBox(text, appTitle(), Dialogs::Buttons::Ok, Dialogs::Icon::None);
}

} // namespace

QString fileNameFromPath(const QString& path)
{
    const qsizetype separator = path.lastIndexOf(QLatin1Char('/'));
    return fs::readablePath(separator < 0 ? path : path.mid(separator + 1));
}

namespace {

// Keeps the hourglass on while it lives. The adding commands run while an import lets events
// through, and a folder scan puts back the arrow when it ends; without the hourglass the list
// could be reordered or pruned under the run, so that files would be typed twice or left out.
class HourglassHold
{
public:
    explicit HourglassHold(PointerState& pointer)
    {
        m_connection = QObject::connect(&pointer, &PointerState::changed, [&pointer](int value) {
            if (value != PointerState::Busy)
                pointer.setValue(PointerState::Busy);
        });
    }
    ~HourglassHold() { QObject::disconnect(m_connection); }
    HourglassHold(const HourglassHold&) = delete;
    HourglassHold& operator=(const HourglassHold&) = delete;

private:
    QMetaObject::Connection m_connection;
};

} // namespace

ImportRun::ImportRun() = default;
ImportRun::~ImportRun() = default;

void ImportRun::startImport(CommandContext& context)
{
    ErrorGuard guard(context.dialogs, location::StartImporting);
    if (guard.test(102, [&] { return m_importing; }))
        return;
    guard.step(104, [&] { m_importing = true; });

    if (guard.test(106, [&] { return context.list.count() == 0; })) {
        guard.step(150, [&] {
            context.dialogs.messageBox(QStringLiteral("No files added."), appTitle(), Dialogs::Buttons::Ok,
                                       Dialogs::Icon::None);
        });
        guard.step(152, [&] { m_importing = false; });
        return;
    }
    if (guard.test(108, [&] {
            if (!context.word)
                throw Failure(QStringLiteral("No word processor is available"));
            return cancelForOpenOffice(*context.word, context.dialogs);
        })) {
        guard.step(152, [&] { m_importing = false; });
        return;
    }
    // The hourglass stays for the whole run, whatever else sets the pointer meanwhile.
    std::optional<HourglassHold> hourglass;
    guard.step(110, [&] {
        context.pointer.setValue(PointerState::Busy);
        hourglass.emplace(context.pointer);
    });

    m_documentTyped = false;
    m_documentShowing = false;
    // When the office cannot be reached (not created, closed or crashed during the run), every
    // later call would fail too: report it once and end the run.
    bool officeFailed = !guard.step(112, [&] {
        if (!context.word)
            throw Failure(QStringLiteral("No word processor is available"));
        // The office takes a moment to start: the window answers meanwhile.
        m_officeCall.run([&] { m_word = context.word->createInstance(); });
    });
    if (m_windowClosing)
        return;
    if (!officeFailed)
        officeFailed = !guard.step(116, [&] { officeCall([&] { m_word->addDocument(); }); });

    // Events run between the chunks of a file too, and during the encoding check that reads a whole
    // file before its first chunk, so the window answers however large the file.
    YieldPoint letEventsRun;
    QStringList leftOut; // files that are evidently not text
    int count = 0;
    if (!officeFailed)
        guard.step(118, [&] { count = context.list.count(); });
    FileSeparators separators;
    if (!officeFailed)
        guard.step([&] { separators = readFileSeparators(context.settings); });
    bool anyTyped = false; // a page break goes before every file but the first one typed
    for (int i = 1; i <= count && !officeFailed; ++i) {
        QString path;
        if (!guard.step(120, [&] { path = context.list.text(i); }))
            break; // the list got shorter while the run let events through: nothing is left to import
        // The bar shows the files done and the share of this file's bytes typed so far.
        const auto showProgress = [&](double shareOfFile) {
            guard.step(122, [&] {
                const int listed = context.list.count();
                if (listed > 0)
                    context.progress.setValue((double(i - 1) + shareOfFile) / double(listed) * 100.0);
            });
        };
        showProgress(0);
        guard.step(
            124, [&] { context.progress.setText(QStringLiteral("Processing: ") + fileNameFromPath(path)); });
        guard.step(126, [] { QCoreApplication::processEvents(); });
        if (m_windowClosing)
            return;
        bool typed = false;
        ReadOutcome outcome = ReadOutcome::Read;
        guard.step(128, [&] {
            ChunkReceiver receiver;
            receiver.onChunk = [&](const QString& chunk, double shareRead) {
                if (m_windowClosing)
                    return false;
                // The separators come with the file's first text, so a file that gives none leaves
                // no heading or page of its own either.
                if (!typed && separators.any())
                    officeFailed = !guard.step(134, [&] {
                        officeCall([&] { typeFileSeparators(*m_word, separators, !anyTyped, path); });
                    });
                if (officeFailed)
                    return false;
                officeFailed = !guard.step(134, [&] { officeCall([&] { m_word->typeText(chunk); }); });
                if (officeFailed)
                    return false;
                typed = true;
                m_documentTyped = true;
                showProgress(shareRead);
                guard.step(126, [&] { letEventsRun(); });
                return !m_windowClosing;
            };
            receiver.whileChecking = [&] { letEventsRun(); };
            outcome = readTextFileInChunks(path, context.dialogs, receiver);
        });
        if (m_windowClosing)
            return;
        if (outcome == ReadOutcome::NotText)
            leftOut.append(path);
        // One paragraph mark after each file's text; nothing at all for a file that gave no text.
        if (typed && !officeFailed)
            officeFailed = !guard.step(134, [&] { officeCall([&] { m_word->typeParagraphMark(); }); });
        anyTyped = anyTyped || typed;
        guard.step(138, [] {});
    }

    // Showing a large document takes the office a while (minutes for hundreds of megabytes), with
    // no share of it to tell: the bar says what goes on and keeps moving.
    if (!officeFailed) {
        guard.step(140, [&] {
            context.progress.setText(QStringLiteral("Opening the document in LibreOffice Writer…"));
            context.progress.setBusy(true);
        });
        m_documentShowing = true;
        officeFailed = !guard.step(
            140, [&] { officeCall([&] { m_officeCall.run([&] { m_word->setVisible(true); }); }); });
        if (m_windowClosing)
            return;
        guard.step(140, [&] { context.progress.setBusy(false); });
    }
    if (officeFailed && m_word) {
        // Whatever was typed stays with the user when the office still answers.
        try {
            m_word->setVisible(true);
        } catch (...) {
        }
    }
    hourglass.reset();
    guard.step(142, [&] { context.pointer.setValue(PointerState::Default); });
    guard.step(144, [&] { context.progress.setValue(0); });
    guard.step(146, [&] { context.progress.setText(ProgressState::IdleText); });
    // Letting go of the office waits for it to drop the connection and close the program's pipe.
    guard.step([&] { m_officeCall.run([&] { m_word.reset(); }); });
    if (m_windowClosing)
        return;
    if (!leftOut.isEmpty())
        guard.step([&] { reportLeftOut(context.dialogs, leftOut); });
    if (!officeFailed)
        guard.step(148, [&] {
            context.dialogs.messageBox(QStringLiteral("Done."), appTitle(), Dialogs::Buttons::Ok,
                                       Dialogs::Icon::None);
        });
    guard.step(152, [&] { m_importing = false; });
}

void ImportRun::windowClosing() noexcept
{
    if (m_windowClosing)
        return;
    m_windowClosing = true;
    // An office call under way ends first (the office must not meet a half-ended session); showing
    // a large document can take minutes, so the events run meanwhile instead of the program
    // freezing.
    m_officeCall.finish();
    if (!m_word)
        return;
    // The run sees the window closing before it would use the office again.
    OffThreadCall leaving;
    try {
        leaving.run([this] { leaveOfficeToUser(); });
    } catch (...) {
        // Nothing more can be done for the office.
    }
}

void ImportRun::leaveOfficeToUser() noexcept
{
    if (m_documentTyped && !m_documentShowing) {
        // What was typed reaches the user, who may keep it: an office started hidden is seen too.
        try {
            m_word->setVisible(true);
        } catch (...) {
            // The office has gone, and the document with it.
        }
    } else if (!m_documentShowing) {
        m_word->abandonDocument();
        m_word->endOfficeIfUnused();
    }
    // The connection and the program's pipe go; the office is the user's.
    m_word.reset();
}

} // namespace quorvane
