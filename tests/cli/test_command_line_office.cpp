// The command line against a real headless office: every option, stored in every format and read
// back (styles, page breaks, exact text), a file that fails in the middle of the list, and the program
// itself started without a display, on a terminal and off it, and interrupted.
#include "folderscan/ScanFixtures.h"

#include "cli/ExportReport.h"
#include "cli/ExportRun.h"
#include "cli/OutputFormats.h"
#include "platform/NativePath.h"
#include "platform/office/OfficeProcess.h"
#include "platform/office/RunningOffices.h"
#include "platform/office/UnoWordAutomation.h"
#include "platform/office/UnoWriterApplication.h"
#include "support/TestOffice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>

using namespace quorvane;
using namespace quorvane::cli;
using quorvane::testing::Tree;

namespace {

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Lines : ExportReport
{
    QStringList lines;
    void stage(const QString&, int, int) override {}
    void fileStarted(int, int, const QString&) override {}
    void fileFailed(const QString& path, const QString& reason) override
    {
        lines << path + QStringLiteral(": ") + reason;
    }
    void problem(const QString& text) override { lines << text; }
    void stored(const QString&, int typed, int failed) override
    {
        lines << QStringLiteral("stored %1, %2 failed").arg(typed).arg(failed);
    }
};

// The office the command line starts (on a private profile, ended with each run) and another one
// that reads the stored documents back.
class CommandLineOffice : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        exporter =
            new UnoWordAutomation(test::testOfficeOptions(scratch().filePath(QStringLiteral("exporter"))));
        readerOffice =
            new UnoWordAutomation(test::testOfficeOptions(scratch().filePath(QStringLiteral("reader"))));
        reader = dynamic_cast<UnoWriterApplication*>(readerOffice->createInstance().release());
    }
    static void TearDownTestSuite()
    {
        delete reader;
        reader = nullptr;
        for (UnoWordAutomation* office : {exporter, readerOffice}) {
            office->killStartedOffices();
            delete office;
        }
        exporter = readerOffice = nullptr;
    }

    int run(ExportRequest request, Lines* report = nullptr)
    {
        Lines lines;
        return ExportRun(*exporter, report ? *report : lines).run(request);
    }

    static test::StyledDocument read(const QString& path)
    {
        reader->loadDocument(path);
        test::StyledDocument document = test::readStyledDocument(*reader);
        reader->abandonDocument();
        return document;
    }

    static inline UnoWordAutomation* exporter = nullptr;
    static inline UnoWordAutomation* readerOffice = nullptr;
    static inline UnoWriterApplication* reader = nullptr;
};

// Three chapters whose names sort wrongly by characters, with text that tests the typing.
struct Chapters
{
    Tree tree;
    Chapters()
    {
        tree.file(QStringLiteral("ch10.txt"), "Zehn: Grüße aus Köln\r\nzweite Zeile\r\n");
        tree.file(QStringLiteral("ch2.txt"), "\ntwo\tafter a leading line end");
        tree.file(QStringLiteral("ch1.txt"), "");
        tree.file(QStringLiteral("notes.md"), "not a chapter");
    }
};

} // namespace

