// "Add All Text File(s) In Folder" on the real main window, clicked with the mouse, over real folder
// trees; the dialogs are answered by script.

#include "ScanFixtures.h"

#include "commands/AppTitle.h"
#include "commands/FileList.h"
#include "commands/Locations.h"
#include "support/RefusedSystemCalls.h"
#include "support/TestWindow.h"
#include "window/MainWindow.h"
#include "wordimport/TextFileReading.h"

#include <QPushButton>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::testing;
using quorvane::test::ScriptedDialogs;
using quorvane::test::TestWindow;
using Shown = ScriptedDialogs::Shown;

namespace {

const QString kPrompt = QStringLiteral("Enter file extension to load:\r\r(* for all files, txt for all txt "
                                       "files, doc for all doc files, etc.)");

void clickAddAll(MainWindow& form)
{
    QTest::mouseClick(form.addAllButton, Qt::LeftButton);
}

QList<Shown> shownOfKind(const ScriptedDialogs& dialogs, Shown::Kind kind)
{
    QList<Shown> result;
    for (const Shown& shown : dialogs.shown())
        if (shown.kind == kind)
            result.append(shown);
    return result;
}

QStringList under(const Tree& tree, const QStringList& relatives)
{
    QStringList paths;
    for (const QString& relative : relatives)
        paths.append(tree.at(relative));
    return paths;
}

// A tree with files of several kinds at two levels.
struct TextTree
{
    Tree tree;
    TextTree()
    {
        for (const char* name : {"b.txt", "A.TXT", "c.md", "noext", "~lock.txt", ".hidden.txt", "x..txt",
                                 "sub/e.txt", "sub/f.doc", ".dot-folder/g.txt", "sub/deeper/h.txt"})
            tree.file(QString::fromUtf8(name));
    }
};

TEST(AddAllCommand, AsksForTheExtensionThenTheFolderAndAddsMatchingFilesFolderByFolder)
{
    TextTree t;
    TestWindow w;
    MainWindow& form = w.load();
    form.fileList().append("already there");
    w.dialogs.queueInput("txt");
    w.dialogs.queueFolder(t.tree.root());
    clickAddAll(form);

    const auto inputs = shownOfKind(w.dialogs, Shown::Kind::Input);
    ASSERT_EQ(inputs.size(), 1);
    EXPECT_EQ(inputs[0].text, kPrompt);
    EXPECT_EQ(inputs[0].title, appTitle());
    EXPECT_EQ(inputs[0].proposed, "txt"); // the default
    const auto browse = shownOfKind(w.dialogs, Shown::Kind::BrowseFolder);
    ASSERT_EQ(browse.size(), 1);
    EXPECT_EQ(browse[0].text, "Please select folder:");
    EXPECT_EQ(browse[0].proposed, ""); // no folder chosen before

    // The chosen folder first, then its sub-folders in order; names by the listing's order; ".hidden.txt"
    // (hidden + archive) and "~lock.txt" left out, the dot-folder (plain hidden) scanned.
    EXPECT_EQ(form.fileList().texts(),
              QStringList{"already there"} + under(t.tree, {"A.TXT", "b.txt", "x..txt", ".dot-folder/g.txt",
                                                            "sub/e.txt", "sub/deeper/h.txt"}));
    EXPECT_EQ(w.settings.read("Extension", "?"), "txt");
    EXPECT_EQ(w.settings.read("LastFolder", "?"), t.tree.root());
    EXPECT_EQ(form.pointer().value(), PointerState::Default);
    EXPECT_TRUE(w.dialogs.errorReports().isEmpty());
    EXPECT_TRUE(w.dialogs.messages().isEmpty()); // no message, whatever was added
}

TEST(AddAllCommand, TheAnswerBecomesThePatternStarDotAnswer)
{
    const struct
    {
        const char* answer;
        QStringList added;
    } table[] = {
        // Every file that passes the filter, whatever its extension.
        {"*",
         {"A.TXT", "b.txt", "c.md", "noext", "x..txt", ".dot-folder/g.txt", "sub/e.txt", "sub/f.doc",
          "sub/deeper/h.txt"}},
        {"doc", {"sub/f.doc"}},
        {"TxT", {"A.TXT", "b.txt", "x..txt", ".dot-folder/g.txt", "sub/e.txt", "sub/deeper/h.txt"}},
        // "*..txt": only a name with two dots before "txt" matches.
        {".txt", {"x..txt"}},
        {"nothing-has-this", {}},
        {"?d", {"c.md"}},
    };
    TextTree t;
    for (const auto& row : table) {
        SCOPED_TRACE(row.answer);
        TestWindow w;
        MainWindow& form = w.load();
        w.dialogs.queueInput(QString::fromUtf8(row.answer));
        w.dialogs.queueFolder(t.tree.root());
        clickAddAll(form);
        EXPECT_EQ(form.fileList().texts(), under(t.tree, row.added));
        EXPECT_EQ(w.settings.read("Extension", "?"), QString::fromUtf8(row.answer));
        EXPECT_EQ(form.pointer().value(), PointerState::Default);
        EXPECT_TRUE(w.dialogs.messages().isEmpty());
    }
}

TEST(AddAllCommand, CancelOrAnEmptyAnswerAtThePromptEndsTheCommandBeforeAnythingElse)
{
    TextTree t;
    for (const bool emptyOk : {false, true}) {
        SCOPED_TRACE(emptyOk ? "OK on an empty field" : "Cancel");
        TestWindow w;
        MainWindow& form = w.load();
        w.settings.write("Extension", "doc");
        if (emptyOk)
            w.dialogs.queueInput(QString());
        w.dialogs.queueFolder(t.tree.root()); // must not be asked for
        clickAddAll(form);
        EXPECT_EQ(shownOfKind(w.dialogs, Shown::Kind::Input).size(), 1);
        EXPECT_EQ(shownOfKind(w.dialogs, Shown::Kind::Input)[0].proposed, "doc");
        EXPECT_TRUE(shownOfKind(w.dialogs, Shown::Kind::BrowseFolder).isEmpty());
        EXPECT_EQ(w.settings.read("Extension", "?"), "doc");
        EXPECT_EQ(w.settings.read("LastFolder", "none"), "none");
        EXPECT_EQ(form.fileList().count(), 0);
        EXPECT_EQ(form.pointer().value(), PointerState::Default);
    }
}

TEST(AddAllCommand, CancelInTheFolderDialogKeepsTheNewExtensionAndTheOldFolder)
{
    TextTree t;
    TestWindow w;
    MainWindow& form = w.load();
    w.settings.write("LastFolder", t.tree.at("sub"));
    w.dialogs.queueInput("md");
    clickAddAll(form); // the folder dialog is cancelled
    const auto browse = shownOfKind(w.dialogs, Shown::Kind::BrowseFolder);
    ASSERT_EQ(browse.size(), 1);
    EXPECT_EQ(browse[0].proposed, t.tree.at("sub"));
    EXPECT_EQ(w.settings.read("Extension", "?"), "md");
    EXPECT_EQ(w.settings.read("LastFolder", "?"), t.tree.at("sub"));
    EXPECT_EQ(form.fileList().count(), 0);
    EXPECT_EQ(form.pointer().value(), PointerState::Default);
}

TEST(AddAllCommand, TheNextRunStartsFromTheLastAnswerAndFolderAndAddsEverythingAgain)
{
    TextTree t;
    TestWindow w;
    MainWindow& form = w.load();
    w.dialogs.queueInput("md");
    w.dialogs.queueFolder(t.tree.at("sub"));
    clickAddAll(form);
    EXPECT_EQ(form.fileList().texts(), QStringList());
    w.dialogs.queueInput("doc");
    w.dialogs.queueFolder(t.tree.at("sub"));
    clickAddAll(form);
    w.dialogs.queueInput("doc");
    w.dialogs.queueFolder(t.tree.at("sub"));
    clickAddAll(form);

    const auto inputs = shownOfKind(w.dialogs, Shown::Kind::Input);
    const auto browse = shownOfKind(w.dialogs, Shown::Kind::BrowseFolder);
    ASSERT_EQ(inputs.size(), 3);
    ASSERT_EQ(browse.size(), 3);
    EXPECT_EQ(inputs[1].proposed, "md");
    EXPECT_EQ(inputs[2].proposed, "doc");
    EXPECT_EQ(browse[1].proposed, t.tree.at("sub"));
    // No test for what is listed already: the second run adds the file again.
    EXPECT_EQ(form.fileList().texts(), under(t.tree, {"sub/f.doc", "sub/f.doc"}));
}

TEST(AddAllCommand, HiddenSystemFoldersAreNotScannedUnlessChosenThemselves)
{
    TextTree t;
    if (!t.tree.keepsUserAttributes())
        GTEST_SKIP() << "no user extended attributes here";
    t.tree.file("sub/hs/in-hidden-system.txt");
    t.tree.file("sub/hs/below/deep.txt");
    t.tree.setDosAttributes("sub/hs", 0x16);
    t.tree.file("sub/h/in-hidden.txt");
    t.tree.setDosAttributes("sub/h", 0x12);
    t.tree.file("sub/ha.txt");
    t.tree.setDosAttributes("sub/ha.txt", 0x22); // hidden + archive: left out
    t.tree.file("sub/hidden-only.txt");
    t.tree.setDosAttributes("sub/hidden-only.txt", 0x2); // kept

    TestWindow w;
    MainWindow& form = w.load();
    w.dialogs.queueInput("txt");
    w.dialogs.queueFolder(t.tree.at("sub"));
    clickAddAll(form);
    EXPECT_EQ(form.fileList().texts(),
              under(t.tree, {"sub/e.txt", "sub/hidden-only.txt", "sub/deeper/h.txt", "sub/h/in-hidden.txt"}));

    // Chosen itself, the hidden + system folder gives its own files, none from beneath it.
    form.fileList().clear();
    w.dialogs.queueInput("txt");
    w.dialogs.queueFolder(t.tree.at("sub/hs"));
    clickAddAll(form);
    EXPECT_EQ(form.fileList().texts(), under(t.tree, {"sub/hs/in-hidden-system.txt"}));
}

TEST(AddAllCommand, ShowsTheHourglassWhileTheFoldersAreGatheredAndLetsTheWindowWork)
{
    TextTree t;
    TestWindow w;
    MainWindow& form = w.load();
    form.show();
    EventRounds rounds;
    int pointerSeen = -1;
    Qt::CursorShape shapeSeen = Qt::ArrowCursor;
    rounds.at(1, [&] {
        pointerSeen = form.pointer().value();
        shapeSeen = form.cursor().shape();
    });
    w.dialogs.queueInput("txt");
    w.dialogs.queueFolder(t.tree.root());
    clickAddAll(form);
    EXPECT_EQ(pointerSeen, PointerState::Busy);
    EXPECT_EQ(shapeSeen, Qt::WaitCursor);
    EXPECT_EQ(form.pointer().value(), PointerState::Default);
    EXPECT_EQ(form.fileList().count(), 6);
}

TEST(AddAllCommand, AFolderThatCannotBeListedAnyMoreIsReportedAndTheRestIsStillAdded)
{
    TextTree t;
    t.tree.file("zz/last.txt");
    TestWindow w;
    MainWindow& form = w.load();
    EveryYieldPoint every;
    EventRounds rounds;
    // Count the rounds of one run, then, in the last round of a second one (the gathering has
    // listed every folder by then), turn "sub" into a link to itself: listing its files fails.
    w.dialogs.queueInput("txt");
    w.dialogs.queueFolder(t.tree.root());
    clickAddAll(form);
    const int total = rounds.count();
    form.fileList().clear();
    rounds.at(total, [&] {
        ASSERT_TRUE(QDir(t.tree.root()).rename("sub", "sub-moved"));
        makeLink(QStringLiteral("sub"), t.tree.at("sub"));
    });
    QList<int> countsAtReports;
    w.dialogs.onMessage([&](const Shown&) { countsAtReports.append(form.fileList().count()); });
    w.dialogs.queueInput("txt");
    w.dialogs.queueFolder(t.tree.root());
    clickAddAll(form);

    // "sub" and "sub/deeper" now lead into the loop: each listing failure is reported.
    const auto reports = w.dialogs.errorReports();
    ASSERT_EQ(reports.size(), 2);
    for (const Shown& report : reports) {
        const auto line = test::parseReport(report.text);
        EXPECT_EQ(line.location, location::AddAllInFolder);
        EXPECT_EQ(line.step, 122);
        EXPECT_FALSE(line.description.isEmpty());
    }
    // What was found before a report is in the list when it shows; the folders after it are added.
    EXPECT_EQ(countsAtReports, QList<int>({4, 5}));
    EXPECT_EQ(form.fileList().texts(),
              under(t.tree, {"A.TXT", "b.txt", "x..txt", ".dot-folder/g.txt", "zz/last.txt"}));
    EXPECT_EQ(form.pointer().value(), PointerState::Default);
}

TEST(AddAllCommand, ChangesMadeAfterTheGatheringShowInWhatIsAddedThoughTheGatheringsReadingsAreKept)
{
    // Folders whose times have settled: what the gathering read of them may serve the file listing,
    // but only while they stay unchanged.
    TextTree t;
    QThread::msleep(2100);
    TestWindow w;
    MainWindow& form = w.load();
    EveryYieldPoint every;
    EventRounds rounds;
    w.dialogs.queueInput("txt");
    w.dialogs.queueFolder(t.tree.root());
    clickAddAll(form);
    const QStringList unchanged =
        under(t.tree, {"A.TXT", "b.txt", "x..txt", ".dot-folder/g.txt", "sub/e.txt", "sub/deeper/h.txt"});
    EXPECT_EQ(form.fileList().texts(), unchanged);

    // In the last round of a second run, when every folder has been gathered: a file added, one
    // removed, and a folder turned into a link to itself, which cannot be listed.
    const int total = rounds.count();
    form.fileList().clear();
    rounds.at(total, [&] {
        t.tree.file("new.txt");
        ASSERT_TRUE(QFile::remove(t.tree.at("sub/e.txt")));
        ASSERT_TRUE(QDir(t.tree.root()).rename(".dot-folder", "moved"));
        makeLink(QStringLiteral(".dot-folder"), t.tree.at(".dot-folder"));
    });
    w.dialogs.queueInput("txt");
    w.dialogs.queueFolder(t.tree.root());
    clickAddAll(form);
    EXPECT_EQ(form.fileList().texts(),
              under(t.tree, {"A.TXT", "b.txt", "new.txt", "x..txt", "sub/deeper/h.txt"}));
    const auto reports = w.dialogs.errorReports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(test::parseReport(reports[0].text).step, 122);
}

TEST(AddAllCommand, AChosenFolderTooLongForTheSystemIsReportedOnceAndThePointerComesBack)
{
    TestWindow w;
    MainWindow& form = w.load();
    const QString tooLong = QStringLiteral("/tmp/") + QString(4200, u'x');
    w.dialogs.queueInput("txt");
    w.dialogs.queueFolder(tooLong);
    clickAddAll(form);
    const auto reports = w.dialogs.errorReports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(test::parseReport(reports[0].text).step, 122);
    EXPECT_EQ(w.settings.read("LastFolder", "?"), tooLong);
    EXPECT_EQ(form.fileList().count(), 0);
    EXPECT_EQ(form.pointer().value(), PointerState::Default);
}

TEST(AddAllCommand, SymbolicLinkLoopsFifosAndOddNamesInTheTree)
{
    Tree tree;
    tree.file("a.txt");
    tree.file("sub/b.txt");
    tree.file("pipe|and?.txt");
    tree.file("new\nline.txt");
    tree.file(QString(251, u'n') + QStringLiteral(".txt"));
    makeLink(QStringLiteral("."), tree.at("self"));
    makeLink(QStringLiteral(".."), tree.at("sub/up"));
    makeFifo(tree.at("fifo.txt"));
    makeLink(tree.at("gone.txt"), tree.at("dangling.txt"));
    const QString badName = fileByBytes(tree, "bad\xff.txt", "");

    TestWindow w;
    MainWindow& form = w.load();
    w.dialogs.queueInput("*");
    w.dialogs.queueFolder(tree.root());
    clickAddAll(form);
    EXPECT_EQ(form.fileList().texts(),
              under(tree, ntfsSorted({"a.txt", "pipe|and?.txt", "new\nline.txt", QString(251, u'n') + ".txt",
                                      fs::lastName(badName)}) +
                              QStringList{"sub/b.txt"}));
    EXPECT_TRUE(w.dialogs.errorReports().isEmpty());
}

// A name that is not UTF-8 (written under a Latin-1 locale, say) is added like any other: its path
// names the file by its bytes, so it can be read, and the list shows it readably.
TEST(AddAllCommand, NamesThatAreNotUtf8AreAddedByTheirBytesAndShownReadably)
{
    Tree tree;
    tree.file("01 first.txt");
    const QString latin = fileByBytes(tree, "05 caf\xe9 latin1.txt", "caf\xe9 au lait");
    const QString inOddFolder = fileByBytes(tree, "sub\xff/x.txt", "inside");

    TestWindow w;
    MainWindow& form = w.load();
    w.dialogs.queueInput("txt");
    w.dialogs.queueFolder(tree.root());
    clickAddAll(form);
    EXPECT_EQ(form.fileList().texts(), QStringList({tree.at("01 first.txt"), latin, inOddFolder}));
    EXPECT_TRUE(w.dialogs.errorReports().isEmpty());
    EXPECT_EQ(fs::encodePath(latin), fs::encodePath(tree.root()) + "/05 caf\xe9 latin1.txt");
    EXPECT_EQ(fs::encodePath(inOddFolder), fs::encodePath(tree.root()) + "/sub\xff/x.txt");

    const FileListModel& model = form.fileList().model();
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(),
              tree.at(QStringLiteral("05 café latin1.txt")));
    EXPECT_EQ(model.data(model.index(2, 0), Qt::DisplayRole).toString(),
              tree.at(QStringLiteral("subÿ/x.txt")));
    EXPECT_EQ(readTextFileInChunks(latin, w.dialogs), QStringList{QStringLiteral("café au lait")});
    EXPECT_EQ(readTextFileInChunks(inOddFolder, w.dialogs), QStringList{QStringLiteral("inside")});
}

