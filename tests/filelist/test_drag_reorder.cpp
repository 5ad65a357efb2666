#include "commands/CommandContext.h"
#include "commands/FileList.h"
#include "commands/ListViewPort.h"
#include "commands/PointerState.h"
#include "commands/ProgressState.h"
#include "filelist/DragReorder.h"
#include "platform/SettingsStore.h"
#include "support/TestWindow.h"
#include "window/FileListView.h"
#include "window/MainWindow.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvane;
using quorvane::test::ScriptedDialogs;
using quorvane::test::TestWindow;

namespace {
// Drives the real list of a real window with mouse events on its viewport.
class Mouse
{
public:
    explicit Mouse(MainWindow& form) : m_form(form) {}

    QPoint row(int position) const
    {
        return m_form.listView->visualRect(m_form.fileList().model().index(position - 1, 0)).center();
    }
    QPoint below() const
    {
        const QRect area = m_form.listView->viewport()->rect();
        return QPoint(area.center().x(), area.bottom() - 2);
    }
    void press(QPoint at) { QTest::mousePress(viewport(), Qt::LeftButton, {}, at); }
    void release(QPoint at) { QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at); }
    void move(QPoint at, Qt::MouseButtons held)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(viewport()->mapToGlobal(at)), Qt::NoButton,
                          held, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &event);
    }
    void drag(QPoint at) { move(at, Qt::LeftButton); }
    void hover(QPoint at) { move(at, Qt::NoButton); }

private:
    QWidget* viewport() const { return m_form.listView->viewport(); }
    MainWindow& m_form;
};

// The pointer's screen height decides whether a move scrolls; keep it in the band where nothing
// scrolls unless a test wants otherwise. The offscreen platform keeps the position it is given.
bool putPointerAtScreenY(int y)
{
    QCursor::setPos(10, y);
    return QCursor::pos().y() == y;
}

// What the commands asked the view to do. The real view ignores a request to show a position
// outside the list, so only a recording view can show that none is made.
class RecordingViewDouble : public ListViewPort
{
public:
    void ensureVisible(int position) override { shown.append(position); }
    void giveFocus() override {}
    void setColumnWidthTwips(int, int) override {}
    QList<int> shown;
};
} // namespace

TEST(DragReorder, DraggingItemThreeOfFiveOverFourAndFive)
{
    TestWindow t;
    t.installProgramFile(QStringLiteral("drag.ico"));
    MainWindow& form = t.load();
    form.show();
    ASSERT_TRUE(putPointerAtScreenY(330));
    const QStringList items = test::numberedPaths(5);
    form.fileList().appendMany(items);
    Mouse mouse(form);

    mouse.press(mouse.row(3));
    EXPECT_EQ(form.fileList().selectedPosition(), 3);
    // The drag cursor from drag.ico shows while the button is held.
    EXPECT_EQ(form.listView->listPointer(), PointerState::Custom);
    EXPECT_EQ(form.listView->viewport()->cursor().shape(), Qt::BitmapCursor);

    mouse.drag(mouse.row(3)); // still on the source item
    EXPECT_EQ(form.fileList().texts(), items);
    mouse.drag(mouse.row(4));
    EXPECT_EQ(form.fileList().texts(), QStringList({items[0], items[1], items[3], items[2], items[4]}));
    EXPECT_EQ(form.fileList().selectedPosition(), 4);
    mouse.drag(mouse.row(4) + QPoint(5, 1)); // within the item that now holds the dragged text
    mouse.drag(mouse.row(5));
    EXPECT_EQ(form.fileList().texts(), QStringList({items[0], items[1], items[3], items[4], items[2]}));
    EXPECT_EQ(form.fileList().selectedPosition(), 5);

    mouse.drag(mouse.below()); // empty space below the last item
    EXPECT_EQ(form.fileList().texts(), QStringList({items[0], items[1], items[3], items[4], items[2]}));

    mouse.release(mouse.below());
    EXPECT_EQ(form.listView->listPointer(), FileListView::kArrow);
    EXPECT_FALSE(form.listView->viewport()->testAttribute(Qt::WA_SetCursor)); // the arrow again
    // After the button came up, moves never change the list.
    for (int position = 1; position <= 5; ++position)
        mouse.hover(mouse.row(position));
    EXPECT_EQ(form.fileList().texts(), QStringList({items[0], items[1], items[3], items[4], items[2]}));
    EXPECT_EQ(form.fileList().selectedPosition(), 5);
    EXPECT_TRUE(t.dialogs.shown().isEmpty());
}

