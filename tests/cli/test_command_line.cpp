// The command line without an office: reading the arguments, checking the output file, gathering the
// files, the console report, and the run's handling of an office that cannot start or fails half-way
// (a double stands in for the office only there).
#include "folderscan/ScanFixtures.h"

#include "cli/CommandLine.h"
#include "cli/CommandLineMain.h"
#include "cli/ExportReport.h"
#include "cli/ExportRun.h"
#include "cli/OutputFile.h"
#include "cli/PrivateProfile.h"
#include "commands/FileList.h"
#include "platform/Failure.h"
#include "support/OfficeDouble.h"
#include "support/TestWindow.h"
#include "window/MainWindow.h"

#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorvane;
using namespace quorvane::cli;
using quorvane::test::OfficeDouble;
using quorvane::testing::Tree;

namespace {

// Splits on single spaces and drops empty parts, with no quoting, so a table row cannot hold an
// argument containing a space; "--output= a" gives the two arguments "--output=" and "a".
QStringList words(const char* line)
{
    return QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
}

// What a run reported, line by line.
struct RecordingReport : ExportReport
{
    // Every call except fileStarted appends one line prefixed with its kind ("stage: ", "failed:
    // ", "problem: ", "stored: "), so a test can compare the whole sequence or filter it by kind
    // with starting().
    QStringList lines;
    // Called from fileStarted with the position it was given, so a test can act in the middle of a
    // run, for example request a stop when position 2 starts.
    std::function<void(int position)> onFile;