TEST_F(CommandLineOffice, OdtAndDocxReadBackWithHeadingsPageBreaksAndTheExactText)
{
    Chapters chapters;
    const QStringList paragraphs = {"ch1.txt",
                                    "",
                                    "ch2.txt",
                                    "",
                                    "two\tafter a leading line end",
                                    "ch10.txt",
                                    QStringLiteral("Zehn: Grüße aus Köln"),
                                    "zweite Zeile",
                                    "",
                                    ""};
    for (const char* extension : {"odt", "docx"}) {
        SCOPED_TRACE(extension);
        ExportRequest request;
        request.output = chapters.tree.at(QStringLiteral("book.") + QLatin1String(extension));
        request.paths = {chapters.tree.root()};
        request.headingPerFile = true;
        request.pageBreakPerFile = true;
        request.naturalSort = true;
        Lines report;
        ASSERT_EQ(run(request, &report), kExitStored) << report.lines.join(u'\n').toStdString();
        EXPECT_EQ(report.lines, QStringList({"stored 3, 0 failed"}));
        const test::StyledDocument document = read(request.output);
        EXPECT_EQ(document.paragraphs, paragraphs);
        EXPECT_EQ(document.headings, QList<int>({0, 2, 5}));
        EXPECT_EQ(document.pageBreaks, QList<int>({2, 5}));
        EXPECT_TRUE(document.otherStyles.isEmpty()) << document.otherStyles.join(u',').toStdString();
    }
    // Nothing but the two documents was left beside the text files.
    EXPECT_EQ(QDir(chapters.tree.root()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"book.docx", "book.odt", "ch1.txt", "ch10.txt", "ch2.txt", "notes.md"}));
}

TEST_F(CommandLineOffice, EveryFormatHoldsTheSameTextAndWithoutOptionsOnlyTheText)
{
    Chapters chapters;
    QTemporaryDir stored; // apart from the chapters, which would otherwise gather the .txt output
    // Without --sort the folder's own order (as folder listings sort names); without --heading and
    // --page-break only the files' text, as the window's import types it.
    const QStringList paragraphs = {
        "", "Zehn: Grüße aus Köln", "zweite Zeile", "", "", "two\tafter a leading line end", ""};
    for (const QString& extension : knownExtensions()) {
        SCOPED_TRACE(extension.toStdString());
        ExportRequest request;
        request.output = stored.filePath(QStringLiteral("plain") + extension);
        request.paths = {chapters.tree.root()};
        ASSERT_EQ(run(request), kExitStored);
        if (extension == QLatin1String(".pdf")) {
            EXPECT_TRUE(contents(request.output).startsWith("%PDF-"));
            continue;
        }
        if (extension == QLatin1String(".txt")) {
            EXPECT_EQ(contents(request.output), paragraphs.join(u'\n').toUtf8() + '\n');
            continue;
        }
        const test::StyledDocument document = read(request.output);
        QStringList expected = paragraphs;
        if (extension == QLatin1String(".html"))
            expected.replaceInStrings(QStringLiteral("\t"),
                                      QStringLiteral(" ")); // HTML reads a tab as a space
        EXPECT_EQ(document.paragraphs, expected);
        EXPECT_TRUE(document.headings.isEmpty());
        EXPECT_TRUE(document.pageBreaks.isEmpty());
    }

    // Headings and page breaks in the remaining formats: in the PDF one page per file.
    for (const char* extension : {"fodt", "doc", "rtf", "pdf"}) {
        SCOPED_TRACE(extension);
        ExportRequest request;
        request.output = stored.filePath(QStringLiteral("parts.") + QLatin1String(extension));
        request.paths = {chapters.tree.root()};
        request.headingPerFile = true;
        request.pageBreakPerFile = true;
        ASSERT_EQ(run(request), kExitStored);
        if (QLatin1String(extension) == QLatin1String("pdf")) {
            const QByteArray pdf = contents(request.output);
            qsizetype pages = 0;
            QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))
                                                     .globalMatch(QString::fromLatin1(pdf));
            while (it.hasNext()) {
                it.next();
                ++pages;
            }
            EXPECT_EQ(pages, 3);
            continue;
        }
        const test::StyledDocument document = read(request.output);
        EXPECT_EQ(document.headings, QList<int>({0, 2, 6}));
        EXPECT_EQ(document.pageBreaks, QList<int>({2, 6}));
    }
}