TEST(DragReorder, MovingBackAndOverEqualTextsAndWithoutTheCursorFile)
{
    TestWindow t; // no drag.ico beside the program: the list keeps the arrow
    MainWindow& form = t.load();
    form.show();
    ASSERT_TRUE(putPointerAtScreenY(330));
    const QStringList items = {"/a.txt", "/b.txt", "/a.txt", "/c.txt"};
    form.fileList().appendMany(items);
    Mouse mouse(form);

    mouse.press(mouse.row(1));
    EXPECT_FALSE(form.listView->viewport()->testAttribute(Qt::WA_SetCursor));
    mouse.drag(mouse.row(2));
    EXPECT_EQ(form.fileList().texts(), QStringList({"/b.txt", "/a.txt", "/a.txt", "/c.txt"}));
    // Item 3 holds the same text as the dragged one: nothing changes places.
    mouse.drag(mouse.row(3));
    EXPECT_EQ(form.fileList().texts(), QStringList({"/b.txt", "/a.txt", "/a.txt", "/c.txt"}));
    EXPECT_EQ(form.fileList().selectedPosition(), 2);
    // Back onto the previous position moves the dragged text back there.
    mouse.drag(mouse.row(1));
    EXPECT_EQ(form.fileList().texts(), items);
    EXPECT_EQ(form.fileList().selectedPosition(), 1);
    // Skipping over rows: one move exchanges the two texts directly.
    mouse.drag(mouse.row(4));
    EXPECT_EQ(form.fileList().texts(), QStringList({"/c.txt", "/b.txt", "/a.txt", "/a.txt"}));
    mouse.release(mouse.row(4));
    EXPECT_EQ(form.listView->listPointer(), FileListView::kArrow);
}

TEST(DragReorder, ARemovedSourceItemEndsTheDragAndAnotherRemovalIsFollowed)
{
    {
        SCOPED_TRACE("the dragged item itself is removed");
        TestWindow t;
        MainWindow& form = t.load();
        form.show();
        ASSERT_TRUE(putPointerAtScreenY(330));
        form.fileList().appendMany(test::numberedPaths(5));
        Mouse mouse(form);
        mouse.press(mouse.row(3));
        QTest::keyClick(form.listView, Qt::Key_Delete); // removes the selected item, the dragged one
        const QStringList left = form.fileList().texts();
        ASSERT_EQ(left.size(), 4);
        for (int position = 1; position <= 4; ++position)
            mouse.drag(mouse.row(position));
        EXPECT_EQ(form.fileList().texts(), left);
        // The list emptied and filled again: still nothing to drag.
        QTest::mouseClick(form.clearListButton, Qt::LeftButton);
        form.fileList().appendMany(test::numberedPaths(5));
        for (int position = 1; position <= 5; ++position)
            mouse.drag(mouse.row(position));
        EXPECT_EQ(form.fileList().texts(), test::numberedPaths(5));
    }
    {
        SCOPED_TRACE("an item above the dragged one is removed");
        TestWindow t;
        MainWindow& form = t.load();
        form.show();
        ASSERT_TRUE(putPointerAtScreenY(330));
        form.fileList().appendMany(test::numberedPaths(5));
        Mouse mouse(form);
        mouse.press(mouse.row(3));
        form.fileList().remove(1); // the dragged text is at position 2 now
        mouse.drag(mouse.row(4));
        EXPECT_EQ(form.fileList().texts(),
                  QStringList({"/texts/2.txt", "/texts/5.txt", "/texts/4.txt", "/texts/3.txt"}));
        EXPECT_EQ(form.fileList().selectedPosition(), 4);
    }
}

TEST(DragReorder, MovesResetTheWindowPointerButChangeNothingWhileTheHourglassShows)
{
    TestWindow t;
    MainWindow& form = t.load();
    form.show();
    ASSERT_TRUE(putPointerAtScreenY(330));
    form.fileList().appendMany(test::numberedPaths(5));
    Mouse mouse(form);

    form.pointer().setValue(PointerState::Custom); // the hand, left over from a button
    mouse.hover(mouse.row(1));
    EXPECT_EQ(form.pointer().value(), PointerState::Default);

    // An import run reads the list in order while it lets events run: a drag leaves it alone.
    mouse.press(mouse.row(2));
    form.pointer().setValue(PointerState::Busy);
    mouse.drag(mouse.row(3));
    mouse.drag(mouse.row(4));
    EXPECT_EQ(form.fileList().texts(), test::numberedPaths(5));
    EXPECT_EQ(form.pointer().value(), PointerState::Busy);
    form.pointer().setValue(PointerState::Default);
    mouse.drag(mouse.row(3));
    EXPECT_EQ(form.fileList().texts()[2], QStringLiteral("/texts/2.txt"));
    mouse.release(mouse.row(3));
}

