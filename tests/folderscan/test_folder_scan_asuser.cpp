// Folders that deny listing, at every depth, and settings that refuse writes: runs as an
// unprivileged user, so that permissions apply.

#include "ScanFixtures.h"

#include "commands/FileList.h"
#include "commands/Locations.h"
#include "folderscan/AddFolder.h"
#include "support/TestWindow.h"
#include "window/MainWindow.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace quorvane;
using namespace quorvane::testing;
using quorvane::test::ScriptedDialogs;
using quorvane::test::TestWindow;

namespace {

// Folder paths as the gathering keeps them, each ending in "/"; an empty name stands for the root
// itself.
QStringList under(const Tree& tree, const QStringList& relatives)
{
    QStringList paths;
    for (const QString& relative : relatives)
        paths.append(relative.isEmpty() ? tree.root() + u'/' : tree.at(relative) + u'/');
    return paths;
}

// File paths as the list shows them, with no trailing separator.
QStringList filesUnder(const Tree& tree, const QStringList& relatives)
{
    QStringList paths;
    for (const QString& relative : relatives)
        paths.append(tree.at(relative));
    return paths;
}

// Queues the answer for the input box and then the folder for the chooser, in the order the
// command asks, and then clicks Add All.
void addAll(TestWindow& w, MainWindow& form, const QString& answer, const QString& folder)
{
    w.dialogs.queueInput(answer);
    w.dialogs.queueFolder(folder);
    QTest::mouseClick(form.addAllButton, Qt::LeftButton);
}

class AsUser : public ::testing::Test
{
protected:
    // Root ignores permission bits, so every test here would pass without testing anything.
    void SetUp() override { ASSERT_NE(geteuid(), 0u) << "must run unprivileged"; }
};

TEST_F(AsUser, FoldersThatDenyListingAreRemovedAtEveryDepthAndTheirSiblingsStillScanned)
{
    Tree tree;
    // Denied folders sit at depths one to three, each with a sibling or child that should still be
    // scanned.
    for (const char* path : {"a/a1/a11", "a/denied2/x", "b/b1", "c", "denied1/y", "d/denied3",
                             "e/e1/denied4/z", "e/e2", "search-only/s1", "read-only/r1"})
        tree.folder(QString::fromUtf8(path));
    for (const char* path : {"denied1", "a/denied2", "d/denied3", "e/e1/denied4"})
        setMode(tree.at(QString::fromUtf8(path)), 0);
    setMode(tree.at("search-only"), 0111); // may be passed through, not listed
    setMode(tree.at("read-only"), 0444);   // may be listed, nothing in it reached

    ScriptedDialogs dialogs;
    QStringList folders = under(tree, {""});
    // The list is gathered in place, breadth first: the root, then each level in name order.
    gatherSubfolders(folders, true, dialogs);
    // "read-only" stays: it was listed, but its sub-folder cannot be looked at and is passed over.
    EXPECT_EQ(folders, under(tree, {"", "a", "b", "c", "d", "e", "read-only", "a/a1", "b/b1", "e/e1", "e/e2",
                                    "a/a1/a11"}));
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // Modes are restored so the tree can be removed afterwards.
    for (const char* path : {"denied1", "a/denied2", "d/denied3", "e/e1/denied4", "search-only", "read-only"})
        setMode(tree.at(QString::fromUtf8(path)), 0755);
}

TEST_F(AsUser, AChosenFolderThatDeniesListingLeavesTheListEmptyAndAddsNothing)
{
    Tree tree;
    tree.file("closed/a.txt");
    tree.file("closed/sub/b.txt");
    setMode(tree.at("closed"), 0311); // write and search, no listing

    ScriptedDialogs dialogs;
    QStringList folders = under(tree, {"closed"});
    gatherSubfolders(folders, true, dialogs);
    // The chosen folder itself cannot be listed, so even it is removed from the list, and no
    // dialog is shown.
    EXPECT_TRUE(folders.isEmpty());
    EXPECT_TRUE(dialogs.shown().isEmpty());

    TestWindow w;
    MainWindow& form = w.load();
    addAll(w, form, "txt", tree.at("closed"));
    // The command adds nothing, reports nothing and leaves the pointer at Default.
    EXPECT_EQ(form.fileList().count(), 0);
    EXPECT_TRUE(w.dialogs.errorReports().isEmpty());
    EXPECT_EQ(form.pointer().value(), PointerState::Default);
    // Restores the folder's mode so the tree can be removed.
    setMode(tree.at("closed"), 0755);
}

TEST_F(AsUser, FilesOfReadableFoldersAreAddedAndThoseBehindDeniedOnesAreNot)
{
    Tree tree;
    tree.file("top.txt");
    tree.file("open/in-open.txt");
    tree.file("denied/hidden-away.txt");
    tree.file("open/deeper-denied/x.txt");
    tree.file("unreadable-file.txt");
    setMode(tree.at("unreadable-file.txt"), 0); // opens for attribute access all the same
    setMode(tree.at("denied"), 0);
    setMode(tree.at("open/deeper-denied"), 0);

    TestWindow w;
    MainWindow& form = w.load();
    addAll(w, form, "txt", tree.root());
    // The unreadable file is still added, since the file itself is never opened for reading; files
    // of the denied folders are missing.
    EXPECT_EQ(form.fileList().texts(),
              filesUnder(tree, {"top.txt", "unreadable-file.txt", "open/in-open.txt"}));
    EXPECT_TRUE(w.dialogs.errorReports().isEmpty());
    setMode(tree.at("denied"), 0755);
    setMode(tree.at("open/deeper-denied"), 0755);
}

TEST_F(AsUser, FilesOfAFolderThatCanBeListedButNotSearchedAreNotAdded)
{
    // The listing tells their names and that they are regular files; none of them can be reached.
    Tree tree;
    tree.file("top.txt");
    tree.file("read-only/a.txt");
    tree.file("read-only/.dot.txt");
    // Inside read-only there are a plain file, a dot file and a link; the folder can be listed but
    // none of its entries can be reached.
    makeLink(tree.at("top.txt"), tree.at("read-only/link.txt"));
    setMode(tree.at("read-only"), 0444);

    TestWindow w;
    MainWindow& form = w.load();
    addAll(w, form, "*", tree.root());
    // With "*", only the file outside the read-only folder is added.
    EXPECT_EQ(form.fileList().texts(), filesUnder(tree, {"top.txt"}));
    EXPECT_TRUE(w.dialogs.errorReports().isEmpty());

    // The same folder chosen itself: listed, nothing added.
    addAll(w, form, "*", tree.at("read-only"));
    EXPECT_EQ(form.fileList().texts(), filesUnder(tree, {"top.txt"}));
    EXPECT_TRUE(w.dialogs.errorReports().isEmpty());
    setMode(tree.at("read-only"), 0755);
}

TEST_F(AsUser, RefusedSettingsWritesAreReportedAndTheScanStillRuns)
{
    Tree tree;
    tree.file("a.txt");
    TestWindow w;
    MainWindow& form = w.load();
    w.settings.write("Extension", "md");
    const QString config = QFileInfo(w.settingsFile()).absolutePath();
    // Making both the settings file and its folder read-only refuses writes, including any written
    // through a new file.
    setMode(w.settingsFile(), 0444);
    setMode(config, 0555);
    addAll(w, form, "txt", tree.root());

    const auto reports = w.dialogs.errorReports();
    // Exactly two reports, in this order, both from the settings writes.
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(test::parseReport(reports[0].text).location, location::AddAllInFolder);
    EXPECT_EQ(test::parseReport(reports[0].text).step, 100);
    EXPECT_EQ(test::parseReport(reports[1].text).step, 334);
    // The scan still adds the file despite the refused writes.
    EXPECT_EQ(form.fileList().texts(), filesUnder(tree, {"a.txt"}));
    // Extension keeps the value written before it was locked, and LastFolder was never stored.
    EXPECT_EQ(w.settings.read("Extension", "?"), "md");
    EXPECT_EQ(w.settings.read("LastFolder", "none"), "none");
    EXPECT_EQ(form.pointer().value(), PointerState::Default);
    // Write access is restored so the settings can be cleaned up afterwards.
    setMode(config, 0755);
    setMode(w.settingsFile(), 0644);
}

} // namespace
