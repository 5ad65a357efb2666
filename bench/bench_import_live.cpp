// One large file imported while the window's event loop is watched: the time to "Done.", the
// program's peak memory, and the longest stretch in which no window event could run (the goal is at
// most 100 ms), against reading the same file alone in the same run. The typed text goes to a
// stand-in that only counts it: a real Writer cannot take 200 MB in reasonable time. With --office,
// a smaller file is also imported into a real Writer (in a window when DISPLAY is set, else
// headless), for the stretches its typing and its showing take.
//   bench_import_live SCRATCH_DIR [MEGABYTES (200)] [--office [MEGABYTES (20)]]
#include "platform/LogFile.h"
#include "platform/SettingsStore.h"
#include "platform/TextStream.h"
#include "platform/office/UnoWordAutomation.h"
#include "support/ImportStandIn.h"
#include "wordimport/ImportRun.h"
#include "wordimport/TextFileReading.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

using namespace quorvane;

namespace {

// Answers as bench::AnsweringDialogs does, and notes when "Done." is shown.
class TimedDialogs : public bench::AnsweringDialogs
{
public:
    explicit TimedDialogs(const QElapsedTimer& clock) : m_clock(clock) {}
    qint64 doneAtNs = -1;
    Answer messageBox(const QString& text, const QString& title, Buttons buttons, Icon icon) override
    {
        if (text == QLatin1String("Done."))
            doneAtNs = m_clock.nsecsElapsed();
        return AnsweringDialogs::messageBox(text, title, buttons, icon);
    }

private:
    const QElapsedTimer& m_clock;
};

struct Figures
{
    double seconds = 0;          // from the click to "Done."
    double longestStretchMs = 0; // the longest of the three below
    double firstStretchMs = 0;   // from the click to the first round of events (starting the office)
    double typingStretchMs = 0;  // the longest between two rounds of events (reading and typing)
    double finalStretchMs = 0;   // from the last round of events to "Done." (showing the document)
    int eventRounds = 0;
    double peakMegabytes = 0;       // the process's peak resident memory during the run
    double peakGrowthMegabytes = 0; // the same, over what it held before
    qint64 typed = 0;
};

Figures importWatched(const QString& path, WordAutomation& office, qint64* typed)
{
    QElapsedTimer clock;
    TimedDialogs dialogs(clock);
    SettingsStore settings(path + QStringLiteral(".ini"));
    bench::ImportContext import({path}, dialogs, settings, &office);
    ImportRun run;

    Figures figures;
    qint64 lastRound = 0;
    const QMetaObject::Connection watching =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (figures.eventRounds++ == 0)
                figures.firstStretchMs = double(now) / 1e6;
            else
                figures.typingStretchMs = qMax(figures.typingStretchMs, double(now - lastRound) / 1e6);
            lastRound = now;
        });
    bench::resetPeak();
    const long before = bench::statusKilobytes("VmRSS:");
    clock.start();
    run.startImport(import.context);
    QObject::disconnect(watching);
    figures.seconds = double(dialogs.doneAtNs) / 1e9;
    figures.finalStretchMs = double(dialogs.doneAtNs - lastRound) / 1e6;
    figures.longestStretchMs =
        qMax(qMax(figures.firstStretchMs, figures.typingStretchMs), figures.finalStretchMs);
    figures.peakMegabytes = double(bench::statusKilobytes("VmHWM:")) / 1024.0;
    figures.peakGrowthMegabytes = double(bench::statusKilobytes("VmHWM:") - before) / 1024.0;
    if (typed)
        figures.typed = *typed;
    return figures;
}

// The reference: the same file read through the same reader, chunk by chunk, with nothing else done.
double readAlone(const QString& path, qint64* characters)
{
    QElapsedTimer timer;
    timer.start();
    TextFileReader reader(path);
    *characters = 0;
    while (!reader.atEndOfStream())
        *characters += reader.read(kChunkCodePoints).size();
    return double(timer.nsecsElapsed()) / 1e9;
}

