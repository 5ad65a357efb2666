// Dragging and dropping files and folders onto the real window's list: the drag events go to the
// list's viewport as the window system would send them.

#include "ScanFixtures.h"

#include "commands/FileList.h"
#include "filelist/DropCommands.h"
#include "folderscan/AddFolder.h"
#include "support/TestWindow.h"
#include "window/FileListView.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using namespace quorvane;
using namespace quorvane::testing;
using quorvane::test::TestWindow;

namespace {

std::unique_ptr<QMimeData> filesData(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

struct DragAnswer
{
    bool enterAccepted;
    bool moveAccepted;
    bool dropAccepted;
};

// A whole drag over the list and a drop on it.
DragAnswer dragAndDrop(MainWindow& form, const QMimeData* data)
{
    // Every event goes to the viewport rather than to the list widget itself, because item views
    // take drag events through their viewport.
    QWidget* viewport = form.listView->viewport();
    // A point well inside the viewport; the drop tests below expect the same result wherever the
    // drop lands.
    const QPoint at(20, 20);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    // Each event's accepted flag is cleared before sending, so isAccepted afterwards reports only
    // what the viewport's handlers decided.
    enter.ignore();
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    move.ignore();
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QApplication::sendEvent(viewport, &drop);
    // The three answers are read after all events are sent, so a refusal on enter does not stop
    // the move and drop from being tried.
    return {enter.isAccepted(), move.isAccepted(), drop.isAccepted()};
}

// Turns names relative to the tree's root into its full paths, in the given order, so expected
// lists read in the order the list should hold them.
QStringList under(const Tree& tree, const QStringList& relatives)
{
    QStringList paths;
    for (const QString& relative : relatives)
        paths.append(tree.at(relative));
    return paths;
}

TEST(DropOntoList, DataWithoutLocalFilesIsRefusedAndAddsNothing)
{
    TestWindow w;
    MainWindow& form = w.load();
    form.show();
    // A line already in the list shows that a refused drop neither adds lines nor clears the old
    // ones.
    form.fileList().append("kept");

    auto text = std::make_unique<QMimeData>();
    text->setText("/tmp/looks-like-a-path.txt");
    auto remote = std::make_unique<QMimeData>();
    remote->setUrls({QUrl("https://example.com/a.txt")});
    auto mixed = filesData({"/tmp/a.txt"});
    // Mixed data holds one local file and one remote URL; the whole drop is refused, not just its
    // remote part.
    mixed->setUrls(mixed->urls() + QList<QUrl>{QUrl("https://example.com/b.txt")});
    auto noUrls = std::make_unique<QMimeData>();
    // A URL list that is present but empty.
    noUrls->setUrls({});
    auto otherMachine = std::make_unique<QMimeData>();
    // A file URL naming another host is not a local file.
    otherMachine->setUrls({QUrl("file://fileserver/share/a.txt")});
    auto html = std::make_unique<QMimeData>();
    // HTML that links to a local file still carries no URLs, so it is refused.
    html->setHtml("<a href=\"file:///tmp/a.txt\">a</a>");
    for (const QMimeData* data :
         {text.get(), remote.get(), mixed.get(), noUrls.get(), otherMachine.get(), html.get()}) {
        // Labels each failure with the formats of the data that caused it.
        SCOPED_TRACE(data->formats().join(u' ').toStdString());
        const DragAnswer answer = dragAndDrop(form, data);
        EXPECT_FALSE(answer.enterAccepted);
        EXPECT_FALSE(answer.moveAccepted);
        EXPECT_FALSE(answer.dropAccepted);
        // The drag-over check is also called directly, and it refuses null data as well.
        EXPECT_FALSE(onListDragOver(data));
    }
    EXPECT_FALSE(onListDragOver(nullptr));
    EXPECT_EQ(form.fileList().texts(), QStringList({"kept"}));
}

TEST(DropOntoList, DroppedFilesAreAppendedExactlyAsDroppedInTheirOrder)
{
    Tree tree;
    tree.file("c.txt");
    tree.file("a.doc");
    tree.file("~lock.txt");
    tree.file(".hidden.txt");
    makeFifo(tree.at("fifo"));
    TestWindow w;
    MainWindow& form = w.load();
    form.fileList().append(tree.at("c.txt"));
    // Selecting position 1 before the drop shows that appending leaves the selection where it was.
    form.fileList().select(1);
    // Any type, "~" and hidden ones too, a path already listed, a path that names nothing (any more).
    const QStringList dropped = {tree.at("c.txt"),       tree.at("a.doc"),    tree.at("~lock.txt"),
                                 tree.at(".hidden.txt"), tree.at("gone.txt"), tree.at("fifo")};
    const auto data = filesData(dropped);
    const DragAnswer answer = dragAndDrop(form, data.get());
    EXPECT_TRUE(answer.enterAccepted);
    EXPECT_TRUE(answer.moveAccepted);
    EXPECT_TRUE(answer.dropAccepted);
    // c.txt ends up listed twice, "gone.txt" is kept although nothing exists there, and the fifo
    // is kept too: nothing is filtered, checked or merged.
    EXPECT_EQ(form.fileList().texts(), QStringList{tree.at("c.txt")} + dropped);
    EXPECT_EQ(form.fileList().selectedPosition(), 1); // appended at the end, wherever the drop landed
    // No dialog is shown, not even for the path that names nothing.
    EXPECT_TRUE(w.dialogs.shown().isEmpty());
}

// A file manager spells a name that is not UTF-8 in its URL by its bytes ("%E9"): the file and the
// folder dropped are listed by those bytes.
TEST(DropOntoList, NamesThatAreNotUtf8AreListedByTheirBytes)
{
    Tree tree;
    const QString latin = fileByBytes(tree, "05 caf\xe9 latin1.txt", "x");
    const QString inOddFolder = fileByBytes(tree, "sub\xff/x.txt", "x");
    QByteArray uriList;
    // Builds the text/uri-list by hand: each path is percent-encoded byte by byte with "/" left as
    // is, and each line ends in CR LF.
    for (const QByteArray& relative : {QByteArray("05 caf\xe9 latin1.txt"), QByteArray("sub\xff")})
        uriList += "file://" + (fs::encodePath(tree.root()) + '/' + relative).toPercentEncoding("/") + "\r\n";
    QMimeData data;
    // Setting the raw data keeps QMimeData from encoding the URLs again from strings.
    data.setData(QStringLiteral("text/uri-list"), uriList);
    TestWindow w;
    MainWindow& form = w.load();
    EXPECT_TRUE(dragAndDrop(form, &data).dropAccepted);
    // The folder given by its bytes is expanded to the file inside it, and both paths come back
    // with the same bytes.
    EXPECT_EQ(form.fileList().texts(), QStringList({latin, inOddFolder}));
    EXPECT_TRUE(w.dialogs.shown().isEmpty());
}

TEST(DropOntoList, ADroppedFolderAddsItsFilesThenThoseOfItsSubFoldersThroughTheFilter)
{
    Tree tree;
    for (const char* name : {"dir/two.txt", "dir/one.txt", "dir/sub/three.txt", "dir/other.md",
                             "dir/~lock.txt", "dir/.hidden-archive"})
        tree.file(QString::fromUtf8(name));
    makeFifo(tree.at("dir/fifo"));
    // Links to "." and ".." inside sub would lead back up the tree, so the gathering must not
    // follow them.
    makeLink(QStringLiteral("."), tree.at("dir/sub/self"));
    makeLink(QStringLiteral(".."), tree.at("dir/sub/up"));
    TestWindow w;
    MainWindow& form = w.load();
    const auto data = filesData({tree.at("dir")});
    EXPECT_TRUE(dragAndDrop(form, data.get()).dropAccepted);
    // The folder's own files come first in name order, then those of sub. other.md is kept because
    // a drop applies no extension, while the "~" file, the hidden file, the fifo and the links are
    // left out.
    EXPECT_EQ(form.fileList().texts(),
              under(tree, {"dir/one.txt", "dir/other.md", "dir/two.txt", "dir/sub/three.txt"}));
    // Folder gathering during a drop leaves the pointer at Default throughout.
    EXPECT_EQ(form.pointer().value(), PointerState::Default); // a drop does not show the hourglass
    EXPECT_TRUE(w.dialogs.shown().isEmpty());
}

TEST(DropOntoList, SeveralFoldersAndFilesKeepTheDropOrder)
{
    Tree tree;
    tree.file("first/a.txt");
    tree.file("first/in/b.txt");
    tree.file("second/c.txt");
    tree.file("loose.txt");
    tree.file("also-loose.txt");
    TestWindow w;
    MainWindow& form = w.load();

    // Folders come in the order they were dropped, not in name order.
    auto data = filesData({tree.at("second"), tree.at("first")});
    dragAndDrop(form, data.get());
    EXPECT_EQ(form.fileList().texts(), under(tree, {"second/c.txt", "first/a.txt", "first/in/b.txt"}));

    form.fileList().clear();
    // Loose files and folder contents are interleaved exactly as the items were dropped.
    data = filesData({tree.at("loose.txt"), tree.at("first"), tree.at("also-loose.txt"), tree.at("second")});
    dragAndDrop(form, data.get());
    EXPECT_EQ(form.fileList().texts(),
              under(tree, {"loose.txt", "first/a.txt", "first/in/b.txt", "also-loose.txt", "second/c.txt"}));
}

TEST(DropOntoList, ALocalhostFileUrlIsALocalFile)
{
    Tree tree;
    tree.file("a.txt");
    TestWindow w;
    MainWindow& form = w.load();
    auto data = std::make_unique<QMimeData>();
    // The host "localhost" counts as this machine.
    data->setUrls({QUrl(QStringLiteral("file://localhost") + tree.at("a.txt"))});
    EXPECT_TRUE(dragAndDrop(form, data.get()).dropAccepted);
    EXPECT_EQ(form.fileList().texts(), under(tree, {"a.txt"}));
}

TEST(DropOntoList, AFolderDroppedWithATrailingSeparatorOrTheSameFolderTwiceGivesCleanPaths)
{
    Tree tree;
    tree.file("dir/a.txt");
    tree.file("dir/in/b.txt");
    TestWindow w;
    MainWindow& form = w.load();
    auto data = std::make_unique<QMimeData>();
    // The same folder is given once with a trailing separator and once without; both expand to
    // paths with no doubled separator, and the second drop is not merged with the first.
    data->setUrls({QUrl::fromLocalFile(tree.at("dir") + u'/'), QUrl::fromLocalFile(tree.at("dir"))});
    dragAndDrop(form, data.get());
    EXPECT_EQ(form.fileList().texts(),
              under(tree, {"dir/a.txt", "dir/in/b.txt", "dir/a.txt", "dir/in/b.txt"}));
}

TEST(DropOntoList, AFolderThatFailsPartWayIsPassedOverAndTheRestOfTheDropStillAdded)
{
    Tree tree;
    tree.file("dir/a.txt");
    tree.file("dir/sub/b.txt");
    tree.file("dir/sub/deeper/c.txt");
    tree.file("dir/zz/d.txt");
    tree.file("after.txt");
    tree.file("next/e.txt");
    TestWindow w;
    MainWindow& form = w.load();
    EveryYieldPoint every;
    EventRounds rounds;
    const auto data = filesData({tree.at("dir"), tree.at("after.txt"), tree.at("next")});
    dragAndDrop(form, data.get());
    // A first run without changes gives all six files, so the later, shorter result comes from the
    // change alone.
    ASSERT_EQ(form.fileList().count(), 6);
    form.fileList().clear();

    // Once the first folder's tree is gathered (its last round), "dir/sub" turns into a link to itself:
    // listing it, and anything beneath it, fails.
    rounds.reset();
    // After the reset, gathering dir alone makes rounds.count() the number of its last round, and
    // the change below is set for that round of the next drop.
    QStringList once = {tree.at("dir") + u'/'};
    gatherSubfolders(once, true, w.dialogs);
    rounds.at(rounds.count(), [&] {
        ASSERT_TRUE(QDir(tree.at("dir")).rename("sub", "sub-moved"));
        makeLink(QStringLiteral("sub"), tree.at("dir/sub"));
    });
    dragAndDrop(form, data.get());
    // Files of dir found before the failure (a.txt, zz/d.txt) stay, sub and everything beneath it
    // give nothing, and the later dropped items are still added.
    EXPECT_EQ(form.fileList().texts(), under(tree, {"dir/a.txt", "dir/zz/d.txt", "after.txt", "next/e.txt"}));
    EXPECT_TRUE(w.dialogs.shown().isEmpty()); // the drop has no report of its own
}

TEST(DropOntoList, FoldersThatCannotBeGatheredGiveNothingAndTheDropGoesOn)
{
    Tree tree;
    tree.file("ok/a.txt");
    // A link named "loop" that points at itself.
    makeLink(QStringLiteral("loop"), tree.at("loop"));
    TestWindow w;
    MainWindow& form = w.load();
    // A link to itself is no folder: it is listed as dropped, like any file.
    const auto data = filesData({tree.at("loop"), tree.at("ok")});
    dragAndDrop(form, data.get());
    EXPECT_EQ(form.fileList().texts(), under(tree, {"loop", "ok/a.txt"}));
}

} // namespace