TEST_F(CommandLineOffice, AFileThatFailsInTheMiddleIsNamedAndTheOthersAreStored)
{
    Tree tree;
    const QString a = tree.file(QStringLiteral("a.txt"), "alpha");
    const QString missing = tree.at(QStringLiteral("missing.txt"));
    const QString fifo = tree.at(QStringLiteral("pipe.txt"));
    quorvane::testing::makeFifo(fifo);
    const QString program = tree.file(QStringLiteral("program.txt"), QByteArray("\x7f"
                                                                                "ELF\x02\x01\x01\0\0\0",
                                                                                10));
    const QString c = tree.file(QStringLiteral("c.txt"), "gamma");
    ExportRequest request;
    request.output = tree.at(QStringLiteral("out.odt"));
    request.paths = {a, missing, fifo, program, c};
    request.headingPerFile = true;
    request.pageBreakPerFile = true;
    Lines report;
    EXPECT_EQ(run(request, &report), kExitStoredWithFailures);
    EXPECT_EQ(report.lines, QStringList({missing + QStringLiteral(": No such file or directory"),
                                         fifo + QStringLiteral(": Not a regular file"),
                                         program + QStringLiteral(": left out: it does not hold text"),
                                         "stored 2, 3 failed"}));
    const test::StyledDocument document = read(request.output);
    // A file that could not be read leaves nothing, not even its name.
    EXPECT_EQ(document.paragraphs, QStringList({"a.txt", "alpha", "c.txt", "gamma", ""}));
    EXPECT_EQ(document.headings, QList<int>({0, 2}));
    EXPECT_EQ(document.pageBreaks, QList<int>({2}));
}

TEST_F(CommandLineOffice, ExtensionPatternsAndForceChooseWhatIsTypedAndWhereItGoes)
{
    Chapters chapters;
    ExportRequest request;
    request.output = chapters.tree.at(QStringLiteral("notes.txt"));
    request.paths = {chapters.tree.root()};
    request.pattern = QStringLiteral("*.md");
    ASSERT_EQ(run(request), kExitStored);
    EXPECT_EQ(contents(request.output), "not a chapter\n\n");

    request.pattern = QStringLiteral("ch?.txt");
    Lines refused;
    EXPECT_EQ(run(request, &refused), kExitNothingStored);
    EXPECT_EQ(refused.lines,
              QStringList({request.output + QStringLiteral(": already exists (--force replaces it)")}));
    request.force = true;
    ASSERT_EQ(run(request), kExitStored);
    EXPECT_EQ(contents(request.output), "\n\ntwo\tafter a leading line end\n\n");
}

namespace {

struct ProgramRun
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The program's environment: no display at all, and a cache folder of the test's own.
QProcessEnvironment programEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), scratch().filePath(QStringLiteral("cache")));
    return environment;
}

const QString kProgram = QStringLiteral(QUORVANE_PROGRAM_DIR "/quorvane");

ProgramRun runProgram(const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(programEnvironment());
    process.start(kProgram, arguments);
    EXPECT_TRUE(process.waitForFinished(300000));
    ProgramRun result;
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Office processes still running on the command line's profiles in the test's cache folder.
int leftOffices()
{
    const QString marker =
        QUrl::fromLocalFile(scratch().filePath(QStringLiteral("cache"))).toString(QUrl::FullyEncoded);
    int count = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(entry));
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "soffice.bin" ||
            !commandLine.open(QIODevice::ReadOnly))
            continue;
        count += commandLine.readAll().contains(marker.toUtf8()) ? 1 : 0;
    }
    return count;
}

// What to do to the program once its output shows a text (after the step before).
struct TerminalStep
{
    QByteArray text;
    std::function<void(pid_t)> action;
};

// The program's path with the arguments, and its environment, as execve takes them.
struct ProgramCall
{
    std::vector<QByteArray> bytes;
    std::vector<QByteArray> environment;
    std::vector<char*> argv;
    std::vector<char*> envp;