void print(const char* prefix, const Figures& f)
{
    std::printf("%s_seconds_to_done: %.2f\n", prefix, f.seconds);
    std::printf("%s_longest_stretch_without_events_ms: %.1f\n", prefix, f.longestStretchMs);
    std::printf("%s_stretch_until_first_events_ms: %.1f\n", prefix, f.firstStretchMs);
    std::printf("%s_longest_stretch_while_typing_ms: %.1f\n", prefix, f.typingStretchMs);
    std::printf("%s_final_stretch_until_done_ms: %.1f\n", prefix, f.finalStretchMs);
    std::printf("%s_event_rounds: %d\n", prefix, f.eventRounds);
    std::printf("%s_peak_memory_megabytes: %.1f\n", prefix, f.peakMegabytes);
    std::printf("%s_peak_memory_growth_megabytes: %.1f\n", prefix, f.peakGrowthMegabytes);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_import_live SCRATCH_DIR [MEGABYTES] [--office [MEGABYTES]]\n");
        return 2;
    }
    const QString scratch = QString::fromLocal8Bit(argv[1]);
    qint64 megabytes = 200;
    qint64 officeMegabytes = 0;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--office") == 0) {
            officeMegabytes = 20;
            if (i + 1 < argc && QByteArray(argv[i + 1]).toLongLong() > 0)
                officeMegabytes = QByteArray(argv[++i]).toLongLong();
        } else {
            megabytes = QByteArray(argv[i]).toLongLong();
        }
    }
    logfile::setPath(scratch + QStringLiteral("/quorvane.log"));

    const QString large = scratch + QStringLiteral("/large.txt");
    bench::writeTextFile(large, megabytes << 20);
    qint64 readCharacters = 0;
    const double referenceSeconds = readAlone(large, &readCharacters);

    bench::CountingOffice counting;
    const Figures standIn = importWatched(large, counting, &counting.typed);
    std::printf("file_megabytes: %lld\n", static_cast<long long>(megabytes));
    std::printf("typed_characters: %lld\n", static_cast<long long>(standIn.typed));
    std::printf("read_characters: %lld\n", static_cast<long long>(readCharacters));
    std::printf("reference_read_alone_seconds: %.2f\n", referenceSeconds);
    print("stand_in", standIn);

    int status = 0;
    double officeStretch = -1;
    double officeTypingStretch = -1;
    if (officeMegabytes > 0) {
        const QString smaller = scratch + QStringLiteral("/office.txt");
        bench::writeTextFile(smaller, officeMegabytes << 20);
        QTemporaryDir profiles;
        UnoWordAutomation::Options options;
        options.importProfile = profiles.filePath(QStringLiteral("import"));
        options.probeProfile = profiles.filePath(QStringLiteral("probe"));
        options.logFolder = profiles.filePath(QStringLiteral("logs"));
        // With a display (bench/import.sh starts one) the document opens in a Writer window, as for a
        // user; without one the office runs headless.
        options.headlessImport = qEnvironmentVariableIsEmpty("DISPLAY");
        UnoWordAutomation office(options);
        const Figures writer = importWatched(smaller, office, nullptr);
        std::printf("office_file_megabytes: %lld\n", static_cast<long long>(officeMegabytes));
        std::printf("office_with_window: %d\n", options.headlessImport ? 0 : 1);
        print("office", writer);
        officeStretch = writer.longestStretchMs;
        officeTypingStretch = writer.typingStretchMs;
        if (writer.seconds < 0)
            status = 1;
        office.killStartedOffices();
        QFile::remove(smaller);
    }
    QFile::remove(large);

    std::printf("stand_in_ratio_to_reading_alone: %.2f\n", standIn.seconds / referenceSeconds);
    std::printf("stand_in_longest_stretch_ratio_to_goal_100ms: %.2f\n", standIn.longestStretchMs / 100.0);
    if (officeStretch >= 0) {
        std::printf("office_longest_stretch_while_typing_ratio_to_goal_100ms: %.2f\n",
                    officeTypingStretch / 100.0);
        std::printf("office_longest_stretch_ratio_to_goal_100ms: %.2f\n", officeStretch / 100.0);
    }
    return status;
}