// A wide tree of every kind of entry the scan tells apart, in many folders: enough for the folders to
// be read in turns on two threads.
struct WideTree
{
    Tree tree;
    WideTree()
    {
        const bool attributes = tree.keepsUserAttributes();
        for (int a = 0; a < 6; ++a)
            for (int b = 0; b < 5; ++b)
                for (int c = 0; c < 3; ++c) {
                    const QString folder = QStringLiteral("d%1/e%2/f%3").arg(a).arg(b).arg(c);
                    tree.file(folder + QStringLiteral("/plain%1.txt").arg(c));
                    tree.file(folder + QStringLiteral("/~lock.txt"));
                    tree.file(folder + QStringLiteral("/.dot.txt"));
                    if (c == 1) {
                        makeLink(QStringLiteral("plain1.txt"), tree.at(folder + QStringLiteral("/link.txt")));
                        makeFifo(tree.at(folder + QStringLiteral("/fifo.txt")));
                        makeLink(QStringLiteral("../.."), tree.at(folder + QStringLiteral("/up")));
                    }
                    if (attributes && c == 2) {
                        tree.file(folder + QStringLiteral("/stored-hidden-archive.txt"));
                        tree.setDosAttributes(folder + QStringLiteral("/stored-hidden-archive.txt"), 0x22);
                        tree.folder(folder + QStringLiteral("/hidden-system"));
                        tree.file(folder + QStringLiteral("/hidden-system/inside.txt"));
                        tree.setDosAttributes(folder + QStringLiteral("/hidden-system"), 0x16);
                    }
                }
    }
};

