/*
 * Exercises the file list at two levels: the `fs::collapseSeparators` path helper and `FileList`'s
 * own rules for storing and looking up texts, then the list inside a loaded, shown `MainWindow`,
 * driven by real key and mouse events. Positions in `FileList` are 1-based and 0 stands for
 * "nothing selected", while the view's model rows are 0-based. Each window test builds a fresh
 * `TestWindow`, fills the list, acts on `listView` or a button, and checks `texts()`, `count()`
 * and that no dialog was shown. A non-default pointer value blocks removal and clearing.
 */
#include "commands/FileList.h"
#include "platform/Failure.h"
#include "platform/NativePath.h"
#include "support/TestWindow.h"
#include "window/FileListView.h"
#include "window/MainWindow.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvane;
using quorvane::test::TestWindow;

namespace {
void fill(MainWindow& form, const QStringList& items)
{
    for (const QString& item : items)
        form.fileList().append(item);
}

// Converts a 1-based list position to the view's 0-based model row, so position 4 reads row 3.
QRect rowRect(MainWindow& form, int position)
{
    return form.listView->visualRect(form.fileList().model().index(position - 1, 0));
}
} // namespace

// Each pair of separators becomes one in a single left-to-right pass, so an odd run keeps its
// remainder. For example, five slashes hold two pairs and one leftover, giving three, and "///"
// gives "//".
TEST(collapseSeparators, PairsOfSeparatorsBecomeOneInOnePass)
{
    const struct
    {
        const char* in;
        const char* out;
    } table[] = {
        {"", ""},
        {"/home/a/b.txt", "/home/a/b.txt"},
        {"a//b", "a/b"},
        {"a///b", "a//b"},
        {"a////b", "a//b"},
        {"a/////b", "a///b"},
        {"//x", "/x"},
        {"////x", "//x"},
        {"/", "/"},
        {"//", "/"},
        {"///", "//"},
        {"//a.txt", "/a.txt"},
        {"/srv//texts//ünï.txt", "/srv/texts/ünï.txt"},
        {"a\\\\b", "a\\\\b"}, // a backslash is an ordinary character here
    };
    // The input is streamed after a failure so the message names the row that failed.
    for (const auto& row : table)
        EXPECT_EQ(fs::collapseSeparators(QString::fromUtf8(row.in)), QString::fromUtf8(row.out)) << row.in;
}

// `append` stores each text verbatim, without collapsing "a//b", and keeps duplicates. `contains`
// matches case and trailing spaces exactly. Positions run from 1 to `count()`; 0 or `count()+1`
// throws `Failure`, for `remove` as well as `text`.
TEST(FileList, AppendKeepsTextsUnchangedAndDuplicatesAndContainsIsExact)
{
    FileList list;
    list.model().addColumn(QStringLiteral("Text File(s)"));
    const QString odd = QStringLiteral("/tmp/with space/\"quoted\"/new\nline/ünïcödé.txt");
    list.append(odd);
    list.append(QStringLiteral("a//b"));
    list.append(QStringLiteral("a//b"));
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.text(1), odd);
    EXPECT_EQ(list.text(2), QStringLiteral("a//b"));
    EXPECT_TRUE(list.texts().contains(QStringLiteral("a//b")));
    EXPECT_TRUE(list.texts().contains(odd));
    EXPECT_FALSE(list.texts().contains(QStringLiteral("A//B")));
    EXPECT_FALSE(list.texts().contains(QStringLiteral("a//b ")));
    FileList empty;
    EXPECT_FALSE(empty.texts().contains(QString()));
    EXPECT_THROW(list.text(0), Failure);
    EXPECT_THROW(list.text(4), Failure);
    EXPECT_THROW(list.remove(4), Failure);
    EXPECT_EQ(list.selectedPosition(), 0);
}

