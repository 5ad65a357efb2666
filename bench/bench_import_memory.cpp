// The program's own memory during an import, for one file of 1 MB against one of 1 GB: the text is
// read and typed chunk by chunk, so the peak should not grow with the file. A real Writer cannot take
// a gigabyte in reasonable time, so the typed text goes to a stand-in that only counts it.
//   bench_import_memory SCRATCH_DIR
#include "app/CommandContext.h"
#include "app/PointerState.h"
#include "app/ProgressState.h"
#include "filelist/FileList.h"
#include "filelist/ListViewPort.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "platform/WordProcessor.h"
#include "support/BenchServices.h"
#include "wordimport/ImportRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

using namespace quorvane;

namespace {

class CountingOffice : public WordAutomation
{
public:
    qint64 typed = 0;
    std::unique_ptr<WordApplication> createProbeInstance() override { return createInstance(); }
    std::unique_ptr<WordApplication> createInstance() override
    {
        struct Sink : WordApplication
        {
            explicit Sink(qint64& count) : typed(count) {}
            void addDocument() override {}
            void typeText(const QString& text) override { typed += text.size(); }
            void setVisible(bool) override {}
            void quit() override {}
            QString name() override { return QStringLiteral("counter"); }
            void abandonDocument() noexcept override {}
            void typeParagraphMark() override { typed += 1; }
            void typeHeading(const QString& text) override { typed += text.size() + 1; }
            void startNewPage() override {}
            void storeCopy(const QString&, const QString&, const QString&) override {}
            qint64& typed;
        };
        return std::make_unique<Sink>(typed);
    }
    QString runningInstanceName() override { return {}; }
    std::unique_ptr<WordApplication> createPrivateInstance() override { return createInstance(); }
};

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
long statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toLong();
    return -1;
}

// Starts a new peak: the kernel sets the high-water mark back to the current resident size.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void writeText(const QString& path, qint64 bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray block;
    while (block.size() < (1 << 20))
        block += "An English-like line of text with café and naïve words in it, for the import.\n";
    block.truncate(1 << 20);
    for (qint64 written = 0; written < bytes; written += block.size())
        file.write(block.constData(), qMin<qint64>(block.size(), bytes - written));
}

// Imports one file; gives the growth of the process's peak memory in MB and the seconds taken.
std::pair<double, double> importOne(const QString& path, qint64* typed)
{
    CountingOffice office;
    bench::AnsweringDialogs dialogs;
    SettingsStore settings(path + QStringLiteral(".ini"));
    FileList list;
    list.model().addColumn(QStringLiteral("Text File(s)"));
    list.append(path);
    bench::NoView view;
    PointerState pointer;
    ProgressState progress;
    CommandContext context{list, view, pointer, progress, dialogs, settings, QString(), &office};
    ImportRun run;
    resetPeak();
    const long before = statusKilobytes("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    run.PushButton2_Click(context);
    *typed = office.typed;
    return {double(statusKilobytes("VmHWM:") - before) / 1024.0, double(timer.nsecsElapsed()) / 1e9};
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
    writeText(small, qint64(1) << 20);
    writeText(large, qint64(1) << 30);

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