    // Only the text is kept; the two counts are ignored, so progress numbers are checked only
    // through ConsoleReport.
    void stage(const QString& text, int, int) override { lines << QStringLiteral("stage: ") + text; }
    // Records no line, so started files never show in lines; a test that counts lines sees only
    // stages, failures, problems and the stored summary.
    void fileStarted(int position, int count, const QString&) override
    {
        if (onFile)
            onFile(position);
        (void)count;
    }
    void fileFailed(const QString& path, const QString& reason) override
    {
        lines << QStringLiteral("failed: %1: %2").arg(path, reason);
    }
    void problem(const QString& text) override { lines << QStringLiteral("problem: ") + text; }
    void stored(const QString& path, int typed, int failed) override
    {
        // For example "stored: /t/out.odt 2 1" is two files typed and one that failed.
        lines << QStringLiteral("stored: %1 %2 %3").arg(path).arg(typed).arg(failed);
    }
    // Keeps the matching lines in the order they were reported; the match is a plain prefix test
    // on the line.
    QStringList starting(const char* kind) const
    {
        QStringList result;
        for (const QString& line : lines)
            if (line.startsWith(QLatin1String(kind)))
                result << line;
        return result;
    }
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as "(unreadable)", so a missing file fails the comparison
    // in the test instead of inside this helper.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// What a report wrote to its stream.
QByteArray written(const std::function<void(ConsoleReport&)>& use, bool terminal, int columns = 60)
{
    char* buffer = nullptr;
    size_t size = 0;
    // open_memstream gives a FILE* that writes into a growing malloc'd buffer; buffer and size
    // hold the final bytes only after fclose.
    std::FILE* stream = ::open_memstream(&buffer, &size);
    {
        // The report lives in its own scope so that whatever it writes when destroyed is in the
        // stream before the stream is closed.
        ConsoleReport report(stream, terminal, columns);
        use(report);
    }
    std::fclose(stream);
    QByteArray result(buffer, qsizetype(size));
    // The buffer belongs to the caller of open_memstream, so it is freed with free once copied
    // into the QByteArray.
    std::free(buffer);
    return result;
}

} // namespace

TEST(CommandLineArguments, EveryOptionInEveryFormAndTheDefaults)
{
    // Each row is one command line and the request it must yield: long and short forms, "=" and
    // separate values, options after paths, the --ext forms ("md" and ".md" become "*.md", a
    // pattern with * or ? stays as given), and "--" turning "--heading" and "-" into paths. Fields
    // a row does not set must keep their defaults: pattern "*.txt" and every flag false.
    const struct
    {
        const char* arguments;
        const char* output;
        const char* pattern;
        bool heading, pageBreak, natural, force;
        const char* paths;
    } table[] = {
        {"--output out.odt a.txt", "out.odt", "*.txt", false, false, false, false, "a.txt"},
        {"-o out.docx a b c", "out.docx", "*.txt", false, false, false, false, "a b c"},
        {"--output=out.pdf --heading --page-break --sort natural --force dir", "out.pdf", "*.txt", true, true,
         true, true, "dir"},
        {"dir --sort=natural --output out.odt", "out.odt", "*.txt", false, false, true, false, "dir"},
        {"--ext md -o o.odt d", "o.odt", "*.md", false, false, false, false, "d"},
        {"--ext .md -o o.odt d", "o.odt", "*.md", false, false, false, false, "d"},
        {"--ext=*.log -o o.odt d", "o.odt", "*.log", false, false, false, false, "d"},
        {"--ext * -o o.odt d", "o.odt", "*", false, false, false, false, "d"},
        {"--ext ch??.txt -o o.odt d", "o.odt", "ch??.txt", false, false, false, false, "d"},
        {"-o o.odt -- --heading -", "o.odt", "*.txt", false, false, false, false, "--heading -"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.arguments);
        const ParsedCommandLine parsed = parseCommandLine(words(row.arguments));
        // The refusal text is streamed so a row that parses as a refusal shows why.
        ASSERT_EQ(parsed.action, ParsedCommandLine::Action::Export) << parsed.refusal.toStdString();
        EXPECT_EQ(parsed.request.output, QString::fromUtf8(row.output));
        EXPECT_EQ(parsed.request.pattern, QString::fromUtf8(row.pattern));
        EXPECT_EQ(parsed.request.headingPerFile, row.heading);
        EXPECT_EQ(parsed.request.pageBreakPerFile, row.pageBreak);
        EXPECT_EQ(parsed.request.naturalSort, row.natural);
        EXPECT_EQ(parsed.request.force, row.force);
        // Paths must come back in the order given, after every option has been taken out.
        EXPECT_EQ(parsed.request.paths, words(row.paths));
    }
}

TEST(CommandLineArguments, HelpAndVersionWinAndEveryMistakeIsNamed)
{
    EXPECT_EQ(parseCommandLine(words("--help")).action, ParsedCommandLine::Action::Help);
    // --help wins even when an unknown option comes before it.
    EXPECT_EQ(parseCommandLine(words("--bogus -h")).action, ParsedCommandLine::Action::Help);
    // --version wins over an otherwise complete export request.
    EXPECT_EQ(parseCommandLine(words("-o x.odt --version a")).action, ParsedCommandLine::Action::Version);
    // After "--" the word --help is a path, so the request is an export.
    EXPECT_EQ(parseCommandLine(words("-o x.odt -- --help")).action, ParsedCommandLine::Action::Export);
    EXPECT_TRUE(usageText().contains(QStringLiteral(".odt .fodt .docx .doc .rtf .pdf .txt .html")));

    // Each mistake refuses with an exact message naming the option: "--output" with nothing after
    // it differs from an empty "--output=", a repeat is refused even with the same value, and
    // "--headings" is not taken as --heading.
    const struct
    {
        const char* arguments;
        const char* refusal;
    } table[] = {
        {"a.txt", "no output file: name it with --output FILE"},
        {"--output out.odt", "no files or folders to import: name at least one PATH"},
        {"--output", "option --output needs a value"},
        {"--output= a", "option --output needs a file name"},
        {"-o a.odt -o b.odt x", "option --output is given twice"},
        {"-o a.odt --sort size x", "option --sort knows only \"natural\", not \"size\""},
        {"-o a.odt --sort natural --sort natural x", "option --sort is given twice"},
        {"-o a.odt --ext . x", "option --ext needs a pattern, such as *.txt or md"},
        {"-o a.odt --ext a --ext b x", "option --ext is given twice"},
        {"-o a.odt --heading=yes x", "option --heading takes no value"},
        {"-o a.odt --headings x", "unknown option --headings"},
        {"-o a.odt -x x", "unknown option -x"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.arguments);
        const ParsedCommandLine parsed = parseCommandLine(words(row.arguments));
        EXPECT_EQ(parsed.action, ParsedCommandLine::Action::Refuse);
        EXPECT_EQ(parsed.refusal, QString::fromUtf8(row.refusal));
    }
}

TEST(OutputFileCheck, RefusesWhatCannotBeStoredBeforeAnyWork)
{
    Tree tree;
    tree.file(QStringLiteral("exists.odt"));
    tree.file(QStringLiteral("plain"));
    tree.folder(QStringLiteral("folder.odt"));
    // Each row is checked on its own; a refusal keeps the full path of the part that failed, the
    // file itself or the folder that should hold it.
    const struct
    {
        const char* name;
        const char* relative;
        bool force;
        const char* refusal; // empty: accepted; %1 stands for the tree's folder
    } table[] = {
        {"a new file", "new.odt", false, ""},
        {"extension in capitals", "NEW.DOCX", false, ""},
        {"each known format", "n.fodt", false, ""},
        {"unknown extension", "new.xyz", false,
         "%1/new.xyz: cannot tell which kind of document to store (the name must end in one of .odt, .fodt, "
         ".docx, .doc, .rtf, .pdf, .txt, .html)"},
        {"no extension", "new", false,
         "%1/new: cannot tell which kind of document to store (the name must end in one of .odt, .fodt, "
         ".docx, "
         ".doc, .rtf, .pdf, .txt, .html)"},
        {"an existing file", "exists.odt", false, "%1/exists.odt: already exists (--force replaces it)"},
        {"an existing file with --force", "exists.odt", true, ""},
        {"a folder, even with --force", "folder.odt", true, "%1/folder.odt: is a folder"},
        {"a folder that does not exist", "missing/new.odt", false,
         "%1/missing: cannot store there: No such file or directory"},
        {"a plain file as the folder", "plain/new.odt", false,
         "%1/plain: cannot store there: Not a directory"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        QString refusal;
        const auto output = OutputFile::check(tree.at(QString::fromUtf8(row.relative)), row.force, &refusal);
        // An accepted row expects an empty refusal, so the refusal must stay untouched when the
        // output is accepted.
        EXPECT_EQ(refusal, QString::fromUtf8(row.refusal).arg(tree.root()));
        // check returns a value exactly when it leaves the refusal empty.
        EXPECT_EQ(output.has_value(), refusal.isEmpty());
    }

    // The document is stored first beside its place as ".NAME.XXXXXX", so a name may have 8 bytes less
    // than the system allows; the refusal shows a "%1" in the name as it is.
    const QString longest = QString(243, u'n') + QStringLiteral("%1.odt"); // 249 bytes: too long
    // 243 n's plus "%1.odt" make 249 bytes, over the 247 allowed here; 243 n's plus ".odt" make
    // 247 and are accepted.
    QString refusal;
    EXPECT_FALSE(OutputFile::check(tree.at(longest), false, &refusal));
    // The expected text keeps the literal "%1" from the name, so the name must not be put through
    // a second arg().
    EXPECT_EQ(refusal, tree.at(longest) + QStringLiteral(": the name is too long (at most 247 bytes here)"));
    const QString fits = QString(243, u'n') + QStringLiteral(".odt"); // 247 bytes
    refusal.clear();
    EXPECT_TRUE(OutputFile::check(tree.at(fits), false, &refusal)) << refusal.toStdString();

    // A folder that looks writable but takes no new file is refused with the system's reason, and an
    // accepted output has its file beside it already.
    refusal.clear();
    EXPECT_FALSE(OutputFile::check(QStringLiteral("/proc/x.odt"), false, &refusal));
    EXPECT_EQ(refusal, QStringLiteral("/proc: cannot store there: No such file or directory"));
    // An accepted check has already made its temporary file beside the target, named ".made.odt."
    // plus a suffix.
    const std::optional<OutputFile> accepted =
        OutputFile::check(tree.at(QStringLiteral("made.odt")), false, &refusal);
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(QFileInfo(accepted->temporary()).fileName().startsWith(QStringLiteral(".made.odt.")));
    EXPECT_TRUE(QFileInfo(accepted->temporary()).isFile());
}

TEST(OutputFileCheck, TheDocumentAppearsOnlyByRenameAndNeverOverAFileThatCameMeanwhile)
{
    Tree tree;
    const QString target = tree.at(QStringLiteral("out.odt"));
    QString refusal;
    {
        std::optional<OutputFile> output = OutputFile::check(target, false, &refusal);
        ASSERT_TRUE(output);
        // The temporary is in the target's own folder, and the target does not exist until
        // publish.
        const QString temporary = output->prepareTemporary();
        EXPECT_EQ(QFileInfo(temporary).absolutePath(), tree.root());
        EXPECT_TRUE(QFileInfo(temporary).fileName().startsWith(QStringLiteral(".out.odt.")));
        EXPECT_FALSE(QFile::exists(target));
        quorvane::testing::writeBytes(temporary, "document");
        // With umask 027 a new file gets 0666 & ~027 = 0640, and publish must give the document
        // that mode rather than the temporary's own.
        const mode_t mask = ::umask(027);
        output->publish();
        ::umask(mask);
        // The temporary is gone after publish, so the document appeared by renaming it, not by
        // copying.
        EXPECT_FALSE(QFile::exists(temporary));
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u); // as a new file would have
    }
    {
        // Another file took the name while the document was made: it stays, and so does nothing else.
        std::optional<OutputFile> output =
            OutputFile::check(tree.at(QStringLiteral("late.odt")), false, &refusal);
        ASSERT_TRUE(output);
        const QString temporary = output->prepareTemporary();
        // This file appears after check and prepareTemporary, so publish must notice it at the
        // moment of the rename.
        tree.file(QStringLiteral("late.odt"), "someone else's");
        EXPECT_THROW(output->publish(), Failure);
        EXPECT_EQ(contents(tree.at(QStringLiteral("late.odt"))), "someone else's");
        // Destroying an unpublished OutputFile removes its temporary.
        output.reset();
        EXPECT_FALSE(QFile::exists(temporary));
    }
    {
        // With --force the old file is replaced, keeping its permissions.
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
        // With --force an existing target is accepted, and publish keeps its 0600 mode instead of
        // the umask-derived one.
        std::optional<OutputFile> output = OutputFile::check(target, true, &refusal);
        ASSERT_TRUE(output);
        quorvane::testing::writeBytes(output->prepareTemporary(), "second");
        output->publish();
        EXPECT_EQ(contents(target), "second");
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // Hidden files are listed too, so any ".NAME.XXXXXX" temporary left behind would show here.
    EXPECT_EQ(QDir(tree.root()).entryList(QDir::Files | QDir::Hidden), QStringList({"late.odt", "out.odt"}));
}

TEST(PrivateProfileFolders, RunsAtTheSameTimeGetFoldersOfTheirOwnAndLaterRunsReuseThem)
{
    Tree tree;
    const QString root = tree.at(QStringLiteral("command-line"));
    // Two profiles alive at once under the same root get the numbered folders 1 and 2.
    auto first = std::make_unique<PrivateProfile>(root);
    auto second = std::make_unique<PrivateProfile>(root);
    EXPECT_EQ(first->folder(), root + QStringLiteral("/1"));
    EXPECT_EQ(second->folder(), root + QStringLiteral("/2"));
    EXPECT_EQ(first->profileFolder(), root + QStringLiteral("/1/profile"));
    // Destroying the first frees folder 1, so the next profile reuses it instead of taking 3.
    first.reset();
    PrivateProfile third(root);
    EXPECT_EQ(third.folder(), root + QStringLiteral("/1"));
}

TEST(GatherFiles, AFolderGivesWhatAddAllGivesAndFilesComeAsGiven)
{
    Tree tree;
    for (const char* name : {"b.txt", "A.TXT", "c.md", "~lock.txt", ".hidden.txt", "sub/e.txt", "sub/f.doc",
                             ".dot-folder/g.txt", "sub/deeper/h.txt", "other/x.md"})
        tree.file(QString::fromUtf8(name));

    // The window's "Add All Text File(s) In Folder" on the same folder, with the same extensions.
    for (const char* extension : {"txt", "md", "*"}) {
        SCOPED_TRACE(extension);
        test::TestWindow w;
        MainWindow& form = w.load();
        // The dialogs answer in queue order: first the extension prompt, then the folder choice,
        // before the Add All button is clicked.
        w.dialogs.queueInput(QString::fromLatin1(extension));
        w.dialogs.queueFolder(tree.root());
        QTest::mouseClick(form.addAllButton, Qt::LeftButton);

        ExportRequest request;
        request.pattern = QStringLiteral("*.") + QString::fromLatin1(extension);
        // A doubled trailing slash on the folder must still give exactly the window's list, entry
        // for entry.
        request.paths = {tree.root() + QStringLiteral("//")};
        RecordingReport report;
        int failures = 0;
        EXPECT_EQ(gatherFiles(request, report, &failures), form.fileList().texts());
        EXPECT_EQ(failures, 0);
        // A gathering that meets no problem reports nothing at all.
        EXPECT_TRUE(report.lines.isEmpty());
    }

    // A path that does not exist is named while gathering, before any office starts.
    ExportRequest request;
    // A named file, a folder, a missing path and a folder holding only a .md file, in that order.
    request.paths = {tree.at(QStringLiteral("c.md")), tree.at(QStringLiteral("sub")),
                     QStringLiteral("missing.txt"), tree.at(QStringLiteral("other"))};
    RecordingReport report;
    int failures = 0;
    // The named c.md is kept whatever its extension; from the folders only files matching the
    // pattern come, so sub gives e.txt and deeper/h.txt but not f.doc, and other gives nothing.
    EXPECT_EQ(gatherFiles(request, report, &failures),
              QStringList({tree.at(QStringLiteral("c.md")), tree.at(QStringLiteral("sub/e.txt")),
                           tree.at(QStringLiteral("sub/deeper/h.txt"))}));
    // The missing path counts once as a failure and gathering goes on past it.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(report.lines, QStringList({"problem: missing.txt: No such file or directory"}));
}

// Names that are not UTF-8, in a folder, named on the command line and missing: gathered by their
// bytes, and a missing one named readably.
TEST(GatherFiles, NamesThatAreNotUtf8AreGatheredByTheirBytes)
{
    Tree tree;
    // fileByBytes creates the file under its raw byte name and returns the path as a QString.
    const QString latin = fileByBytes(tree, "g/05 caf\xe9 latin1.txt", "x");
    const QString inOddFolder = fileByBytes(tree, "g/sub\xff/x.txt", "x");
    const QString named = fileByBytes(tree, "named\xe8.txt", "x");
    // As the program's arguments arrive: bytes.
    const QByteArray root = fs::encodePath(tree.root());
    const QByteArray arguments[] = {"--output", root + "/out-\xe9.odt", root + "/g", root + "/named\xe8.txt",
                                    root + "/gone\xe9.txt"};
    std::vector<const char*> argv = {"quorvane"};
    for (const QByteArray& argument : arguments)
        argv.push_back(argument.constData());
    // argv starts with the program's name, as at a real start, and holds raw bytes that
    // commandLineArguments must turn into strings.
    const ParsedCommandLine parsed = parseCommandLine(commandLineArguments(int(argv.size()), argv.data()));
    ASSERT_EQ(parsed.action, ParsedCommandLine::Action::Export);
    // Encoding the parsed output gives back its exact bytes, including the one that is not valid
    // UTF-8.
    EXPECT_EQ(fs::encodePath(parsed.request.output), root + "/out-\xe9.odt");

    RecordingReport report;
    int failures = 0;
    // The folder's files come first, in their own order, then the named file, as the arguments
    // were given.
    EXPECT_EQ(gatherFiles(parsed.request, report, &failures), QStringList({latin, inOddFolder, named}));
    EXPECT_EQ(failures, 1);
    // The report names the missing path as decodePath makes it from the same bytes.
    const QString gone = fs::decodePath(root + "/gone\xe9.txt");
    EXPECT_EQ(report.lines, QStringList({"problem: " + gone + ": No such file or directory"}));
    // On the terminal, such a name reads with its odd bytes as Windows-1252.
    EXPECT_EQ(written([&](ConsoleReport& console) { console.problem(gone + ": No such file or directory"); },
                      false),
              "quorvane: " + root + "/gone\xc3\xa9.txt: No such file or directory\n");
}

TEST(GatherFiles, NaturalSortOrdersTheWholeList)
{
    Tree tree;
    for (const char* name : {"ch10.txt", "ch2.txt", "ch1.txt", "part 2/a.txt", "part 10/a.txt", "zz.txt"})
        tree.file(QString::fromUtf8(name));
    ExportRequest request;
    // zz.txt is named and also lies in the root; part 10 is named and also lies under the root.
    request.paths = {tree.at(QStringLiteral("zz.txt")), tree.at(QStringLiteral("part 10")), tree.root()};
    request.naturalSort = true;
    RecordingReport report;
    // Each copy is kept, so part 10/a.txt and zz.txt appear twice, and the whole list is sorted as
    // one, with numbers compared by value: ch2 before ch10, part 2 before part 10; a null failure
    // counter is accepted.
    EXPECT_EQ(gatherFiles(request, report, nullptr),
              QStringList({tree.at(QStringLiteral("ch1.txt")), tree.at(QStringLiteral("ch2.txt")),
                           tree.at(QStringLiteral("ch10.txt")), tree.at(QStringLiteral("part 2/a.txt")),
                           tree.at(QStringLiteral("part 10/a.txt")), tree.at(QStringLiteral("part 10/a.txt")),
                           tree.at(QStringLiteral("zz.txt")), tree.at(QStringLiteral("zz.txt"))}));
}

TEST(ConsoleReportOutput, FailureLinesAlwaysProgressOnlyOnATerminal)
{
    const auto run = [](ConsoleReport& report) {
        report.stage(QStringLiteral("starting the office"), 0, 3);
        report.fileStarted(1, 3, QStringLiteral("/d/a.txt"));
        report.fileFailed(QStringLiteral("/d/gone.txt"), QStringLiteral("No such file or directory"));
        report.fileStarted(3, 3, QStringLiteral("/d/a long name that does not fit the terminal's width.txt"));
        report.stage(QStringLiteral("storing out.odt"), 3, 3);
        report.stored(QStringLiteral("out.odt"), 2, 1);
    };
    // Without a terminal only the failure line is written, prefixed "quorvane: "; stages, progress
    // and the stored summary are left out.
    EXPECT_EQ(written(run, false), QByteArray("quorvane: /d/gone.txt: No such file or directory\n"));

    // On a 60-column terminal each progress line starts with \r to redraw in place and ends with
    // \033[K to clear what is left; a failure or the summary first clears the line, then ends with
    // a newline.
    const QByteArray terminal = written(run, true, 60);
    // At file 3 of 3 the bar has 16 of 24 cells filled (two files done), and the base name is cut
    // to "a long name that do" so the line takes 59 of the 60 columns.
    const QByteArray expected = "\r[------------------------] starting the office\033[K"
                                "\r[------------------------] file 1 of 3: a.txt\033[K"
                                "\r\033[Kquorvane: /d/gone.txt: No such file or directory\n"
                                "\r[################--------] file 3 of 3: a long name that do\033[K"
                                "\r[########################] storing out.odt\033[K"
                                "\r\033[Kquorvane: stored out.odt (2 files; 1 could not be read)\n";
    EXPECT_EQ(terminal.toStdString(), expected.toStdString());
    // With 10 columns the line is cut to 9 characters, before the bar even closes.
    EXPECT_EQ(ConsoleReport::progressLine(1, 2, QStringLiteral("x"), 10), QStringLiteral("[########"));
    // A "%1" in the stored document's name is shown as it is.
    EXPECT_EQ(written([](ConsoleReport& report) { report.stored(QStringLiteral("v%1.odt"), 1, 0); }, true),
              QByteArray("quorvane: stored v%1.odt (1 file)\n"));
}

TEST(ExportRunWithOfficeDouble, RefusalsStartNoOffice)
{
    Tree tree;
    tree.file(QStringLiteral("a.txt"), "alpha");
    tree.file(QStringLiteral("exists.odt"));
    const struct
    {
        const char* name;
        const char* output;
        const char* path;
        const char* problem;
        int lines; // the problem, and any line that follows from it
    } table[] = {
        {"unknown format", "out.xyz", "a.txt", "cannot tell which kind of document", 1},
        {"existing output", "exists.odt", "a.txt", "already exists", 1},
        {"no files in the folder", "out.odt", "", "no files to import (folders are searched for *.md)", 1},
        // ...then that nothing is left to import.
        {"a path that does not exist", "out.odt", "chapter/", "chapter/: No such file or directory", 2},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        OfficeDouble office;
        RecordingReport report;
        ExportRequest request;
        request.output = tree.at(QString::fromUtf8(row.output));
        request.paths = {tree.at(QString::fromUtf8(row.path))};
        request.pattern = QStringLiteral("*.md");
        // Each refusal happens before an office is made: nothing stored and no private instance
        // created.
        EXPECT_EQ(ExportRun(office, report).run(request), kExitNothingStored);
        // An exact count, so a refusal must not add further problem lines beyond those that follow
        // from it.
        ASSERT_EQ(report.lines.size(), row.lines);
        EXPECT_TRUE(report.lines[0].contains(QString::fromUtf8(row.problem)))
            << report.lines[0].toStdString();
        EXPECT_EQ(office.log.privateInstancesCreated, 0);
    }
    // A place that looks writable but takes no file.
    OfficeDouble office;
    RecordingReport report;
    ExportRequest request;
    // /proc is refused with the system's reason, and no office is started.
    request.output = QStringLiteral("/proc/x.odt");
    request.paths = {tree.at(QStringLiteral("a.txt"))};
    EXPECT_EQ(ExportRun(office, report).run(request), kExitNothingStored);
    EXPECT_EQ(report.lines, QStringList({"problem: /proc: cannot store there: No such file or directory"}));
    EXPECT_EQ(office.log.privateInstancesCreated, 0);
}

TEST(ExportRunWithOfficeDouble, AnOfficeThatCannotStartOrDiesHalfWayLeavesNoFile)
{
    Tree tree;
    const QStringList paths = {tree.file(QStringLiteral("a.txt"), "alpha"),
                               tree.file(QStringLiteral("b.txt"), "beta"),
                               tree.file(QStringLiteral("c.txt"), "gamma")};
    ExportRequest request;
    request.output = tree.at(QStringLiteral("out.odt"));
    request.paths = paths;
    {
        OfficeDouble office;
        // Creating the office fails, which is reported as one problem line and stores nothing.
        office.createFails = true;
        RecordingReport report;
        EXPECT_EQ(ExportRun(office, report).run(request), kExitNothingStored);
        EXPECT_EQ(
            report.starting("problem"),
            QStringList({"problem: the office could not be started: The office could not be started; nothing "
                         "was stored"}));
    }
    {
        OfficeDouble office;
        office.dieAfterTypeCalls = 3; // a.txt, its mark, b.txt
        RecordingReport report;
        EXPECT_EQ(ExportRun(office, report).run(request), kExitNothingStored);
        // The death on the third type call falls while b.txt, the second file, is being typed, and
        // the problem names it.
        EXPECT_EQ(report.starting("problem"),
                  QStringList({QStringLiteral(
                                   "problem: the office failed while typing %1: LibreOffice closed; nothing "
                                   "was stored")
                                   .arg(paths[1])}));
        EXPECT_TRUE(office.log.stored.isEmpty());
    }
    // Hidden files are listed too, so no temporary document was left beside the inputs after
    // either failure.
    EXPECT_EQ(QDir(tree.root()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"a.txt", "b.txt", "c.txt"}));
}

TEST(ExportRunWithOfficeDouble, AStopStoresNothingAndUnreadableFilesAloneStoreNothing)
{
    Tree tree;
    ExportRequest request;
    request.output = tree.at(QStringLiteral("out.odt"));
    request.paths = {tree.file(QStringLiteral("a.txt"), "alpha"), tree.file(QStringLiteral("b.txt"), "beta")};
    {
        OfficeDouble office;
        RecordingReport report;
        report.onFile = [](int position) {
            // The stop is requested as the second of the two files starts, so a.txt was already
            // typed and still nothing is stored.
            if (position == 2)
                ExportRun::requestStop();
        };
        EXPECT_EQ(ExportRun(office, report).run(request), kExitNothingStored);
        // requestStop and clearStopRequest are static, so the request is shared state and is
        // cleared before later runs.
        ExportRun::clearStopRequest();
        EXPECT_EQ(report.starting("problem"), QStringList({"problem: stopped; nothing was stored"}));
        EXPECT_TRUE(office.log.stored.isEmpty());
    }
    {
        // Paths that do not exist are named before the office starts; files that are there but give
        // no text are named as they are met, and store nothing either.
        request.paths = {tree.at(QStringLiteral("gone.txt")), tree.root() + QStringLiteral("/a.txt/x")};
        OfficeDouble office;
        RecordingReport report;
        EXPECT_EQ(ExportRun(office, report).run(request), kExitNothingStored);
        // Three problems: gone.txt is missing, a.txt/x has a plain file as its folder, and then
        // nothing is left to import.
        EXPECT_EQ(report.starting("problem").size(), 3);
        EXPECT_TRUE(report.starting("problem").last().startsWith("problem: no files to import"));
        EXPECT_EQ(office.log.privateInstancesCreated, 0);

        // The file exists but holds no text, so it is found while typing, not while gathering.
        request.paths = {tree.file(QStringLiteral("program.bin"), QByteArray("\x7f"
                                                                             "ELF\0\0\0",
                                                                             7))};
        OfficeDouble other;
        RecordingReport notText;
        EXPECT_EQ(ExportRun(other, notText).run(request), kExitNothingStored);
        // It is reported once as failed, and since it was the only file the run ends with one
        // problem and stores nothing.
        EXPECT_EQ(notText.starting("failed").size(), 1);
        EXPECT_EQ(notText.starting("problem"),
                  QStringList({"problem: none of the files could be read; nothing was stored"}));
    }
    // Nothing was stored by any of these runs, and no hidden temporary remains.
    EXPECT_EQ(QDir(tree.root()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"a.txt", "b.txt", "program.bin"}));
}

