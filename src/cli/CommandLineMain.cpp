#include "cli/CommandLineMain.h"

#include "cli/CommandLine.h"
#include "cli/ExportReport.h"
#include "cli/ExportRun.h"
#include "cli/OutputFile.h"
#include "cli/PrivateProfile.h"
#include "cli/RunLeftovers.h"
#include "platform/Failure.h"
#include "platform/NativePath.h"
#include "platform/office/OfficeGroups.h"
#include "platform/office/UnoWordAutomation.h"

#include <QDir>
#include <QStandardPaths>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace quorvane::cli {

namespace {

std::atomic<int> g_interruptions{0};
// The signal that stopped the run at once while the office stored; 0 when none did.
std::atomic<int> g_stoppedAtOnceBy{0};
static_assert(std::atomic<int>::is_always_lock_free);

// How long the run may take to clear up after its storing office was killed before the program ends
// without it.
constexpr unsigned kClearUpSeconds = 20;

void endBy(int signal)
{
    ::signal(signal, SIG_DFL);
    ::raise(signal); // delivered once the handler returns
}

extern "C" void endWithoutClearingUp(int)
{
    OutputFile::removeTemporaryOnSignal();
    ConsoleReport::writeOnSignal("");
    endBy(g_stoppedAtOnceBy.load());
}

extern "C" void stopOnSignal(int signal)
{
    if (g_interruptions.fetch_add(1, std::memory_order_relaxed) == 0) {
        ExportRun::requestStop();
        // The office cannot be stopped while it stores; that may take a while.
        if (ExportRun::storing())
            ConsoleReport::writeOnSignal("quorvane: stopping once the office has finished storing; Ctrl-C "
                                         "again stops now\n");
        return;
    }
    // Stopped for good: the office started for the run goes with the program instead of staying
    // behind.
    officegroups::killAll();
    if (ExportRun::storing() && g_stoppedAtOnceBy.exchange(signal) == 0) {
        // The store fails at once without its office; the run then removes what the office left
        // beside the output, and the program ends by the signal.
        struct sigaction action = {};
        action.sa_handler = endWithoutClearingUp;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGALRM, &action, nullptr);
        ::alarm(kClearUpSeconds);
        return;
    }
    // A document half-stored beside the output goes too.
    OutputFile::removeTemporaryOnSignal();
    ConsoleReport::writeOnSignal("");
    endBy(signal);
}

// The first interruption asks the run to stop; a second one ends the program at once.
void stopOnInterruption()
{
    struct sigaction action = {};
    action.sa_handler = stopOnSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

} // namespace

bool wantsCommandLine(const QStringList& argumentsLeft)
{
    return !argumentsLeft.isEmpty();
}

QStringList commandLineArguments(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(fs::decodePath(argv[i], qsizetype(std::strlen(argv[i]))));
    return arguments;
}

int runCommandLine(const QStringList& arguments)
{
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    switch (parsed.action) {
    case ParsedCommandLine::Action::Help:
        print(stdout, usageText());
        return kExitStored;
    case ParsedCommandLine::Action::Version:
        print(stdout, QStringLiteral("quorvane " QUORVANE_VERSION "\n"));
        return kExitStored;
    case ParsedCommandLine::Action::Refuse:
        print(stderr, QStringLiteral("quorvane: %1\nTry 'quorvane --help' for more information.\n")
                          .arg(parsed.refusal));
        return kExitNothingStored;
    case ParsedCommandLine::Action::Export:
        break;
    }

    ConsoleReport report = ConsoleReport::forStandardError();
    stopOnInterruption();
    std::optional<PrivateProfile> profile;
    try {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (cache.isEmpty())
            throw Failure(QStringLiteral("there is no cache folder for the office's profile (is HOME set?)"));
        profile.emplace(QDir(cache).filePath(QStringLiteral("command-line")));
    } catch (const Failure& failure) {
        report.problem(failure.description() + QStringLiteral("; nothing was stored"));
        return kExitNothingStored;
    }
    // What an earlier run on the profile left (killed before it could clear up) goes first: its
    // office, which this run must not join, and its files beside its output.
    profile->endLeftOverOffices();
    RunLeftovers leftovers(profile->leftoversNote(), profile->profileFolder());
    leftovers.removeEndedRunsFiles();
    UnoWordAutomation::Options options;
    options.privateProfile = profile->profileFolder();
    options.logFolder = profile->folder();
    UnoWordAutomation office(options);
    const int status = ExportRun(office, report, &leftovers).run(parsed.request);
    if (const int signal = g_stoppedAtOnceBy.load())
        endBy(signal);
    return status;
}

} // namespace quorvane::cli
