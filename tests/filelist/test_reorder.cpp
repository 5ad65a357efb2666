/*
 * Tests the Move Up and Move Down buttons on a shown `MainWindow`. A table of cases checks the
 * resulting order, the 1-based selected position and whether focus moved to the list. A second
 * test checks that a busy pointer blocks the move, and a third that repeated clicks carry one item
 * to the end and back while it stays visible. The helpers turn comma lists into list texts, send a
 * left click to one of the two buttons, and test whether a whole row lies inside the viewport.
 */
#include "commands/FileList.h"
#include "support/TestWindow.h"
#include "window/FileListView.h"
#include "window/MainWindow.h"
#include "window/PictureButton.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvane;
using quorvane::test::TestWindow;

namespace {
enum class Button { Up, Down };

QStringList split(const char* items)
{
    // `SkipEmptyParts` makes "" yield an empty list, which is how the table spells an empty file
    // list.
    return QString::fromLatin1(items).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void click(MainWindow& form, Button button)
{
    // Both arms are cast to `QWidget*` so the conditional has a single type, whatever the two
    // button members' own types are.
    QTest::mouseClick(button == Button::Up ? static_cast<QWidget*>(form.moveUpButton)
                                           : static_cast<QWidget*>(form.moveDownButton),
                      Qt::LeftButton);
}

bool rowInView(MainWindow& form, int position)
{
    const QRect row = form.listView->visualRect(form.fileList().model().index(position - 1, 0));
    // A row counts as in view only if its whole rect fits in the viewport; a partly shown row does
    // not count.
    return form.listView->viewport()->rect().contains(row);
}
} // namespace

// A move swaps the selected item with its neighbour and the selection follows it. For example, "up
// from the last" turns A,B,C with 3 selected into A,C,B with 2. At either end nothing moves, but
// focus still goes to the list; only an empty list leaves focus where it was.
TEST(MoveUpDown, MovesTheSelectedItemOnePlaceOrOnlyFocusesTheList)
{
    const struct
    {
        const char* name;
        const char* before;
        int selected; // 0: nothing selected
        Button button;
        const char* after;
        int selectedAfter;
        bool listFocused; // false: the focus stays on the button that had it
    } table[] = {
        {"up from the middle", "A,B,C", 2, Button::Up, "B,A,C", 1, true},
        {"down from the middle", "A,B,C", 2, Button::Down, "A,C,B", 3, true},
        {"down from the first", "A,B,C", 1, Button::Down, "B,A,C", 2, true},
        {"up from the last", "A,B,C", 3, Button::Up, "A,C,B", 2, true},
        {"up from the first changes nothing", "A,B,C", 1, Button::Up, "A,B,C", 1, true},
        {"down from the last changes nothing", "A,B,C", 3, Button::Down, "A,B,C", 3, true},
        {"up with one item", "A", 1, Button::Up, "A", 1, true},
        {"down with one item", "A", 1, Button::Down, "A", 1, true},
        {"up with nothing selected", "A,B,C", 0, Button::Up, "A,B,C", 0, true},
        {"down with nothing selected", "A,B,C", 0, Button::Down, "A,B,C", 0, true},
        {"up on an empty list", "", 0, Button::Up, "", 0, false},
        {"down on an empty list", "", 0, Button::Down, "", 0, false},
        {"equal texts move as themselves", "A,B,A", 3, Button::Up, "A,A,B", 2, true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // A fresh window per row keeps the order, selection and focus of one case out of the next.
        TestWindow t;
        MainWindow& form = t.load();
        form.show();
        for (const QString& item : split(row.before))
            form.fileList().append(item);
        if (row.selected)
            form.fileList().select(row.selected);
        form.addFilesButton->setFocus();
        click(form, row.button);
        EXPECT_EQ(form.fileList().texts(), split(row.after));
        EXPECT_EQ(form.fileList().selectedPosition(), row.selectedAfter);
        EXPECT_EQ(form.focusWidget() == form.listView, row.listFocused);
        EXPECT_TRUE(t.dialogs.shown().isEmpty()); // no report, no message
    }
}

TEST(MoveUpDown, NothingHappensWhileTheHourglassShows)
{
    for (Button button : {Button::Up, Button::Down}) {
        TestWindow t;
        MainWindow& form = t.load();
        form.show();
        for (const QString& item : split("A,B,C"))
            form.fileList().append(item);
        form.fileList().select(2);
        form.addFilesButton->setFocus();
        // While the pointer is busy, a click changes neither the order, the selection nor the
        // focus.
        form.pointer().setValue(PointerState::Busy);
        click(form, button);
        EXPECT_EQ(form.fileList().texts(), split("A,B,C"));
        EXPECT_EQ(form.fileList().selectedPosition(), 2);
        EXPECT_NE(form.focusWidget(), form.listView);
        EXPECT_TRUE(t.dialogs.shown().isEmpty());
    }
}

TEST(MoveUpDown, RepeatedClicksCarryOneFileToTheEndKeepingItInViewAndTheLengthUnchanged)
{
    TestWindow t;
    MainWindow& form = t.load();
    form.show();
    QStringList items;
    for (int i = 1; i <= 40; ++i)
        items << QStringLiteral("/texts/%1.txt").arg(i);
    form.fileList().appendMany(items);
    form.fileList().select(20);
    form.listView->ensureVisible(1);
    QCoreApplication::processEvents();
    // Scrolled to the top, row 20 of 40 must start out of view, or the visibility checks below
    // would prove nothing.
    ASSERT_FALSE(rowInView(form, 20));

    for (int clicks = 1; clicks <= 25; ++clicks) {
        click(form, Button::Down);
        // The item moves one place per click until it is last: after 20 clicks it is at 40, and
        // clicks 21 to 25 leave it at 40, so min(20 + clicks, 40).
        const int expected = std::min(20 + clicks, 40);
        ASSERT_EQ(form.fileList().selectedPosition(), expected);
        ASSERT_EQ(form.fileList().text(expected), QStringLiteral("/texts/20.txt"));
        ASSERT_EQ(form.fileList().count(), 40);
        // The scroll that follows a move must be processed before `rowInView` reads the row's
        // rect.
        QCoreApplication::processEvents();
        EXPECT_TRUE(rowInView(form, expected)) << clicks;
    }
    form.listView->ensureVisible(40);
    // 45 clicks are more than the 39 needed to reach position 1, so the extra clicks also check
    // that Up stops at the top.
    for (int clicks = 1; clicks <= 45; ++clicks)
        click(form, Button::Up);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.fileList().selectedPosition(), 1);
    EXPECT_EQ(form.fileList().text(1), QStringLiteral("/texts/20.txt"));
    EXPECT_TRUE(rowInView(form, 1));
    // The others kept their order.
    QStringList others = items;
    others.removeAll(QStringLiteral("/texts/20.txt"));
    // Moving one item 20 places down and then 39 up leaves every other item in its original
    // relative order.
    EXPECT_EQ(form.fileList().texts().mid(1), others);
    EXPECT_TRUE(t.dialogs.shown().isEmpty());
}