    explicit ProgramCall(const std::vector<QByteArray>& arguments) : bytes{QFile::encodeName(kProgram)}
    {
        bytes.insert(bytes.end(), arguments.begin(), arguments.end());
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        for (const QString& entry : programEnvironment().toStringList())
            environment.push_back(entry.toLocal8Bit());
        for (QByteArray& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
    }
};

// The program started on a terminal of its own; each step runs once the output shows its text.
ProgramRun runOnTerminal(const QStringList& arguments, const std::vector<TerminalStep>& steps)
{
    std::vector<QByteArray> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    ProgramCall call(bytes);
    char* const* argv = call.argv.data();
    char* const* envp = call.envp.data();

    struct winsize size = {};
    size.ws_col = 100;
    size.ws_row = 30;
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
    if (pid == 0) {
        ::execve(argv[0], argv, envp);
        ::_exit(127);
    }
    ProgramRun result;
    if (pid < 0) {
        ADD_FAILURE() << "forkpty failed";
        return result;
    }
    std::size_t step = 0;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        pollfd poll{terminal, POLLIN, 0};
        if (::poll(&poll, 1, 200) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            if (n <= 0)
                break; // the program has ended and closed the terminal
            result.err.append(buffer, n);
        }
        while (step < steps.size() && result.err.contains(steps[step].text)) {
            steps[step].action(pid);
            ++step;
        }
        if (timer.elapsed() > 300000) {
            ::kill(pid, SIGKILL);
            ADD_FAILURE() << "the program did not end";
            break;
        }
    }
    ::close(terminal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

ProgramRun runOnTerminal(const QStringList& arguments, const QByteArray& text = {},
                         const std::function<void(pid_t)>& whenShown = {})
{
    if (text.isEmpty())
        return runOnTerminal(arguments, std::vector<TerminalStep>());
    return runOnTerminal(arguments, {{text, whenShown}});
}

// Waits up to `seconds` until `done` holds; gives whether it does.
bool waitFor(const std::function<bool()>& done, int seconds)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < seconds * 1000)
        QThread::msleep(20);
    return done();
}

