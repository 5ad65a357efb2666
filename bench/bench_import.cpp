// "Start Importing" on a corpus of text files, through the real import path into a visible Writer
// window, against LibreOffice's own `--convert-to docx` of the same text concatenated, in one run.
//   bench_import CORPUS_DIR SCRATCH_DIR [READER [RUNS [REFERENCE_RUNS]]]
// Run it under an X display (bench/import.sh starts Xvfb): the import shows a real window. The
// import runs RUNS times (default 5), each time on an office started afresh (the one before is
// ended first), as a user's first import of the day would; the conversion runs REFERENCE_RUNS times
// (default 3), after the first imports. Every run's time is printed, split into the import's steps,
// then the medians and the spread. After the last import, once the program has let go of the office,
// READER (tools/read_office_documents) checks through a connection of its own that Writer still
// answers and holds exactly the corpus's text.
#include "commands/FileList.h"
#include "folderscan/AddFolder.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "platform/office/UnoWordAutomation.h"
#include "support/ImportStandIn.h"
#include "wordimport/ImportRun.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

using namespace quorvane;

namespace {

// The corpus's text files in the order "Add All" with "txt" lists them.
QStringList textFiles(const QString& root, bench::AnsweringDialogs& dialogs)
{
    QStringList folders{root + QLatin1Char('/')};
    gatherSubfolders(folders, true, dialogs);
    QStringList files;
    for (const QString& entry : folders) {
        const QString folder = entry.chopped(1);
        for (const QString& name : listFilesInFolder(folder, QStringLiteral("*.txt")))
            if (!name.startsWith(QLatin1Char('~')))
                files << folder + QLatin1Char('/') + name;
    }
    return files;
}

// The steps of one import, in the order they come.
enum Step { StartAndConnect, NewDocument, Typing, Showing, LettingGo, Rest, StepCount };
constexpr std::array<const char*, StepCount> kStepNames{"start_and_connect", "new_document", "typing",
                                                        "showing",           "letting_go",   "rest"};

using StepSeconds = std::array<double, StepCount>;

// Adds the time `call` takes to `seconds`.
template <class Call> auto timed(double& seconds, Call&& call)
{
    QElapsedTimer timer;
    timer.start();
    struct AddOnExit
    {
        double& seconds;
        QElapsedTimer& timer;
        ~AddOnExit() { seconds += double(timer.nsecsElapsed()) / 1e9; }
    } add{seconds, timer};
    return call();
}

// The office's instance with the time of each call added to its step; letting go of it (the
// import's last office step) is timed too.
class TimedInstance final : public WordApplication
{
public:
    TimedInstance(std::unique_ptr<WordApplication> office, StepSeconds& steps)
        : m_office(std::move(office)), m_steps(steps)
    {
    }
    ~TimedInstance() override
    {
        timed(m_steps[LettingGo], [&] { m_office.reset(); });
    }

    void addDocument() override
    {
        timed(m_steps[NewDocument], [&] { m_office->addDocument(); });
    }
    void typeText(const QString& text) override
    {
        timed(m_steps[Typing], [&] { m_office->typeText(text); });
    }
    void setVisible(bool visible) override
    {
        timed(m_steps[Showing], [&] { m_office->setVisible(visible); });
    }
    void quit() override { m_office->quit(); }
    QString name() override { return m_office->name(); }
    void abandonDocument() noexcept override { m_office->abandonDocument(); }
    void typeParagraphMark() override
    {
        timed(m_steps[Typing], [&] { m_office->typeParagraphMark(); });
    }
    void typeHeading(const QString& text) override
    {
        timed(m_steps[Typing], [&] { m_office->typeHeading(text); });
    }
    void startNewPage() override
    {
        timed(m_steps[Typing], [&] { m_office->startNewPage(); });
    }
    void storeCopy(const QString& path, const QString& filter, const QString& options) override
    {
        m_office->storeCopy(path, filter, options);
    }

private:
    std::unique_ptr<WordApplication> m_office;
    StepSeconds& m_steps;
};

// The real office, handing out timed instances.
class TimedOffice final : public WordAutomation
{
public:
    TimedOffice(UnoWordAutomation& office, StepSeconds& steps) : m_office(office), m_steps(steps) {}

