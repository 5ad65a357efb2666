#include "cli/CommandLineMain.h"

#include "cli/CommandLine.h"
#include "cli/ExportReport.h"
#include "cli/ExportRun.h"
#include "cli/PrivateProfile.h"
#include "platform/Failure.h"
#include "platform/office/UnoWordAutomation.h"

#include <QDir>
#include <QStandardPaths>
#include <csignal>
#include <cstdio>
#include <optional>

namespace quorvane::cli {

namespace {

extern "C" void stopOnSignal(int)
{
    ExportRun::requestStop();
}

// The first interruption asks the run to stop; a second one ends the program at once.
void stopOnInterruption()
{
    struct sigaction action = {};
    action.sa_handler = stopOnSignal;
    action.sa_flags = SA_RESTART | SA_RESETHAND;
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