// Text of `megabytes` MB that the office takes a while to store.
QByteArray longText(int megabytes)
{
    QByteArray text;
    for (int line = 0; text.size() < megabytes * 1000000; ++line)
        text += "Line " + QByteArray::number(line) + " of a long chapter, " +
                QByteArray::number(qint64(line) * 7919, 16) + " words to lay out in it.\n";
    return text;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// The program started with arguments given as bytes (a name need not be UTF-8), off a terminal.
ProgramRun runProgramWithBytes(const std::vector<QByteArray>& arguments)
{
    ProgramCall call(arguments);
    int errors[2];
    EXPECT_EQ(::pipe2(errors, O_CLOEXEC), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(errors[1], STDERR_FILENO);
        ::execve(call.argv[0], call.argv.data(), call.envp.data());
        ::_exit(127);
    }
    ::close(errors[1]);
    ProgramRun result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;)
        result.err.append(buffer, n);
    ::close(errors[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace

// Names that are not UTF-8 (a file of a gathered folder, a folder, a file named on the command line,
// and the output itself): every file is read and typed, and the document is stored under the exact
// bytes asked for, with nothing else left beside it.
TEST_F(CommandLineOffice, NamesThatAreNotUtf8AreReadTypedAndStoredByTheirBytes)
{
    Tree tree;
    fileByBytes(tree, "g/01 first.txt", "first");
    fileByBytes(tree, "g/05 caf\xe9 latin1.txt", "caf\xe9 au lait");
    fileByBytes(tree, "g/sub\xff/x.txt", "inside");
    fileByBytes(tree, "named\xe8.txt", "named");
    tree.folder("out");
    const QByteArray root = fs::encodePath(tree.root());
    const ProgramRun run = runProgramWithBytes(
        {"--output", root + "/out/book-\xe9.odt", "--heading", root + "/g", root + "/named\xe8.txt"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(leftOffices(), 0);

    // The document alone, under its own bytes: nothing half-stored beside it.
    QByteArrayList names;
    if (DIR* folder = ::opendir((root + "/out").constData())) {
        while (const dirent* entry = ::readdir(folder))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.append(entry->d_name);
        ::closedir(folder);
    }
    EXPECT_EQ(names, QByteArrayList({"book-\xe9.odt"}));
    // Each file under its heading, the name shown with its odd byte as Windows-1252.
    const test::StyledDocument document = read(fs::decodePath(root + "/out/book-\xe9.odt"));
    EXPECT_EQ(document.paragraphs, QStringList({"01 first.txt", "first", QStringLiteral("05 café latin1.txt"),
                                                QStringLiteral("café au lait"), "x.txt", "inside",
                                                QStringLiteral("namedè.txt"), "named", ""}));
}

TEST_F(CommandLineOffice, TheProgramNeedsNoDisplayAndAnswersWithItsExitStatus)
{
    const ProgramRun version = runProgram({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quorvane " QUORVANE_VERSION "\n");
    const ProgramRun help = runProgram({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: quorvane --output FILE [OPTION]... PATH...\n"));
    const ProgramRun wrong = runProgram({QStringLiteral("--outptu"), QStringLiteral("x.odt")});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err, "quorvane: unknown option --outptu\nTry 'quorvane --help' for more information.\n");

    Chapters chapters;
    const QString output = chapters.tree.at(QStringLiteral("book.odt"));
    const ProgramRun stored = runProgram({QStringLiteral("--output"), output, QStringLiteral("--sort"),
                                          QStringLiteral("natural"), chapters.tree.root()});
    EXPECT_EQ(stored.status, 0);
    EXPECT_EQ(stored.err, ""); // not a terminal: no progress, and nothing failed
    EXPECT_EQ(read(output).paragraphs.size(), 7);

    const QString missing = chapters.tree.at(QStringLiteral("missing.txt"));
    const ProgramRun partly =
        runProgram({QStringLiteral("-o"), chapters.tree.at(QStringLiteral("partly.docx")),
                    chapters.tree.at(QStringLiteral("ch1.txt")), missing});
    EXPECT_EQ(partly.status, 1);
    EXPECT_EQ(partly.err, "quorvane: " + missing.toUtf8() + ": No such file or directory\n");
    EXPECT_TRUE(QFile::exists(chapters.tree.at(QStringLiteral("partly.docx"))));

    const ProgramRun refused = runProgram({QStringLiteral("-o"), output, chapters.tree.root()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "quorvane: " + output.toUtf8() + ": already exists (--force replaces it)\n");

    const ProgramRun none =
        runProgram({QStringLiteral("-o"), chapters.tree.at(QStringLiteral("none.odt")), missing});
    EXPECT_EQ(none.status, 2);
    EXPECT_FALSE(QFile::exists(chapters.tree.at(QStringLiteral("none.odt"))));
    EXPECT_EQ(leftOffices(), 0);
}

TEST_F(CommandLineOffice, OnATerminalTheProgressShowsAndAnInterruptionStoresNothing)
{
    Chapters chapters;
    const QString output = chapters.tree.at(QStringLiteral("book.odt"));
    const ProgramRun shown = runOnTerminal({QStringLiteral("-o"), output, chapters.tree.root()});
    EXPECT_EQ(shown.status, 0);
    EXPECT_TRUE(shown.err.contains("starting the office\033[K")) << shown.err.toStdString();
    EXPECT_TRUE(shown.err.contains("] file 3 of 3: ch2.txt\033[K"));
    EXPECT_TRUE(shown.err.contains("storing book.odt\033[K"));
    EXPECT_TRUE(shown.err.endsWith("\r\033[Kquorvane: stored " + output.toUtf8() + " (3 files)\r\n"));

    const QString second = chapters.tree.at(QStringLiteral("second.odt"));
    const ProgramRun stopped = runOnTerminal({QStringLiteral("-o"), second, chapters.tree.root()},
                                             "starting the office", [](pid_t pid) { ::kill(pid, SIGINT); });
    EXPECT_EQ(stopped.status, 2);
    EXPECT_TRUE(stopped.err.endsWith("quorvane: stopped; nothing was stored\r\n"))
        << stopped.err.toStdString();
    EXPECT_EQ(QDir(chapters.tree.root()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"book.odt", "ch1.txt", "ch10.txt", "ch2.txt", "notes.md"}));
    EXPECT_EQ(leftOffices(), 0);

    // A second interruption, once the office runs, ends the program at once, and its office with it.
    const QString third = chapters.tree.at(QStringLiteral("third.odt"));
    bool officeSeen = false;
    const ProgramRun ended = runOnTerminal({QStringLiteral("-o"), third, chapters.tree.root()},
                                           "starting the office", [&](pid_t pid) {
                                               QElapsedTimer waited;
                                               waited.start();
                                               while (leftOffices() == 0 && waited.elapsed() < 60000)
                                                   QThread::msleep(20);
                                               officeSeen = leftOffices() == 1;
                                               ::kill(pid, SIGINT);
                                               // Two signals sent at once would arrive as one.
                                               QThread::msleep(100);
                                               ::kill(pid, SIGINT);
                                           });
    ASSERT_TRUE(officeSeen);
    EXPECT_EQ(ended.status, -1); // ended by the signal
    QElapsedTimer gone;
    gone.start();
    while (leftOffices() > 0 && gone.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_EQ(leftOffices(), 0);
    EXPECT_EQ(QDir(chapters.tree.root()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"book.odt", "ch1.txt", "ch10.txt", "ch2.txt", "notes.md"}));
}

TEST_F(CommandLineOffice, AKilledRunLeavesNoOfficeAndTheNextRunRemovesWhatItLeftBeside)
{
    Tree tree;
    tree.file(QStringLiteral("long.txt"), longText(20));
    const QString output = tree.at(QStringLiteral("long.odt"));
    bool killed = false;
    // Killed outright while the office stores: the run can clear nothing up itself.
    runOnTerminal(
        {QStringLiteral("-o"), output, tree.at(QStringLiteral("long.txt"))}, "storing long.odt",
        [&](pid_t pid) {
            killed = leftOffices() == 1;
            // Once the office has its lock file beside the output, it stores.
            waitFor([&] { return !filesIn(tree.root()).filter(QStringLiteral(".~lock.")).isEmpty(); }, 60);
            ::kill(pid, SIGKILL);
        });
    ASSERT_TRUE(killed);
    // Its office goes with it.
    EXPECT_TRUE(waitFor([] { return leftOffices() == 0; }, 10));
    const QStringList leftBeside = filesIn(tree.root());
    EXPECT_GT(leftBeside.size(), 2) << leftBeside.join(u' ').toStdString();

    // The next run removes what the killed one left beside its output, and only that.
    tree.file(QStringLiteral("short.txt"), "short");
    tree.file(QStringLiteral(".long.odt.someone"), "not the run's");
    const ProgramRun next = runProgram(
        {QStringLiteral("-o"), tree.at(QStringLiteral("short.odt")), tree.at(QStringLiteral("short.txt"))});
    EXPECT_EQ(next.status, 0) << next.err.toStdString();
    EXPECT_EQ(filesIn(tree.root()), QStringList({".long.odt.someone", "long.txt", "short.odt", "short.txt"}))
        << "left by the killed run: " << leftBeside.join(u' ').toStdString();
    EXPECT_EQ(leftOffices(), 0);
}

TEST_F(CommandLineOffice, ARunDoesNotJoinAnOfficeLeftRunningOnItsProfile)
{
    // An office on the command line's profile that no run owns any more (as a run killed before
    // offices went with their runs left it).
    const QString profile =
        scratch().filePath(QStringLiteral("cache/Tavistrel/Quorvane/command-line/1/profile"));
    QDir().mkpath(profile);
    QString soffice = findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        soffice = QStringLiteral("/usr/lib/libreoffice/program/soffice");
    const std::shared_ptr<OfficeProcess> orphan = OfficeProcess::start(
        soffice,
        {QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
         QStringLiteral("--nodefault"), QStringLiteral("--nolockcheck"),
         QStringLiteral("-env:UserInstallation=") +
             QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded)},
        scratch().filePath(QStringLiteral("orphan.log")));
    ASSERT_TRUE(waitFor([] { return leftOffices() == 1; }, 60));
    QThread::sleep(3); // until it takes starts over

    Tree tree;
    tree.file(QStringLiteral("a.txt"), "alpha");
    const ProgramRun run = runProgram({QStringLiteral("-o"), tree.at(QStringLiteral("a.odt")), tree.root()});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(read(tree.at(QStringLiteral("a.odt"))).paragraphs, QStringList({"alpha", ""}));
    EXPECT_TRUE(waitFor([] { return leftOffices() == 0; }, 10));
    if (!orphan->hasExited())
        orphan->killGroup();
}

TEST_F(CommandLineOffice, InterruptedWhileStoringItSaysSoAtOnceAndTwiceLeavesNothing)
{
    Tree tree;
    tree.file(QStringLiteral("long.txt"), longText(20));
    const QString output = tree.at(QStringLiteral("long.odt"));
    QByteArray shownBeforeSecond;
    const ProgramRun ended = runOnTerminal(
        {QStringLiteral("-o"), output, tree.at(QStringLiteral("long.txt"))},
        {{"storing long.odt",
          [&](pid_t pid) {
              // Once the office has its lock file beside the output, it stores.
              waitFor([&] { return !filesIn(tree.root()).filter(QStringLiteral(".~lock.")).isEmpty(); }, 60);
              ::kill(pid, SIGINT);
          }},
         // Said while the office still stores.
         {"quorvane: stopping once the office has finished storing; Ctrl-C again stops now\r\n",
          [&](pid_t pid) {
              shownBeforeSecond = "yes";
              QThread::msleep(500);
              ::kill(pid, SIGINT);
          }}});
    EXPECT_EQ(shownBeforeSecond, "yes") << ended.err.toStdString();
    EXPECT_EQ(ended.status, -1) << ended.err.toStdString(); // ended by the signal
    EXPECT_TRUE(ended.err.contains("storing long.odt\033[K\r\nquorvane: stopping once"))
        << ended.err.toStdString();
    EXPECT_TRUE(ended.err.endsWith("quorvane: stopped; nothing was stored\r\n")) << ended.err.toStdString();
    EXPECT_TRUE(waitFor([] { return leftOffices() == 0; }, 10));
    EXPECT_EQ(filesIn(tree.root()), QStringList({"long.txt"}));
}

TEST_F(CommandLineOffice, AFullDiskIsNamedAndLeavesNothing)
{
    QTemporaryDir mountPoint;
    const QByteArray point = QFile::encodeName(mountPoint.path());
    if (std::system(("mount -t tmpfs -o size=256k tmpfs '" + point + "' 2>/dev/null").constData()) != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here (needs root)";
    Tree tree;
    QByteArray noise;
    for (quint32 n = 1; noise.size() < 2000000; n = n * 1664525u + 1013904223u)
        noise += QByteArray::number(n, 36) + (n % 7 == 0 ? "\n" : " ");
    tree.file(QStringLiteral("noise.txt"), noise);
    for (const char* name : {"full.odt", "full.docx"}) {
        SCOPED_TRACE(name);
        const QString output = mountPoint.filePath(QLatin1String(name));
        const ProgramRun run = runProgram({QStringLiteral("-o"), output, tree.root()});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "quorvane: " + output.toUtf8() +
                               " could not be stored: No space left on device; nothing was stored\n");
        EXPECT_EQ(filesIn(mountPoint.path()), QStringList());
    }
    std::system(("umount '" + point + "'").constData());
    EXPECT_EQ(leftOffices(), 0);
}
