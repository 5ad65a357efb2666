// "Start Importing" on a corpus of text files, through the real import path into a visible Writer
// window, against LibreOffice's own `--convert-to docx` of the same text concatenated, in one run.
//   bench_import CORPUS_DIR SCRATCH_DIR [READER]
// Run it under an X display (bench/import.sh starts Xvfb): the import shows a real window. After the
// timed run, once the program has let go of the office, READER (tools/read_office_documents) checks
// through a connection of its own that Writer still answers and holds exactly the text typed.
#include "commands/FileList.h"
#include "folderscan/AddFolder.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "platform/office/UnoWordAutomation.h"
#include "platform/office/UnoWriterApplication.h"
#include "support/ImportStandIn.h"
#include "wordimport/ImportRun.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QUrl>
#include <cstdio>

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

double importSeconds(UnoWordAutomation& office, const QStringList& files, bench::AnsweringDialogs& dialogs,
                     SettingsStore& settings, int* paragraphs, QString* typed = nullptr)
{
    bench::ImportContext import(files, dialogs, settings, &office);
    ImportRun run;
    QElapsedTimer timer;
    timer.start();
    run.startImport(import.context); // returns once the document's window is shown
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (paragraphs) {
        auto document = office.retainedInstance(office.retainedInstanceCount() - 1);
        *paragraphs = document ? int(document->paragraphs().size()) : -1;
        if (typed && document)
            *typed = document->wholeText();
    }
    office.releaseRetainedInstances();
    return seconds;
}

// Whether the office on `profile` answers a connection of the reader's own within seconds, and
// whether one of its documents holds exactly `typed`.
struct OfficeCheck
{
    bool answers = false;
    bool textExact = false;
};

OfficeCheck checkOffice(const QString& soffice, const QString& profile, const QString& reader,
                        const QString& typed)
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
    for (const QJsonValue& text : texts)
        result.textExact = result.textExact || text.toString() == typed;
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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: bench_import CORPUS_DIR SCRATCH_DIR [READER]\n");
        return 2;
    }
    const QString corpus = QString::fromLocal8Bit(argv[1]);
    const QString scratch = QString::fromLocal8Bit(argv[2]);
    bench::AnsweringDialogs dialogs;
    SettingsStore settings(scratch + QStringLiteral("/settings.ini"));
    const QStringList files = textFiles(corpus, dialogs);

    // The same text, concatenated in list order with one line end after each file, for the reference.
    const QString joined = scratch + QStringLiteral("/corpus.txt");
    qint64 bytes = 0;
    {
        QFile out(joined);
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
    options.retainInstances = true;
    UnoWordAutomation office(options);

    // Warm-up: both profiles exist and both offices have run once, then ours is ended again, so the
    // measured import starts its office as a user's first import of the day would.
    importSeconds(office, files.mid(0, 1), dialogs, settings, nullptr);
    office.killStartedOffices();
    const QString soffice = QStringLiteral("/usr/lib/libreoffice/program/soffice");
    convertSeconds(soffice, scratch + QStringLiteral("/convert-profile"), files.first(), scratch);

    int paragraphs = 0;
    QString typed;
    const double ours = importSeconds(office, files, dialogs, settings, &paragraphs, &typed);
    const OfficeCheck check =
        argc == 4 ? checkOffice(soffice, options.importProfile, QString::fromLocal8Bit(argv[3]), typed)
                  : OfficeCheck();
    office.killStartedOffices();
    const double reference =
        convertSeconds(soffice, scratch + QStringLiteral("/convert-profile"), joined, scratch);

    std::printf("files: %lld\n", static_cast<long long>(files.size()));
    std::printf("megabytes: %.2f\n", double(bytes) / 1e6);
    std::printf("document_paragraphs: %d\n", paragraphs);
    std::printf("error_reports: %d\n", dialogs.errorReports);
    std::printf("import_to_visible_window_seconds: %.2f\n", ours);
    std::printf("libreoffice_convert_to_docx_seconds: %.2f\n", reference);
    std::printf("ratio_import_to_convert: %.3f\n", ours / reference);
    if (argc == 4) {
        std::printf("writer_answers_after_import: %s\n", check.answers ? "yes" : "no");
        std::printf("writer_text_exact: %s\n", check.textExact ? "yes" : "no");
    }
    return 0;
}
