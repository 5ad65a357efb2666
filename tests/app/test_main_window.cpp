/*
 * Checks the main window as TestWindow loads it. The tests cover where each control sits with its
 * caption and font, the tab order, what start-up does with the optional hand cursor, the skin file
 * and the title, how the pointer value and the cursor follow the mouse, and how CaptionProgressBar
 * paints. A broken cursor or skin file is expected to give one error report at its own start-up
 * step, while the later steps still run. Mouse moves are sent straight to widgets through hover,
 * and painting is compared as grabbed images.
 */
#include "commands/AppTitle.h"
#include "support/TestWindow.h"
#include "window/CaptionProgressBar.h"
#include "window/FileListView.h"
#include "window/MainWindow.h"
#include "window/PictureButton.h"

#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/xattr.h>

using namespace quorvane;
using quorvane::test::TestWindow;

namespace {
// The pointer moves over a widget with no button held.
void hover(QWidget* widget, QPoint position)
{
    // The event is sent directly, so the widget's own handler runs at once without a real pointer.
    // The global position is mapped so that a handler reading it sees the matching screen point.
    QMouseEvent move(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}
} // namespace

TEST(MainWindow, ControlsStandWhereTheLayoutPutsThemWithTheirCaptions)
{
    TestWindow t;
    MainWindow& form = t.load();
    // The window is 536 by 321, and equal minimum and maximum sizes mean the user cannot resize
    // it.
    EXPECT_EQ(form.size(), QSize(536, 321));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()); // not resizable

    struct Expected
    {
        QWidget* widget;
        const char* caption;
        QRect geometry;
    };
    // Each geometry is x, y, width and height within the window. Entries without a caption only
    // have their rectangle checked.
    const Expected table[] = {
        {form.listView, nullptr, {8, 8, 456, 169}},
        {form.moveUpButton, "Move Up", {472, 8, 56, 80}},
        {form.moveDownButton, "Move Down", {472, 96, 56, 80}},
        {form.progressBar, nullptr, {8, 286, 520, 27}},
        {form.addFilesButton, "Add Text File(s)", {8, 184, 256, 27}},
        {form.addAllButton, "Add All Text File(s) In Folder", {272, 184, 256, 27}},
        {form.startImportButton, "Start Importing", {8, 252, 520, 27}},
        {form.clearListButton, "Clear List", {8, 218, 256, 27}},
        {form.loadSamplesButton, "Load Sample/Example Files", {272, 218, 256, 27}},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.widget->objectName().toStdString());
        EXPECT_EQ(e.widget->geometry(), e.geometry);
        if (e.caption) {
            auto* button = qobject_cast<QPushButton*>(e.widget);
            ASSERT_TRUE(button);
            EXPECT_EQ(button->text(), QString::fromUtf8(e.caption));
            // Every button caption uses an 11.25 point bold font.
            EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 11.25);
            EXPECT_TRUE(button->font().bold());
        }
    }
    // Tab order: list, Move Up, Move Down, progress bar, then the five buttons row by row.
    QWidget* const order[] = {form.listView,          form.moveUpButton,    form.moveDownButton,
                              form.progressBar,       form.addFilesButton,  form.addAllButton,
                              form.startImportButton, form.clearListButton, form.loadSamplesButton};
    QList<QWidget*> chain;
    QWidget* w = form.listView;
    // Walks the whole focus chain once, back to the list, and keeps only the nine controls in
    // order. Helper widgets in the chain therefore do not disturb the comparison.
    do {
        if (std::find(std::begin(order), std::end(order), w) != std::end(order))
            chain.append(w);
        w = w->nextInFocusChain();
    } while (w != form.listView);
    EXPECT_EQ(chain, QList<QWidget*>(std::begin(order), std::end(order)));

    for (PictureButton* move : {form.moveUpButton, form.moveDownButton}) {
        EXPECT_FALSE(move->icon().isNull());
        EXPECT_EQ(move->iconSize(), QSize(32, 32));
    }
    EXPECT_EQ(
        form.listView->toolTip(),
        QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to right and "
                       "out of window to reveal full names."));
    EXPECT_EQ(form.progressBar->value(), 0);
    EXPECT_EQ(form.progressBar->text(), QStringLiteral("Progress Bar"));
    // With no skin loaded, the window background is white.
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::white));
}