    std::unique_ptr<WordApplication> createProbeInstance() override { return m_office.createProbeInstance(); }
    std::unique_ptr<WordApplication> createInstance() override
    {
        auto instance = timed(m_steps[StartAndConnect], [&] { return m_office.createInstance(); });
        return std::make_unique<TimedInstance>(std::move(instance), m_steps);
    }
    QString runningInstanceName() override { return m_office.runningInstanceName(); }
    std::unique_ptr<WordApplication> createPrivateInstance() override
    {
        return m_office.createPrivateInstance();
    }

private:
    UnoWordAutomation& m_office;
    StepSeconds& m_steps;
};

struct ImportTimes
{
    double seconds = 0;
    StepSeconds steps{};
};

// One import, from the click to the import's end (the "Done." box, answered at once).
ImportTimes importRun(UnoWordAutomation& office, const QStringList& files, bench::AnsweringDialogs& dialogs,
                      SettingsStore& settings)
{
    ImportTimes times;
    TimedOffice timedOffice(office, times.steps);
    bench::ImportContext import(files, dialogs, settings, &timedOffice);
    ImportRun run;
    QElapsedTimer timer;
    timer.start();
    run.startImport(import.context);
    times.seconds = double(timer.nsecsElapsed()) / 1e9;
    double accounted = 0;
    for (int step = 0; step < Rest; ++step)
        accounted += times.steps[step];
    times.steps[Rest] = times.seconds - accounted;
    return times;
}

// The text Writer shows for the files typed in order, each followed by one paragraph mark: every
// line end one paragraph end, paragraphs joined by "\n".
QString expectedText(const QStringList& files)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r"));
    QString text;
    for (const QString& path : files) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        text += QString::fromUtf8(file.readAll()).replace(lineEnd, QStringLiteral("\n"));
        text += u'\n';
    }
    return text;
}

// Whether the office on `profile` answers a connection of the reader's own, how many paragraphs its
// document holds, and whether it holds exactly `expected`.
struct OfficeCheck
{
    bool answers = false;
    bool textExact = false;
    qsizetype paragraphs = -1;
};

OfficeCheck checkOffice(const QString& soffice, const QString& profile, const QString& reader,
                        const QString& expected)
{
    OfficeCheck result;
    const QString pipe = QStringLiteral("benchcheck_%1").arg(QCoreApplication::applicationPid());
    // A second start on the same profile hands the accept request to the running office.
    QProcess::execute(
        soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                  QStringLiteral("--nologo"), QStringLiteral("--norestore"), QStringLiteral("--nodefault"),
                  QStringLiteral("--accept=pipe,name=%1;urp;").arg(pipe)});
    QProcess process;
    process.start(reader, {pipe, QStringLiteral("30")});
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    if (process.exitCode() != 0)
        return result;
    result.answers = true;
    const QJsonArray texts = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    for (const QJsonValue& value : texts) {
        const QString text = value.toString();
        result.paragraphs = std::max(result.paragraphs, text.count(u'\n') + 1);
        result.textExact = result.textExact || text == expected;
    }
    return result;
}