TEST(DragReorder, EdgeScrollingFollowsThePointersScreenHeightRecordingViewDouble)
{
    const struct
    {
        int screenY;
        int hover; // the source is the item next to it
        QList<int> shown;
    } table[] = {
        {0, 5, {4}},    {304, 5, {4}}, {305, 5, {}},  {364, 5, {}},  {365, 5, {6}},
        {2000, 5, {6}}, {-40, 5, {4}}, {100, 1, {}},  {304, 2, {1}}, {400, 10, {}},
        {365, 9, {10}}, {330, 1, {}},  {330, 10, {}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(testing::Message() << "screen y " << row.screenY << ", hover " << row.hover);
        FileList list;
        list.model().addColumn(QStringLiteral("Text File(s)"));
        list.appendMany(test::numberedPaths(10));
        RecordingViewDouble view;
        PointerState pointer;
        ProgressState progress;
        ScriptedDialogs dialogs;
        QTemporaryDir dir;
        SettingsStore settings(dir.path() + QStringLiteral("/Tavistrel.ini"));
        CommandContext context{list, view, pointer, progress, dialogs, settings, dir.path()};

        DragReorder drag;
        const int source = row.hover == 10 ? 9 : row.hover + 1;
        list.select(source);
        drag.onListMouseDown();
        drag.onListItemClick(list);
        drag.onListMouseMove(context, row.hover, row.screenY);
        EXPECT_EQ(list.text(row.hover), QStringLiteral("/texts/%1.txt").arg(source));
        EXPECT_EQ(view.shown, row.shown);
        // A move that exchanges nothing never scrolls.
        view.shown.clear();
        drag.onListMouseMove(context, row.hover, row.screenY);
        drag.onListMouseMove(context, 0, row.screenY);
        EXPECT_TRUE(view.shown.isEmpty());
    }
}

TEST(DragReorder, DraggingLowOnTheScreenScrollsTheRealListOnAndTheBandInBetweenDoesNot)
{
    TestWindow t;
    MainWindow& form = t.load();
    form.show();
    form.fileList().appendMany(test::numberedPaths(60));
    QCoreApplication::processEvents();
    Mouse mouse(form);
    QScrollBar* bar = form.listView->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    // The last row wholly in view.
    int last = 1;
    const QRect area = form.listView->viewport()->rect();
    while (area.contains(form.listView->visualRect(form.fileList().model().index(last, 0))))
        ++last;
    ASSERT_LT(last, 60);

    ASSERT_TRUE(putPointerAtScreenY(330));
    mouse.press(mouse.row(last - 1));
    mouse.drag(mouse.row(last));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(form.fileList().text(last), QStringLiteral("/texts/%1.txt").arg(last - 1));

    ASSERT_TRUE(putPointerAtScreenY(600));
    mouse.drag(mouse.row(last - 1)); // back up: the item below it comes into view, already there
    mouse.drag(mouse.row(last));
    QCoreApplication::processEvents();
    EXPECT_GT(bar->value(), 0);
    const QRect next = form.listView->visualRect(form.fileList().model().index(last, 0));
    EXPECT_TRUE(area.contains(next)); // item last + 1 is now visible
    mouse.release(mouse.row(last));

    // High on the screen, dragging up brings the item above into view.
    form.listView->ensureVisible(60);
    QCoreApplication::processEvents();
    const int bottomValue = bar->value();
    int first = 60;
    while (area.contains(form.listView->visualRect(form.fileList().model().index(first - 2, 0))))
        --first;
    ASSERT_GT(first, 2);
    ASSERT_TRUE(putPointerAtScreenY(100));
    mouse.press(mouse.row(first + 1));
    mouse.drag(mouse.row(first));
    QCoreApplication::processEvents();
    EXPECT_LT(bar->value(), bottomValue);
    EXPECT_TRUE(area.contains(form.listView->visualRect(form.fileList().model().index(first - 2, 0))));
    mouse.release(mouse.row(first));
}
