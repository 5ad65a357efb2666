// "Sort by Name" from the list's context menu, on the real window, and the natural order it uses.
#include "commands/FileList.h"
#include "filelist/NaturalOrder.h"
#include "support/TestWindow.h"
#include "window/FileListView.h"
#include "window/ListMenu.h"
#include "window/MainWindow.h"
#include "window/PictureButton.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using namespace quorvane;
using quorvane::test::TestWindow;

namespace {
QStringList split(const char* items)
{
    // UTF-8 decoding is needed because the rows below hold accented letters; `SkipEmptyParts`
    // turns "" into an empty list.
    return QString::fromUtf8(items).split(QLatin1Char(','), Qt::SkipEmptyParts);
}
} // namespace

// Each row lists items in strict ascending order. Every adjacent pair must satisfy a < b and not b
// < a, no item may be less than itself, and sorting a shuffle must restore the row. For example,
// "f2" < "f10" because digit runs compare by value, and 2 < 10; "7", "07" and "007" have equal
// values and differ only by leading zeros, so fewer zeros go first.
TEST(NaturalOrder, DigitRunsCompareAsNumbersLettersWithoutCaseAndSeparatorsFirst)
{
    const struct
    {
        const char* name;
        const char* sorted; // each item comes strictly before the next
    } table[] = {
        {"numbers by value", "f1,f2,f10,f11,f100"},
        {"text before and after the numbers", "a2b,a2c,a10a,b1"},
        {"several runs", "v1.2.9,v1.10.0,v2.0.0,v10.0.1"},
        {"numbers longer than any machine word",
         "n99999999999999999999999,n100000000000000000000000,n100000000000000000000001"},
        {"equal numbers: fewer leading zeros first", "7,07,007,8"},
        {"a leading-zero difference counts only after everything else", "x07a,x7b"},
        {"letter case ignored, exact text last", "Apple,apple,Banana,cherry"},
        {"digits before letters", "1a,a1"},
        {"a folder's files before a sibling that continues its name",
         "/t/a/z.txt,/t/a b/a.txt,/t/a-b/a.txt,/t/ab/a.txt"},
        {"a shorter text first", "chap,chap1,chapter"},
        {"accented letters after plain ones", "e9é,e10,é1"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        const QStringList items = split(row.sorted);
        for (qsizetype i = 0; i + 1 < items.size(); ++i) {
            EXPECT_TRUE(naturalLess(items[i], items[i + 1]))
                << items[i].toStdString() << " < " << items[i + 1].toStdString();
            EXPECT_FALSE(naturalLess(items[i + 1], items[i])) << items[i + 1].toStdString();
        }
        for (const QString& item : items)
            EXPECT_FALSE(naturalLess(item, item));
        // Sorting any shuffle gives the same order back.
        QStringList shuffled = items;
        // A fixed seed gives the same shuffle on every run, so a failure can be repeated.
        std::mt19937 random(7);
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        sortNaturally(shuffled);
        EXPECT_EQ(shuffled, items);
    }
}

// The selection follows its item through the sort. In the "equal texts" row, the second "/t/b.txt"
// is selected and ends at 3, so equal texts keep their order. In the folders row, "/t/a b/1.txt"
// moves from 1 to 3 because "/t/a/" sorts before "/t/a b/".
TEST(SortByName, PutsTheListInNaturalOrderAndTheSelectionFollowsItsItem)
{
    const struct
    {
        const char* name;
        const char* before;
        int selected;
        const char* after;
        int selectedAfter;
    } table[] = {
        {"numbered files", "/t/file10.txt,/t/file2.txt,/t/File1.txt", 2,
         "/t/File1.txt,/t/file2.txt,/t/file10.txt", 2},
        {"nothing selected", "/t/b.txt,/t/a.txt", 0, "/t/a.txt,/t/b.txt", 0},
        {"equal texts keep their order; the selected one is followed", "/t/b.txt,/t/a.txt,/t/b.txt", 3,
         "/t/a.txt,/t/b.txt,/t/b.txt", 3},
        {"folders before their longer-named siblings", "/t/a b/1.txt,/t/a/2.txt,/t/a/10.txt", 1,
         "/t/a/2.txt,/t/a/10.txt,/t/a b/1.txt", 3},
        {"one item", "/t/a.txt", 1, "/t/a.txt", 1},
        {"empty list", "", 0, "", 0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        TestWindow t;
        MainWindow& form = t.load();
        form.show();
        form.fileList().appendMany(split(row.before));
        if (row.selected)
            form.fileList().select(row.selected);
        // Triggering the action directly runs the command without opening the context menu.
        form.listMenu->sortByNameAction->trigger();
        EXPECT_EQ(form.fileList().texts(), split(row.after));
        EXPECT_EQ(form.fileList().selectedPosition(), row.selectedAfter);
        EXPECT_TRUE(t.dialogs.shown().isEmpty());
    }
}

// 300 items in reverse order; position 1 holds "part 300", which must end at position 300 after
// the sort.
TEST(SortByName, ALongListSortsInOneChangeAndKeepsTheSelectedItemInView)
{
    TestWindow t;
    MainWindow& form = t.load();
    form.show();
    QStringList items;
    for (int i = 300; i >= 1; --i)
        items << QStringLiteral("/texts/part %1.txt").arg(i);
    form.fileList().appendMany(items);
    form.fileList().select(1); // part 300
    int resets = 0;
    QObject::connect(&form.fileList().model(), &QAbstractItemModel::rowsInserted, [&] { ++resets; });
    form.listMenu->sortByNameAction->trigger();
    // One `rowsInserted` signal for the whole sort shows the list changes in one step rather than
    // row by row.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(form.fileList().text(1), QStringLiteral("/texts/part 1.txt"));
    EXPECT_EQ(form.fileList().text(300), QStringLiteral("/texts/part 300.txt"));
    EXPECT_EQ(form.fileList().selectedPosition(), 300);
    QCoreApplication::processEvents();
    // Model row 299 is position 300, where the selected item now sits; it must be fully inside the
    // viewport, with focus on the list.
    const QRect row = form.listView->visualRect(form.fileList().model().index(299, 0));
    EXPECT_TRUE(form.listView->viewport()->rect().contains(row));
    EXPECT_EQ(form.focusWidget(), form.listView);

    // Move Up takes the sorted list like any other.
    form.moveUpButton->click();
    EXPECT_EQ(form.fileList().text(299), QStringLiteral("/texts/part 300.txt"));
}

TEST(SortByName, NothingHappensWhileTheHourglassShows)
{
    TestWindow t;
    MainWindow& form = t.load();
    form.fileList().appendMany(split("/t/b.txt,/t/a.txt"));
    // With the pointer busy, the sort leaves the list unchanged, even without the window shown.
    form.pointer().setValue(PointerState::Busy);
    form.listMenu->sortByNameAction->trigger();
    EXPECT_EQ(form.fileList().texts(), split("/t/b.txt,/t/a.txt"));
    EXPECT_TRUE(t.dialogs.shown().isEmpty());
}

TEST(ListContextMenu, ARightClickOpensTheMenuAndLeavesNoItemDragGoing)
{
    TestWindow t;
    MainWindow& form = t.load();
    form.show();
    form.fileList().appendMany(split("/t/a.txt,/t/b.txt,/t/c.txt"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QWidget* viewport = form.listView->viewport();
    const QPoint first = form.listView->visualRect(form.fileList().model().index(0, 0)).center();
    const QPoint third = form.listView->visualRect(form.fileList().model().index(2, 0)).center();

    // The right press goes to the viewport and the context-menu event is sent by hand with local
    // and global positions. The test then waits until the menu is visible.
    QTest::mousePress(viewport, Qt::RightButton, {}, first);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, first, viewport->mapToGlobal(first));
    QCoreApplication::sendEvent(viewport, &menuEvent);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.listMenu->isVisible(); }));
    form.listMenu->close();

    // With the button's release gone to the menu, moving over the list must not drag the item along.
    QMouseEvent move(QEvent::MouseMove, QPointF(third), QPointF(viewport->mapToGlobal(third)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // A move with no button held, after the release went to the menu, must not reorder the items.
    QCoreApplication::sendEvent(viewport, &move);
    EXPECT_EQ(form.fileList().texts(), split("/t/a.txt,/t/b.txt,/t/c.txt"));
    // Three named actions plus the separator make four entries.
    EXPECT_EQ(form.listMenu->actions().size(), 4); // with the separator line
    EXPECT_EQ(form.listMenu->sortByNameAction->text(), QStringLiteral("Sort by Name"));
    EXPECT_EQ(form.listMenu->headingPerFileAction->text(),
              QStringLiteral("Put Each File's Name Above Its Text"));
    EXPECT_EQ(form.listMenu->pageBreakPerFileAction->text(), QStringLiteral("Start Each File on a New Page"));
}