double convertSeconds(const QString& soffice, const QString& profile, const QString& input,
                      const QString& outDir)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(
        soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                  QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                  QStringLiteral("docx"), QStringLiteral("--outdir"), outDir, input});
    process.waitForFinished(600000);
    return double(timer.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QByteArray joined(const std::vector<double>& values)
{
    QByteArray text;
    for (double value : values)
        text += (text.isEmpty() ? "" : " ") + QByteArray::number(value, 'f', 2);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3 || argc > 6) {
        std::fprintf(stderr, "usage: bench_import CORPUS_DIR SCRATCH_DIR [READER [RUNS [REFERENCE_RUNS]]]\n");
        return 2;
    }
    const QString corpus = QString::fromLocal8Bit(argv[1]);
    const QString scratch = QString::fromLocal8Bit(argv[2]);
    const QString reader = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    const int referenceRuns = std::min(runs, argc > 5 ? std::max(1, std::atoi(argv[5])) : 3);
    bench::AnsweringDialogs dialogs;
    SettingsStore settings(scratch + QStringLiteral("/settings.ini"));
    const QStringList files = textFiles(corpus, dialogs);

    // The same text, concatenated in list order with one line end after each file, for the reference.
    const QString concatenated = scratch + QStringLiteral("/corpus.txt");
    qint64 bytes = 0;
    {
        QFile out(concatenated);
        out.open(QIODevice::WriteOnly);
        for (const QString& path : files) {
            QFile in(path);
            in.open(QIODevice::ReadOnly);
            const QByteArray text = in.readAll();
            bytes += text.size();
            out.write(text);
            out.write("\n");
        }
    }

    UnoWordAutomation::Options options;
    options.importProfile = scratch + QStringLiteral("/import-profile");
    options.probeProfile = scratch + QStringLiteral("/probe-profile");
    options.logFolder = scratch + QStringLiteral("/logs");
    UnoWordAutomation office(options);
    const QString soffice = QStringLiteral("/usr/lib/libreoffice/program/soffice");
    const QString convertProfile = scratch + QStringLiteral("/convert-profile");

    // Warm-up: both profiles exist and both offices have run once, then ours is ended again, so that
    // each measured import starts its office as a user's first import of the day would.
    importRun(office, files.mid(0, 1), dialogs, settings);
    office.killStartedOffices();
    convertSeconds(soffice, convertProfile, files.first(), scratch);

    std::printf("files: %lld\n", static_cast<long long>(files.size()));
    std::printf("megabytes: %.2f\n", double(bytes) / 1e6);
    std::vector<ImportTimes> imports;
    std::vector<double> references;
    OfficeCheck check;
    for (int run = 1; run <= runs; ++run) {
        imports.push_back(importRun(office, files, dialogs, settings));
        const ImportTimes& times = imports.back();
        std::printf("import_run_%d_seconds: %.2f (", run, times.seconds);
        for (int step = 0; step < StepCount; ++step)
            std::printf("%s%s %.2f", step ? ", " : "", kStepNames[size_t(step)], times.steps[size_t(step)]);
        std::printf(")\n");
        std::fflush(stdout);
        if (run == runs && !reader.isEmpty())
            check = checkOffice(soffice, options.importProfile, reader, expectedText(files));
        office.killStartedOffices();
        if (run <= referenceRuns) {
            references.push_back(convertSeconds(soffice, convertProfile, concatenated, scratch));
            std::printf("convert_run_%d_seconds: %.2f\n", run, references.back());
            std::fflush(stdout);
        }
    }

    std::vector<double> seconds;
    for (const ImportTimes& times : imports)
        seconds.push_back(times.seconds);
    const double ours = median(seconds);
    const double reference = median(references);
    const auto [fastest, slowest] = std::minmax_element(seconds.begin(), seconds.end());
    std::printf("error_reports: %d\n", dialogs.errorReports);
    std::printf("import_step_median_seconds:");
    for (int step = 0; step < StepCount; ++step) {
        std::vector<double> stepSeconds;
        for (const ImportTimes& times : imports)
            stepSeconds.push_back(times.steps[size_t(step)]);
        std::printf("%s %s %.2f", step ? "," : "", kStepNames[size_t(step)], median(stepSeconds));
    }
    std::printf("\n");
    std::printf("import_to_visible_window_seconds: %.2f (median of %d runs: %s)\n", ours, runs,
                joined(seconds).constData());
    std::printf("import_spread_seconds: %.2f (fastest %.2f, slowest %.2f)\n", *slowest - *fastest, *fastest,
                *slowest);
    std::printf("import_slowest_to_median: %.3f (target <= 1.5)\n", *slowest / ours);
    std::printf("libreoffice_convert_to_docx_seconds: %.2f (median of %d runs: %s)\n", reference,
                referenceRuns, joined(references).constData());
    std::printf("ratio_import_to_convert: %.3f (target <= 0.10)\n", ours / reference);
    if (!reader.isEmpty()) {
        std::printf("document_paragraphs: %lld\n", static_cast<long long>(check.paragraphs));
        std::printf("writer_answers_after_import: %s\n", check.answers ? "yes" : "no");
        std::printf("writer_text_exact: %s\n", check.textExact ? "yes" : "no");
    }
    return 0;
}
