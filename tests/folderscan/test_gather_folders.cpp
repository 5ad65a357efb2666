// The folder gatherer on real folder trees: order, the expandable test, the name filter, links that
// lead back, deep and long paths, and folders that change while the scan runs.

#include "ScanFixtures.h"

#include "commands/Locations.h"
#include "folderscan/AddFolder.h"
#include "platform/FileSystem.h"
#include "platform/NameOrder.h"
#include "platform/NativePath.h"
#include "support/ScriptedDialogs.h"
#include "support/TestWindow.h"

#include <QElapsedTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace quorvane;
using namespace quorvane::testing;
using quorvane::test::ScriptedDialogs;

namespace {

// Gathers beneath the tree's own folder (or the given start) and gives the entries relative to the
// tree ("" for the start itself), so expectations read as the tree's shape.
QStringList gatherRelative(const Tree& tree, ScriptedDialogs& dialogs, const QString& start = {},
                           bool recurse = true)
{
    QStringList folders = {tree.at(start) + u'/'};
    gatherSubfolders(folders, recurse, dialogs);
    QStringList relative;
    const QString prefix = tree.root() + u'/';
    for (const QString& entry : folders) {
        EXPECT_TRUE(entry.startsWith(prefix) && entry.endsWith(u'/')) << entry.toStdString();
        QString rest = entry.mid(prefix.size());
        rest.chop(1); // the start itself is "" (its trailing separator was all there was)
        relative.append(rest);
    }
    return relative;
}

TEST(GatherFolders, GoesBreadthFirstEachParentsSubFoldersInListingOrder)
{
    Tree tree;
    for (const char* path : {"A/A1/X", "A/A2", "B/B1"})
        tree.folder(QString::fromUtf8(path));
    tree.file("A/file.txt"); // files are not folders
    ScriptedDialogs dialogs;

    EXPECT_EQ(gatherRelative(tree, dialogs), QStringList({"", "A", "B", "A/A1", "A/A2", "B/B1", "A/A1/X"}));
    EXPECT_EQ(gatherRelative(tree, dialogs, {}, false), QStringList({"", "A", "B"}));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(GatherFolders, ListsSubFoldersInNtfsOrderAndKeepsSeveralStartsInTheirOrder)
{
    Tree tree;
    for (const char* name : {"b", "C", "a", "_x", "Z"})
        tree.folder(QStringLiteral("one/") + QString::fromUtf8(name));
    tree.folder("two/inner");
    ScriptedDialogs dialogs;
    QStringList folders = folderEntries(tree, {"two", "one"});
    gatherSubfolders(folders, true, dialogs);
    EXPECT_EQ(folders,
              folderEntries(tree, {"two", "one", "two/inner", "one/a", "one/b", "one/C", "one/Z", "one/_x"}));
}

TEST(GatherFolders, AFolderWithoutSubFoldersStaysAlone)
{
    Tree tree;
    tree.file("only.txt");
    ScriptedDialogs dialogs;
    EXPECT_EQ(gatherRelative(tree, dialogs), QStringList({""}));
}

TEST(GatherFolders, LeavesOutHiddenSystemFoldersAndJunctionsButExpandsOtherAttributeValues)
{
    Tree tree;
    if (!tree.keepsUserAttributes())
        GTEST_SKIP() << "no user extended attributes here";
    Tree elsewhere;
    elsewhere.folder("inside");
    const struct
    {
        const char* name;
        int stored; // 0: none stored
        bool gathered;
    } cases[] = {
        {"hidden-system-22", 0x16, false},
        {"hidden-system-junction-1046", 0x416, false},
        {"hidden-18", 0x12, true},
        {"hidden-system-archive-54", 0x36, true},
        {"junction-1040", 0x410, true},
        {"read-only-hidden-system-23", 0x17, true},
        {"archive-system-hidden-with-ro-55", 0x37, true},
    };
    QStringList expectedTop = {""};
    QStringList expectedDeep;
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        tree.folder(name + QStringLiteral("/deeper"));
        tree.setDosAttributes(name, c.stored);
        if (c.gathered) {
            expectedTop.append(name);
            expectedDeep.append(name + QStringLiteral("/deeper"));
        }
    }
    // A symbolic link to a folder counts as a plain junction (1040), and is expanded.
    makeLink(elsewhere.root(), tree.at("link"));
    expectedTop.append("link");
    expectedDeep.append("link/inside");
    std::sort(expectedTop.begin() + 1, expectedTop.end(),
              [](const QString& a, const QString& b) { return fs::ntfsNameLess(a, b); });
    std::sort(expectedDeep.begin(), expectedDeep.end(),
              [](const QString& a, const QString& b) { return fs::ntfsNameLess(a, b); });

    ScriptedDialogs dialogs;
    EXPECT_EQ(gatherRelative(tree, dialogs), expectedTop + expectedDeep);
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // A start folder that is not expandable keeps its place, alone.
    EXPECT_EQ(gatherRelative(tree, dialogs, QStringLiteral("hidden-system-22")),
              QStringList({"hidden-system-22"}));
}

TEST(GatherFolders, ExpandableTestComparesTheWholeValueAndAlwaysExpandsARoot)
{
    const struct
    {
        int attributes;
        bool isRoot;
        bool expandable;
    } cases[] = {
        {16, false, true}, {18, false, true},   {22, false, false}, {1046, false, false},
        {54, false, true}, {1040, false, true}, {23, false, true},  {6, false, true},
        {22, true, true},  {1046, true, true},  {17, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.attributes << (c.isRoot ? " root" : ""));
        fs::FolderInfo info;
        info.attributes = c.attributes;
        info.isRoot = c.isRoot;
        EXPECT_EQ(IsExpandableFolder(info), c.expandable);
    }
}

TEST(GatherFolders, TheRootEntersAsTwoSeparatorsAndItsSubFoldersFollowIt)
{
    // The real root, one level only: its sub-folders come back as "//name/".
    ScriptedDialogs dialogs;
    QStringList folders = {QStringLiteral("//")};
    gatherSubfolders(folders, false, dialogs);
    ASSERT_GE(folders.size(), 2);
    EXPECT_EQ(folders.first(), "//");
    EXPECT_TRUE(folders.contains("//tmp/"));
    for (const QString& entry : folders.mid(1))
        EXPECT_TRUE(entry.startsWith("//") && entry.endsWith(u'/') && entry.count(u'/') == 3)
            << entry.toStdString();
    EXPECT_TRUE(dialogs.errorReports().isEmpty());
}

TEST(GatherFolders, NameFilterLeavesOutUnsafeNamesWithTheirSubtrees)
{
    Tree tree;
    const struct
    {
        QByteArray name;
        bool kept;
    } cases[] = {
        {"plain", true},
        {"pipe|bar", true},
        {"caf\xc3\xa9", true}, // é
        {"\xe2\x82\xac"
         "uro",
         true},                                   // €
        {"\xe2\x80\x9cquoted\xe2\x80\x9d", true}, // typographic quotes
        {"space and.dot", true},
        {".dotted", true},
        {"ask?", false},
        {"new\nline", false},
        {"tab\there", false},
        {"del\x7f", false},
        {"c1\xc2\x85"
         "control",
         false}, // U+0085
        {"bad\xff"
         "byte",
         true}, // not UTF-8: carried by its bytes
        {QByteArray(255, 'n'), true},
    };
    QStringList expected = {""};
    for (const auto& c : cases) {
        const QByteArray native = QFile::encodeName(tree.root()) + '/' + c.name;
        ASSERT_EQ(::mkdir(native.constData(), 0755), 0) << c.name.toStdString();
        ASSERT_EQ(::mkdir((native + "/inner").constData(), 0755), 0);
        if (c.kept)
            expected.append(fs::decodePath(c.name));
    }
    std::sort(expected.begin() + 1, expected.end(),
              [](const QString& a, const QString& b) { return fs::ntfsNameLess(a, b); });
    const qsizetype top = expected.size();
    for (qsizetype i = 1; i < top; ++i)
        expected.append(expected[i] + QStringLiteral("/inner"));

    ScriptedDialogs dialogs;
    EXPECT_EQ(gatherRelative(tree, dialogs), expected);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(GatherFolders, UnsafeCharacterTest)
{
    const struct
    {
        QString name;
        bool unsafe;
    } cases[] = {
        {"", false},
        {"Letters123", false},
        {"with space-and_dash.txt", false},
        {"what?", true},
        {QStringLiteral("a\x01"), true},
        {QStringLiteral("\x1f"), true},
        {QStringLiteral(" "), false},
        {QStringLiteral("~"), false},
        {QString(QChar(127)), true},
        {QString(QChar(0x80)), true},
        {QString(QChar(0x9f)), true},
        {QString(QChar(0xa0)), false},
        {QStringLiteral("caf\u00e9"), false},
        {QStringLiteral("\u20ac"), false},
        {QString(QChar(QChar::ReplacementCharacter)), true},
        {QStringLiteral("\U0001F600"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(hasUnsafeChars(c.name), c.unsafe);
    }
}

TEST(GatherFolders, LinksThatLeadBackToAnAncestorAreNotFollowed)
{
    Tree tree;
    tree.folder("A/B/C");
    tree.folder("D");
    // Two links to "." at every level multiply the work at every level when followed.
    for (const char* folder : {"", "A", "A/B", "A/B/C", "D"})
        for (const char* link : {"self1", "self2"})
            makeLink(QStringLiteral("."),
                     tree.at(QString::fromUtf8(folder)) + u'/' + QString::fromUtf8(link));
    makeLink(QStringLiteral("../.."), tree.at("A/B/up"));   // back to the start
    makeLink(tree.root(), tree.at("A/B/C/absolute-start")); // the same by an absolute path
    makeLink(QStringLiteral("../D"), tree.at("A/toD"));     // a sideways link: scanned like a junction
    makeLink(QStringLiteral("../A"), tree.at("D/toA"));     // ...which leads back from there

    ScriptedDialogs dialogs;
    QElapsedTimer timer;
    timer.start();
    const QStringList gathered = gatherRelative(tree, dialogs);
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_EQ(gathered, QStringList({"", "A", "D", "A/B", "A/toD", "D/toA", "A/B/C", "D/toA/B", "D/toA/B/C"}))
        << gathered.join(u' ').toStdString();
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(GatherFolders, AFolderIsFollowedThroughOneLinkOnlySoThatAWebOfLinksEnds)
{
    // Sibling folders that each hold links to all the others (as /sys and some program prefixes do):
    // none of them leads back to an ancestor, yet every path through them differs, and following
    // them all makes the count of folders grow with the factorial of the siblings'.
    Tree tree;
    const QStringList names = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    for (const QString& name : names)
        tree.folder(name);
    for (const QString& from : names)
        for (const QString& to : names)
            if (from != to)
                makeLink(QStringLiteral("../") + to, tree.at(from + u'/' + to));

    ScriptedDialogs dialogs;
    QElapsedTimer timer;
    timer.start();
    const QStringList gathered = gatherRelative(tree, dialogs);
    EXPECT_LT(timer.elapsed(), 10000);
    // Each sibling once as itself and once more through the first link that reaches it, in the
    // order of the scan: a/b to a/j reach b to j, b/a reaches a; every other link is left out.
    QStringList expected = {""};
    expected += names;
    for (const QString& to : names.mid(1))
        expected << QStringLiteral("a/") + to;
    expected << QStringLiteral("b/a");
    EXPECT_EQ(gathered, expected) << gathered.join(u' ').toStdString();
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // Three siblings, immediate sub-folders only: the same rule.
    Tree small;
    for (const char* name : {"a", "b"})
        small.folder(QString::fromUtf8(name));
    makeLink(QStringLiteral("a"), small.at("toA1"));
    makeLink(QStringLiteral("a"), small.at("toA2"));
    EXPECT_EQ(gatherRelative(small, dialogs, {}, false), QStringList({"", "a", "b", "toA1"}));
}

TEST(GatherFolders, DanglingLinksFifosAndFilesAreNoFolders)
{
    Tree tree;
    tree.folder("real");
    makeLink(tree.at("gone"), tree.at("dangling"));
    makeLink(QStringLiteral("dangling"), tree.at("chain"));
    makeLink(QStringLiteral("loop"), tree.at("loop")); // a link to itself
    makeFifo(tree.at("pipe"));
    tree.file("file");
    ScriptedDialogs dialogs;
    EXPECT_EQ(gatherRelative(tree, dialogs), QStringList({"", "real"}));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(GatherFolders, ATreeDeeperThanAHundredLevelsIsGatheredToTheBottom)
{
    Tree tree;
    QString path;
    QStringList expected = {""};
    for (int level = 0; level < 150; ++level) {
        path += (level ? "/" : "") + QStringLiteral("L%1").arg(level);
        expected.append(path);
    }
    tree.folder(path);
    ScriptedDialogs dialogs;
    EXPECT_EQ(gatherRelative(tree, dialogs), expected);
}

TEST(GatherFolders, PathsAsLongAsTheSystemAllowsAreGatheredAndLongerOnesLeftOutQuietly)
{
    // Folders of 255-byte names, nested until the paths pass PATH_MAX; made one level at a time
    // relative to the last, as no single path could name the deepest ones.
    Tree tree;
    const QByteArray name(255, 'x');
    int fd = ::open(QFile::encodeName(tree.root()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const int levels = 20; // 20 x 256 bytes: well past 4096
    for (int i = 0; i < levels; ++i) {
        ASSERT_EQ(::mkdirat(fd, name.constData(), 0755), 0);
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
    }
    ::close(fd);

    ScriptedDialogs dialogs;
    QStringList folders = {tree.root() + u'/'};
    gatherSubfolders(folders, true, dialogs);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    const qsizetype rootBytes = QFile::encodeName(tree.root()).size() + 1;
    // Every folder whose path the system takes is there, in order; none beyond.
    QStringList expected = {tree.root() + u'/'};
    QString path = tree.root() + u'/';
    for (int i = 0; i < levels; ++i) {
        path += QString::fromLatin1(name) + u'/';
        if (rootBytes + (i + 1) * 256 - 1 >= fs::kPathMax) // the path without its trailing separator
            break;
        expected.append(path);
    }
    EXPECT_EQ(folders, expected);
    EXPECT_GT(folders.size(), 10);
}

TEST(GatherFolders, TheFirstYieldPointLetsWindowEventsRun)
{
    Tree tree;
    tree.folder("A/B");
    EventRounds rounds;
    ScriptedDialogs dialogs;
    QStringList folders = {tree.root() + u'/'};
    gatherSubfolders(folders, true, dialogs);
    EXPECT_GE(rounds.count(), 1);

    // At every yield point, when asked to: the three points of this tree (start, then A, then B).
    EveryYieldPoint every;
    rounds.reset();
    folders = {tree.root() + u'/'};
    gatherSubfolders(folders, true, dialogs);
    // Start: before its test, its one sub-folder. A: before its test, its sub-folder; B: before its
    // test. Final passes: B once at A's level, A and B at the start's level.
    EXPECT_EQ(rounds.count(), 8);
}

TEST(GatherFolders, AFolderThatVanishesBeforeItsOwnTurnIsLeftOutQuietly)
{
    Tree tree;
    tree.folder("A/A1");
    tree.folder("B/B1");
    tree.folder("C");
    EveryYieldPoint every;
    EventRounds rounds;
    ScriptedDialogs dialogs;
    // Round 1: the start's test; 2-4: its sub-folders A, B, C listed; 5: A's own turn.
    rounds.at(5, [&] { QDir(tree.at("B")).removeRecursively(); });
    EXPECT_EQ(gatherRelative(tree, dialogs), QStringList({"", "A", "C", "A/A1"}));
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST(GatherFolders, AFolderThatVanishesBetweenItsDirectoryTestAndItsLookupIsReportedOnce)
{
    Tree tree;
    tree.folder("A/A1");
    ScriptedDialogs dialogs;
    EventRounds rounds;
    // The first yield point stands between the start's directory test and its lookup.
    rounds.at(1, [&] { QDir(tree.root()).removeRecursively(); });
    QStringList folders = {tree.root() + u'/'};
    gatherSubfolders(folders, true, dialogs);
    EXPECT_EQ(folders, QStringList({tree.root() + u'/'}));
    const auto reports = dialogs.errorReports();
    ASSERT_EQ(reports.size(), 1);
    const auto line = test::parseReport(reports[0].text);
    EXPECT_EQ(line.location, location::GatherFolders);
    EXPECT_EQ(line.step, 112);
    EXPECT_FALSE(line.description.isEmpty());
}

TEST(GatherFolders, AFolderThatVanishesWhileItsParentIsListedLeavesTheRestAlone)
{
    Tree tree;
    tree.folder("A/A1/deep");
    tree.folder("A/A2");
    tree.folder("B");
    EveryYieldPoint every;
    EventRounds rounds;
    ScriptedDialogs dialogs;
    // Rounds: 1 start; 2-3 A and B listed; 4 A's turn; 5-6 A1 and A2 listed; 7 B's turn; 8 A1's
    // turn, between its directory test and its lookup.
    rounds.at(7, [&] { QDir(tree.at("A/A1")).removeRecursively(); });
    const QStringList gathered = gatherRelative(tree, dialogs);
    EXPECT_EQ(gathered, QStringList({"", "A", "B", "A/A2"})) << gathered.join(u' ').toStdString();
    EXPECT_TRUE(dialogs.errorReports().isEmpty());
}

} // namespace