// Runs the command with the answer "*" on the tree; the list it leaves.
QStringList addEverything(const Tree& tree)
{
    TestWindow w;
    MainWindow& form = w.load();
    w.dialogs.queueInput("*");
    w.dialogs.queueFolder(tree.root());
    clickAddAll(form);
    EXPECT_TRUE(w.dialogs.errorReports().isEmpty());
    EXPECT_EQ(form.pointer().value(), PointerState::Default);
    return form.fileList().texts();
}

TEST(AddAllCommand, FoldersReadAheadOnASecondThreadGiveWhatReadingEachInItsTurnGives)
{
    WideTree t;
    // Settled times: the gathering's readings serve the file listing too.
    QThread::msleep(2100);
    const QStringList added = addEverything(t.tree);
    // A plain file in each of the 90 deepest folders, and a link to it in 30 of them; nothing else.
    EXPECT_EQ(added.size(), 120);
    EXPECT_EQ(added.first(), t.tree.at("d0/e0/f0/plain0.txt"));
    {
        // Window events at every yield point: no reading made ahead is ever handed over.
        EveryYieldPoint every;
        EXPECT_EQ(addEverything(t.tree), added);
    }
    // No second thread at all.
    if (!test::runRefusing({test::Refused::Threads}, [&] { EXPECT_EQ(addEverything(t.tree), added); }))
        GTEST_SKIP() << "no system call filter can be set here";
}

} // namespace
