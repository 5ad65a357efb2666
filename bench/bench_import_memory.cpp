// The program's own memory during an import, for one file of 1 MB against one of 1 GB: the text is
// read and typed chunk by chunk, so the peak should not grow with the file. A real Writer cannot take
// a gigabyte in reasonable time, so the typed text goes to a stand-in that only counts it.
//   bench_import_memory SCRATCH_DIR
#include "platform/SettingsStore.h"
#include "support/ImportStandIn.h"
#include "wordimport/ImportRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

using namespace quorvane;

namespace {

// Imports one file; gives the growth of the process's peak memory in MB and the seconds taken.
std::pair<double, double> importOne(const QString& path, qint64* typed)
{
    bench::CountingOffice office;
    bench::AnsweringDialogs dialogs;
    SettingsStore settings(path + QStringLiteral(".ini"));
    bench::ImportContext import({path}, dialogs, settings, &office);
    ImportRun run;
    bench::resetPeak();
    const long before = bench::statusKilobytes("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    run.startImport(import.context);
    *typed = office.typed;
    return {double(bench::statusKilobytes("VmHWM:") - before) / 1024.0, double(timer.nsecsElapsed()) / 1e9};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_import_memory SCRATCH_DIR\n");
        return 2;
    }
    const QString scratch = QString::fromLocal8Bit(argv[1]);
    const QString small = scratch + QStringLiteral("/one-megabyte.txt");
    const QString large = scratch + QStringLiteral("/one-gigabyte.txt");
    bench::writeTextFile(small, qint64(1) << 20);
    bench::writeTextFile(large, qint64(1) << 30);

    qint64 typedSmall = 0, typedLarge = 0;
    const auto [smallGrowth, smallSeconds] = importOne(small, &typedSmall);
    const auto [largeGrowth, largeSeconds] = importOne(large, &typedLarge);
    QFile::remove(large);
    std::printf("typed_characters_1mb: %lld\n", static_cast<long long>(typedSmall));
    std::printf("typed_characters_1gb: %lld\n", static_cast<long long>(typedLarge));
    std::printf("seconds_1gb: %.2f\n", largeSeconds);
    std::printf("reading_and_typing_mb_per_second: %.0f\n", double(qint64(1) << 30) / 1e6 / largeSeconds);
    std::printf("peak_memory_growth_1mb_megabytes: %.2f\n", smallGrowth);
    std::printf("peak_memory_growth_1gb_megabytes: %.2f\n", largeGrowth);
    std::printf("peak_memory_growth_difference_megabytes: %.2f\n", largeGrowth - smallGrowth);
    return 0;
}