TEST(ExportRunWithOfficeDouble, AnOutputReplacedInsideTheGatheredFolderIsNotTypedIntoItself)
{
    Tree tree;
    tree.file(QStringLiteral("a.txt"), "alpha");
    tree.file(QStringLiteral("b.txt"), "beta");
    // all.txt holds the text of an earlier run and lies inside the folder being gathered; force
    // lets it be replaced.
    const QString output = tree.file(QStringLiteral("all.txt"), "alpha beta"); // the last run's
    ExportRequest request;
    request.output = output;
    request.force = true;
    request.pattern = QStringLiteral("*.txt");
    request.paths = {tree.root()};
    {
        OfficeDouble office;
        RecordingReport report;
        EXPECT_EQ(ExportRun(office, report).run(request), kExitStored);
        // Each typed file's text is followed by \r; all.txt is left out because it is the output,
        // and that is reported as a problem.
        EXPECT_EQ(office.log.typed, QStringLiteral("alpha\rbeta\r"));
        EXPECT_EQ(report.starting("problem"),
                  QStringList({QStringLiteral("problem: %1: left out: it is the output file").arg(output)}));
    }
    {
        // Named as a path of its own, it is typed like any file (its old text goes into the new one).
        tree.file(QStringLiteral("all.txt"), "alpha beta");
        // Named on its own, the output is not left out: its old text is typed first, then b.txt.
        request.paths = {output, tree.at(QStringLiteral("b.txt"))};
        OfficeDouble office;
        RecordingReport report;
        EXPECT_EQ(ExportRun(office, report).run(request), kExitStored);
        EXPECT_EQ(office.log.typed, QStringLiteral("alpha beta\rbeta\r"));
    }
    // An output that is a link to a gathered file, symbolic or another name of it, is that file.
    for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        tree.file(QStringLiteral("all.txt"), "alpha beta");
        const QString link = tree.at(QStringLiteral("link.txt"));
        QFile::remove(link);
        const QByteArray target = QFile::encodeName(output);
        // The symbolic link is relative, so it resolves to all.txt in the same folder; the hard
        // link is a second name of the same file.
        ASSERT_EQ(symbolic ? ::symlink("all.txt", QFile::encodeName(link).constData())
                           : ::link(target.constData(), QFile::encodeName(link).constData()),
                  0);
        // The output is now the link, so both names in the folder, all.txt and link.txt, are that
        // file.
        request.output = link;
        request.paths = {tree.root()};
        OfficeDouble office;
        RecordingReport report;
        EXPECT_EQ(ExportRun(office, report).run(request), kExitStored);
        EXPECT_EQ(office.log.typed, QStringLiteral("alpha\rbeta\r"));
        // Both names are left out, each with its own problem line, all.txt first.
        EXPECT_EQ(report.starting("problem"),
                  QStringList({QStringLiteral("problem: %1: left out: it is the output file").arg(output),
                               QStringLiteral("problem: %1: left out: it is the output file").arg(link)}));
        // The file behind the link keeps its text.
        EXPECT_EQ(contents(output), "alpha beta");
    }
}

TEST(ExportRunWithOfficeDouble, SeparatorsCountFromTheFirstFileThatIsTyped)
{
    Tree tree;
    test::OfficeDouble office;
    RecordingReport report;
    ExportRequest request;
    request.output = tree.at(QStringLiteral("out.odt"));
    // The missing gone.txt comes first, so it must not count as the first file.
    request.paths = {tree.at(QStringLiteral("gone.txt")), tree.file(QStringLiteral("a.txt"), "alpha"),
                     tree.file(QStringLiteral("sub/b.txt"), "beta")};
    request.headingPerFile = true;
    request.pageBreakPerFile = true;
    EXPECT_EQ(ExportRun(office, report).run(request), kExitStoredWithFailures);
    // The page break comes only before the second typed file, and the heading uses the base name
    // b.txt, not sub/b.txt.
    EXPECT_EQ(office.log.typed, QStringLiteral("[Heading 1: a.txt]alpha\r[page][Heading 1: b.txt]beta\r"));
    // Two files typed and one failed, which is why the run exits with kExitStoredWithFailures.
    EXPECT_EQ(report.starting("stored"), QStringList({QStringLiteral("stored: %1 2 1").arg(request.output)}));
}