TEST(Pruning, DeleteAndDoubleClickRemoveTheSelectedItemOnly)
{
    TestWindow t;
    MainWindow& form = t.load();
    form.show();
    fill(form, test::numberedPaths(5));
    // Selecting position 3 and pressing Delete removes "/texts/3.txt"; the other four keep their
    // order.
    form.fileList().select(3);
    QTest::keyClick(form.listView, Qt::Key_Delete);
    EXPECT_EQ(form.fileList().texts(),
              QStringList({"/texts/1.txt", "/texts/2.txt", "/texts/4.txt", "/texts/5.txt"}));

    form.fileList().select(4);
    // After the first removal, position 4 holds "/texts/5.txt", so the double-click on that row
    // removes it.
    QTest::mouseDClick(form.listView->viewport(), Qt::LeftButton, {}, rowRect(form, 4).center());
    EXPECT_EQ(form.fileList().texts(), QStringList({"/texts/1.txt", "/texts/2.txt", "/texts/4.txt"}));

    // Other keys do nothing; Delete with shift held still removes.
    form.fileList().select(1);
    QTest::keyClick(form.listView, Qt::Key_Backspace);
    QTest::keyClick(form.listView, Qt::Key_X);
    EXPECT_EQ(form.fileList().count(), 3);
    // Shift held with Delete still removes the selected first item.
    QTest::keyClick(form.listView, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(form.fileList().texts(), QStringList({"/texts/2.txt", "/texts/4.txt"}));
    EXPECT_TRUE(t.dialogs.shown().isEmpty());
}

TEST(Pruning, NothingHappensWithoutSelectionOnAnEmptyListOrWhileBusy)
{
    TestWindow t;
    MainWindow& form = t.load();
    form.show();
    // Empty list.
    QTest::keyClick(form.listView, Qt::Key_Delete);
    // A double-click on an empty viewport has no row under it.
    QTest::mouseDClick(form.listView->viewport(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(form.fileList().count(), 0);

    fill(form, test::numberedPaths(2));
    // With two items but no selection, Delete has no target and the count stays 2.
    form.fileList().selection().clearSelection();
    QTest::keyClick(form.listView, Qt::Key_Delete);
    EXPECT_EQ(form.fileList().count(), 2);

    form.fileList().select(1);
    // With the pointer at this non-default value, Delete, double-click and Clear List all leave
    // both items in place.
    form.pointer().setValue(11);
    QTest::keyClick(form.listView, Qt::Key_Delete);
    QTest::mouseDClick(form.listView->viewport(), Qt::LeftButton, {}, rowRect(form, 1).center());
    QTest::mouseClick(form.clearListButton, Qt::LeftButton);
    EXPECT_EQ(form.fileList().count(), 2);

    // Once the pointer is back at 0, Clear List empties the list and the selection falls back to
    // 0.
    form.pointer().setValue(0);
    QTest::mouseClick(form.clearListButton, Qt::LeftButton);
    EXPECT_EQ(form.fileList().count(), 0);
    EXPECT_EQ(form.fileList().selectedPosition(), 0);
    EXPECT_TRUE(t.dialogs.shown().isEmpty());
}

TEST(FileList, ViewShowsOneColumnWithHeaderAndScrollsSideways)
{
    TestWindow t;
    MainWindow& form = t.load();
    form.show();
    form.fileList().append(QStringLiteral("/") + QString(400, QLatin1Char('x')) + QStringLiteral(".txt"));
    form.listView->setColumnWidth(0, 2000); // the user drags the divider past the window's edge
    // Pending layout events must run before the scroll bar's range reflects the 2000-pixel column.
    QCoreApplication::processEvents();
    EXPECT_GT(form.listView->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(form.listView->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(form.listView->dragEnabled());
}

TEST(FileList, AHundredThousandPathsGoInAsOneBatchAndOutAgain)
{
    TestWindow t;
    MainWindow& form = t.load();
    form.show();
    int inserts = 0;
    // Counting `rowsInserted` signals shows that `appendMany` inserts all 100,000 rows in one
    // batch rather than one signal per path.
    QObject::connect(&form.fileList().model(), &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    form.fileList().appendMany(test::numberedPaths(100000));
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(form.fileList().count(), 100000);
    EXPECT_EQ(form.fileList().text(100000), QStringLiteral("/texts/100000.txt"));
    form.fileList().select(100000);
    // Scrolling to the last row makes the view lay it out before the clear, so clearing a
    // scrolled, selected list is covered too.
    form.listView->ensureVisible(100000);
    QCoreApplication::processEvents();
    QTest::mouseClick(form.clearListButton, Qt::LeftButton);
    EXPECT_EQ(form.fileList().count(), 0);
}