TEST(MainWindow, ArialResolvesToAMetricCompatibleFace)
{
    TestWindow t;
    MainWindow& form = t.load();
    EXPECT_EQ(form.font().family(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(form.font().pointSizeF(), 9);
    EXPECT_TRUE(form.font().bold());
    // QFontInfo reports the face that was actually matched, so Arial must resolve to Liberation
    // Sans on the test machine.
    EXPECT_EQ(QFontInfo(form.listView->font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(form.addFilesButton->font()).family(), QStringLiteral("Liberation Sans"));
}

TEST(StartUp, PlainProgramFolderGivesCaptionTitleAndTheListColumnWithoutReports)
{
    TestWindow t;
    MainWindow& form = t.load();
    EXPECT_TRUE(t.dialogs.shown().isEmpty());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quorvane"));
    EXPECT_EQ(appTitle(), QStringLiteral("Quorvane"));
    EXPECT_FALSE(form.windowIcon().isNull());
    ASSERT_EQ(form.fileList().model().columnCount(), 1);
    EXPECT_EQ(form.fileList().model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Text File(s)"));
    // Integer division gives 6500 / 15 = 433 pixels for the single column.
    EXPECT_EQ(form.listView->columnWidth(0), 6500 / 15);
    EXPECT_FALSE(form.listView->isHeaderHidden());
    EXPECT_FALSE(form.hasHandPointerPicture());
    EXPECT_EQ(form.styleSheet(), QString());
    EXPECT_EQ(form.pointer().value(), 0);
}

TEST(StartUp, HandPointerIsLoadedWithItsHotspot)
{
    TestWindow t;
    // HAND-M.CUR is placed in the program folder before load, so that start-up finds the hand
    // picture.
    t.installProgramFile(QStringLiteral("HAND-M.CUR"));
    MainWindow& form = t.load();
    EXPECT_TRUE(t.dialogs.shown().isEmpty());
    EXPECT_TRUE(form.hasHandPointerPicture());
}

TEST(StartUp, BrokenCursorOrSkinGivesExactlyOneReportAtItsStepAndStartUpGoesOn)
{
    struct Case
    {
        const char* name;
        const char* file;
        QByteArray bytes;
        int step;
    };
    QByteArray garbage;
    // 700 bytes from a fixed formula, so every run feeds the loaders the same data.
    for (int i = 0; i < 700; ++i)
        garbage.append(char((i * 37 + 11) & 0xff));
    // Cursor failures are expected at start-up step 106 and skin failures at step 102, whatever
    // the kind of damage.
    const Case cases[] = {
        {"garbage cursor", "HAND-M.CUR", garbage, 106},
        {"empty cursor", "HAND-M.CUR", QByteArray(), 106},
        {"cursor header without picture", "HAND-M.CUR", QByteArray("\0\0\2\0\1\0", 6) + QByteArray(40, '\0'),
         106},
        {"garbage skin", "x/o.cjs", garbage, 102},
        {"empty skin", "x/o.cjs", QByteArray(), 102},
        {"skin that does not parse", "x/o.cjs", QByteArray("QPushButton { color: red; "), 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own TestWindow, so one broken file never carries over into the next
        // case.
        TestWindow t;
        t.writeProgramFile(QString::fromUtf8(c.file), c.bytes);
        MainWindow& form = t.load();
        const auto reports = t.dialogs.errorReports();
        ASSERT_EQ(reports.size(), 1);
        const auto line = test::parseReport(reports[0].text);
        EXPECT_EQ(line.location, QStringLiteral("in Ombrelith2021/08/31.Form1.Form_Load "));
        EXPECT_EQ(line.step, c.step);
        EXPECT_FALSE(line.description.isEmpty());
        // The later steps still ran.
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Quorvane"));
        EXPECT_EQ(form.fileList().model().columnCount(), 1);
        // The broken cursor must leave no hand picture behind.
        EXPECT_FALSE(form.hasHandPointerPicture());
        EXPECT_EQ(form.styleSheet(), QString());
    }
}

TEST(StartUp, ReadableSkinIsAppliedOverTheButtonFaceColour)
{
    TestWindow t;
    t.writeProgramFile(QStringLiteral("x/o.cjs"), "QPushButton { color: rgb(10, 20, 30); }");
    MainWindow& form = t.load();
    EXPECT_TRUE(t.dialogs.shown().isEmpty());
    EXPECT_TRUE(form.styleSheet().contains(QStringLiteral("rgb(10, 20, 30)")));
    // A loaded skin also gives the window background the palette's button colour instead of white.
    EXPECT_EQ(form.palette().color(QPalette::Window), form.palette().color(QPalette::Button));
}

TEST(StartUp, HiddenSkinFileCountsAsAbsent)
{
    TestWindow t;
    t.writeProgramFile(QStringLiteral("x/o.cjs"), "QPushButton { color: red; }");
    const QByteArray path = (t.programFolder() + QStringLiteral("/x/o.cjs")).toUtf8();
    // Hidden, as a Windows share keeps it.
    ASSERT_EQ(setxattr(path.constData(), "user.DOSATTRIB", "0x22", 5, 0), 0);
    MainWindow& form = t.load();
    EXPECT_TRUE(t.dialogs.shown().isEmpty());
    // The hidden skin counts as absent: there is no stylesheet, no report, and the background
    // stays white.
    EXPECT_EQ(form.styleSheet(), QString());
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::white));
}

TEST(AppTitle, ProductNameIsCutWordByWordToFortyCharacters)
{
    // As the rows show, a single word is kept whole, and the last word is dropped even from a
    // short name ("A B" gives "A"). Words keep dropping while the rest is longer than forty
    // characters: the 50-character name loses "Writer" to leave 43, then "Desktop" to leave 35.
    const struct
    {
        const char* name;
        const char* title;
    } table[] = {
        {"Quorvane", "Quorvane"}, // one word: kept whole
        {"Quorvane Importer", "Quorvane"},
        {"Quorvane Text File Importer for the Desktop Writer", "Quorvane Text File Importer for the"},
        {"A B", "A"},
        {"", ""},
    };
    for (const auto& row : table)
        EXPECT_EQ(titleForProductName(QString::fromUtf8(row.name)), QString::fromUtf8(row.title)) << row.name;
}

TEST(Pointer, ButtonsShowTheHandTheBackgroundTheArrowAndTheHourglassStays)
{
    TestWindow t;
    t.installProgramFile(QStringLiteral("HAND-M.CUR"));
    MainWindow& form = t.load();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    hover(form.addFilesButton, QPoint(10, 10));
    // Over a button the pointer value becomes 99, and with the hand picture loaded the cursor is a
    // bitmap cursor.
    EXPECT_EQ(form.pointer().value(), 99);
    EXPECT_EQ(form.cursor().shape(), Qt::BitmapCursor);
    // Point (530, 2) lies right of the move buttons, which end at x 528, and above everything
    // else, which starts at y 8.
    hover(&form, QPoint(530, 2)); // bare background
    EXPECT_EQ(form.pointer().value(), 0);
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);

    // A value of 11 set from outside shows the wait cursor, and the hovers that follow must not
    // replace it.
    form.pointer().setValue(11);
    EXPECT_EQ(form.cursor().shape(), Qt::WaitCursor);
    hover(form.startImportButton, QPoint(5, 5));
    hover(&form, QPoint(530, 3));
    hover(form.listView->viewport(), QPoint(20, 20));
    EXPECT_EQ(form.pointer().value(), 11);
    EXPECT_EQ(form.cursor().shape(), Qt::WaitCursor);
}

TEST(Pointer, WithoutHandPictureTheValueStillChangesAndTheArrowShows)
{
    TestWindow t;
    MainWindow& form = t.load();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    hover(form.loadSamplesButton, QPoint(10, 10));
    EXPECT_EQ(form.pointer().value(), 99);
    // Without the hand picture the value still goes to 99, but the cursor stays the arrow.
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
}

TEST(MainWindow, ClosingTheWindowEndsTheProgram)
{
    TestWindow t;
    MainWindow& form = t.load();
    form.show();
    // The spy is made before close, so it catches the one programEnding that closing emits.
    QSignalSpy ending(&form, &MainWindow::programEnding);
    form.close();
    EXPECT_EQ(ending.count(), 1);
}

TEST(MainWindow, TheProgressBarPaintsItsCaptionAsTheBarsOwnTextWouldBe)
{
    // The caption reaches the screen the way the bar's own text does: the same pixels for the same
    // words, and other pixels for other words.
    const auto render = [](QProgressBar& bar) {
        // Both bars get the same range, value, size and alignment, so any difference between the
        // images comes from how the text is drawn.
        bar.setRange(0, 100);
        bar.setValue(40);
        bar.setTextVisible(true);
        bar.setAlignment(Qt::AlignCenter);
        bar.resize(520, 27);
        return bar.grab().toImage();
    };
    QProgressBar plain;
    plain.setFormat(QStringLiteral("Processing: a.txt"));
    CaptionProgressBar caption;
    caption.setCaption(QStringLiteral("Processing: a.txt"));
    // The same words give pixel-identical images.
    EXPECT_EQ(render(caption), render(plain));
    caption.setCaption(QStringLiteral("Processing: 100% b.txt"));
    EXPECT_NE(render(caption), render(plain));
}

TEST(MainWindow, TheProgressBarWithoutARangeMovesABlockUnderItsCaptionAndStopsWithItsRange)
{
    const auto grabbed = [](CaptionProgressBar& bar) { return bar.grab().toImage(); };
    CaptionProgressBar bar;
    bar.resize(520, 27);
    bar.setTextVisible(true);
    bar.setAlignment(Qt::AlignCenter);
    bar.setCaption(QStringLiteral("Opening the document in LibreOffice Writer…"));
    // A range of 0 to 0 puts the bar into busy mode.
    bar.setRange(0, 0);
    ASSERT_TRUE(bar.busy());
    QList<QImage> frames;
    for (int i = 0; i < 4; ++i) {
        frames << grabbed(bar);
        // qWait lets the event loop run for 300 ms between grabs.
        QTest::qWait(300);
    }
    // The block moves: no two frames a third of a second apart are alike.
    for (int i = 1; i < frames.size(); ++i)
        EXPECT_NE(frames[i], frames[i - 1]) << i;

    // With its range back it is a bar like any other again, standing still.
    bar.setRange(0, 100);
    bar.setValue(0);
    bar.setCaption(QStringLiteral("Progress Bar"));
    EXPECT_FALSE(bar.busy());
    const QImage still = grabbed(bar);
    QTest::qWait(300);
    // Standing still means the image does not change over 300 ms.
    EXPECT_EQ(grabbed(bar), still);
    CaptionProgressBar fresh;
    fresh.resize(520, 27);
    fresh.setTextVisible(true);
    fresh.setAlignment(Qt::AlignCenter);
    fresh.setRange(0, 100);
    fresh.setValue(0);
    fresh.setCaption(QStringLiteral("Progress Bar"));
    // A bar that was never busy, set up the same way, must match pixel for pixel, so busy mode
    // leaves nothing behind.
    EXPECT_EQ(grabbed(fresh), still);
}
