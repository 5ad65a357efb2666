#include "cli/CommandLineMain.h"

#include "cli/CommandLine.h"
#include "cli/ExportReport.h"
#include "cli/ExportRun.h"
#include "cli/OutputFile.h"
#include "cli/PrivateProfile.h"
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

namespace quorvane::cli {

namespace {

std::atomic<int> g_interruptions{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void stopOnSignal(int signal)
{
    if (g_interruptions.fetch_add(1, std::memory_order_relaxed) == 0) {
        ExportRun::requestStop();
        return;
    }
    // Stopped for good: the office started for the run, and a document half-stored beside the
    // output, go with the program instead of staying behind.
    officegroups::killAll();
    OutputFile::removeTemporaryOnSignal();
    ::signal(signal, SIG_DFL);
    ::raise(signal); // delivered once the handler returns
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

bool wantsCommandLine(int argc)
{
    return argc > 1;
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
    UnoWordAutomation::Options options;
    options.privateProfile = profile->profileFolder();
    options.logFolder = profile->folder();
    UnoWordAutomation office(options);
    return ExportRun(office, report).run(parsed.request);
}

} // namespace quorvane::cli
