// The import run's control flow against an office double: the cases a real office cannot be made to
// produce on demand (it cannot be created, it dies half-way, another office runs and the user
// declines). The real office's document is checked in test_import_office.cpp.
#include "commands/FileList.h"
#include "commands/PointerState.h"
#include "folderscan/ScanFixtures.h"
#include "platform/LogFile.h"
#include "support/TestWindow.h"
#include "window/MainWindow.h"
#include "window/PictureButton.h"
#include "wordimport/ImportRun.h"
#include "wordimport/WordChecks.h"

#include <QCloseEvent>
#include <QFile>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace quorvane;
using quorvane::test::TestWindow;

namespace {
QString makeFile(TestWindow& t, const QString& name, const QByteArray& bytes)
{
    return test::writeFile(t.scratch() + QLatin1Char('/') + name, bytes);
}

void expectIdle(MainWindow& form)
{
    EXPECT_FALSE(form.importRun().importing());
    EXPECT_EQ(form.pointer().value(), PointerState::Default);
    EXPECT_EQ(form.progressBar->value(), 0);
    EXPECT_EQ(form.progressBar->text(), QStringLiteral("Progress Bar"));
}

QStringList messageTexts(const test::ScriptedDialogs& dialogs)
{
    QStringList texts;
    for (const auto& m : dialogs.messages())
        texts << m.text;
    return texts;
}
} // namespace

TEST(ImportRunWithOfficeDouble, EmptyListSaysNoFilesAddedAndStartsNoOffice)
{
    TestWindow t;
    MainWindow& form = t.load();
    t.dialogs.clear();
    QTest::mouseClick(form.startImportButton, Qt::LeftButton);
    EXPECT_EQ(messageTexts(t.dialogs), QStringList({"No files added."}));
    EXPECT_EQ(t.office.log.instancesCreated, 0);
    expectIdle(form);
    // A new run can start afterwards.
    QTest::mouseClick(form.startImportButton, Qt::LeftButton);
    EXPECT_EQ(messageTexts(t.dialogs).size(), 2);
}

TEST(ImportRunWithOfficeDouble, ThreeFilesAreTypedInOrderWithProgressThenDone)
{
    TestWindow t;
    MainWindow& form = t.load();
    t.dialogs.clear();
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        form.fileList().append(makeFile(t, QString::fromUtf8(name), QByteArray("text of ") + name));

    // The bar at the moment each file's name appears, and its highest value.
    QList<double> values;
    QStringList texts;
    double highest = 0;
    QObject::connect(&form.progress(), &ProgressState::changed, [&] {
        highest = qMax(highest, form.progress().value());
        if (form.progress().text().startsWith(QLatin1String("Processing")) &&
            !texts.contains(form.progress().text())) {
            texts << form.progress().text();
            values << form.progress().value();
        }
    });
    QTest::mouseClick(form.startImportButton, Qt::LeftButton);

    EXPECT_EQ(t.office.log.typed, QStringLiteral("text of a.txt\rtext of b.txt\rtext of c.txt\r"));
    EXPECT_EQ(texts, QStringList({"Processing: a.txt", "Processing: b.txt", "Processing: c.txt"}));
    // A file's name appears with the share of the files done before it; the last file typed is 100.
    ASSERT_EQ(values.size(), 3);
    EXPECT_NEAR(values[0], 0, 1e-9);
    EXPECT_NEAR(values[1], 100.0 / 3, 1e-9);
    EXPECT_NEAR(values[2], 200.0 / 3, 1e-9);
    EXPECT_NEAR(highest, 100.0, 1e-9);
    EXPECT_TRUE(t.office.log.visible);
    EXPECT_EQ(messageTexts(t.dialogs), QStringList({"Done."}));
    EXPECT_TRUE(t.dialogs.errorReports().isEmpty());
    expectIdle(form);
}

TEST(ImportRunWithOfficeDouble, TheBarShowsFileNamesWithPercentSignsAsTheyAre)
{
    TestWindow t;
    MainWindow& form = t.load();
    t.dialogs.clear();
    // The bar's own format would read "%p", "%v" and "%m" as its value, and has no escape for "%".
    const QStringList names = {"100% done.txt", "50%p.txt", "%v of %m.txt", "100%%.txt"};
    for (const QString& name : names)
        form.fileList().append(makeFile(t, name, "text"));

    QStringList shown;
    QObject::connect(&form.progress(), &ProgressState::changed, [&] {
        const QString text = form.progressBar->text();
        if (text.startsWith(QLatin1String("Processing")) && !shown.contains(text))
            shown << text;
    });
    QTest::mouseClick(form.startImportButton, Qt::LeftButton);

    QStringList expected;
    for (const QString& name : names)
        expected << QStringLiteral("Processing: ") + name;
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(messageTexts(t.dialogs), QStringList({"Done."}));
}

TEST(ImportRunWithOfficeDouble, OfficeThatCannotBeCreatedIsReportedOnceAndTheRunEndsWithoutDone)
{
    TestWindow t;
    MainWindow& form = t.load();
    t.dialogs.clear();
    t.office.createFails = true;
    for (int i = 0; i < 3; ++i)
        form.fileList().append(makeFile(t, QStringLiteral("%1.txt").arg(i), QByteArray(70000, 'x')));
    QTest::mouseClick(form.startImportButton, Qt::LeftButton);
    const auto reports = t.dialogs.errorReports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(test::parseReport(reports[0].text).step, 112);
    EXPECT_EQ(test::parseReport(reports[0].text).location,
              QStringLiteral("in Ombrelith2021/08/31.Form1.PushButton2_Click "));
    EXPECT_TRUE(messageTexts(t.dialogs).isEmpty()); // no "Done."
    EXPECT_EQ(form.fileList().count(), 3);
    expectIdle(form);
}

// The double stands in for an office that dies half-way, which a real office cannot be made to do at
// a chosen call.
TEST(ImportRunWithOfficeDouble, OfficeDyingAfterTheSecondFileIsReportedOnceInPlainWordsAndWhatWasTypedStays)
{
    TestWindow t;
    MainWindow& form = t.load();
    t.dialogs.clear();
    t.office.dieAfterTypeCalls = 4; // a.txt, its mark, b.txt, its mark
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        form.fileList().append(makeFile(t, QString::fromUtf8(name), name));
    QTest::mouseClick(form.startImportButton, Qt::LeftButton);
    const auto reports = t.dialogs.errorReports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(test::parseReport(reports[0].text).step, 134);
    EXPECT_EQ(test::parseReport(reports[0].text).description,
              QStringLiteral("LibreOffice closed during the import. The details are in %1.")
                  .arg(logfile::shownPath()));
    // The office's own words are kept for support in the log file.
    QFile log(logfile::path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Binary URP bridge disposed during call"));
    EXPECT_EQ(t.office.log.typed, QStringLiteral("a.txt\rb.txt\r"));
    EXPECT_TRUE(messageTexts(t.dialogs).isEmpty());
    EXPECT_EQ(form.fileList().count(), 4);
    expectIdle(form);
}

TEST(ImportRunWithOfficeDouble, RunningOfficeAsksAndNoLeavesEverythingAsItWas)
{
    TestWindow t;
    MainWindow& form = t.load();
    t.dialogs.clear();
    t.office.runningName = kOfficeProcessName;
    form.fileList().append(makeFile(t, QStringLiteral("a.txt"), "a"));
    t.dialogs.queueAnswer(Dialogs::Answer::No);
    QTest::mouseClick(form.startImportButton, Qt::LeftButton);
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    const auto question = t.dialogs.messages().first();
    EXPECT_EQ(question.buttons, Dialogs::Buttons::YesNo);
    EXPECT_EQ(question.icon, Dialogs::Icon::None);
    EXPECT_EQ(question.title, QStringLiteral("Quorvane"));
    EXPECT_EQ(
        question.text,
        QStringLiteral("LibreOffice may be open. It is recommended that you close LibreOffice first. Use "
                       "System Monitor > Processes > soffice.bin > End Process if necessary.\r\n\r\n"
                       "Would you like to proceed anyway?"));
    EXPECT_EQ(t.office.log.instancesCreated, 0);
    expectIdle(form);

    // Yes goes on with a new instance of its own.
    t.dialogs.queueAnswer(Dialogs::Answer::Yes);
    QTest::mouseClick(form.startImportButton, Qt::LeftButton);
    EXPECT_EQ(t.office.log.instancesCreated, 1);
    EXPECT_EQ(t.office.log.typed, QStringLiteral("a\r"));
    // Another process name is not an office.
    t.office.runningName = QStringLiteral("soffice");
    EXPECT_FALSE(isOfficeRunning(t.office));
}

TEST(ImportRunWithOfficeDouble, SecondClickDuringARunDoesNothingAndClosingTheWindowShowsWhatWasTyped)
{
    TestWindow t;
    MainWindow& form = t.load();
    form.show();
    t.dialogs.clear();
    for (const char* name : {"a.txt", "b.txt"})
        form.fileList().append(makeFile(t, QString::fromUtf8(name), name));
    QSignalSpy ending(&form, &MainWindow::programEnding);
    int clicksDuringRun = 0;
    QObject::connect(&form.progress(), &ProgressState::changed, [&] {
        if (form.progress().text() == QLatin1String("Processing: a.txt") && clicksDuringRun == 0) {
            ++clicksDuringRun;
            form.startImport(); // refused: a run is under way
            EXPECT_EQ(t.office.log.instancesCreated, 1);
            // Removing commands do nothing while the hourglass shows.
            form.clearList();
            EXPECT_EQ(form.fileList().count(), 2);
        }
        if (form.progress().text() == QLatin1String("Processing: b.txt"))
            form.close();
    });
    form.startImport();
    EXPECT_EQ(ending.count(), 1);
    EXPECT_EQ(t.office.log.typed, QStringLiteral("a.txt\r")); // nothing more after the window closed
    // What was typed is shown for the user to keep; nothing is closed or ended.
    EXPECT_TRUE(t.office.log.visible);
    EXPECT_FALSE(t.office.log.abandoned);
    EXPECT_FALSE(t.office.log.endedIfUnused);
    EXPECT_FALSE(form.isVisible());
}

TEST(ImportRunWithOfficeDouble,
     AFolderScanEndingDuringTheRunLeavesTheHourglassSoTheListCannotBeReorderedUnderIt)
{
    TestWindow t;
    MainWindow& form = t.load();
    t.dialogs.clear();
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        form.fileList().append(makeFile(t, QString::fromUtf8(name), name));
    const QString folder = t.scratch() + QStringLiteral("/more");
    makeFile(t, QStringLiteral("more/d.txt"), "d");

    bool scanned = false;
    QObject::connect(&form.progress(), &ProgressState::changed, [&] {
        if (form.progress().text() != QLatin1String("Processing: b.txt") || scanned)
            return;
        scanned = true;
        // "Add All" while the run lets events through: it puts back the arrow when its scan ends.
        t.dialogs.queueInput(QStringLiteral("txt"));
        t.dialogs.queueFolder(folder);
        form.addAllInFolder();
        EXPECT_EQ(form.fileList().count(), 4);
        // The run still shows the hourglass, so the list cannot be reordered or pruned under it.
        EXPECT_EQ(form.pointer().value(), PointerState::Busy);
        form.fileList().select(3);
        QTest::mouseClick(form.moveUpButton, Qt::LeftButton);
        QTest::mouseClick(form.moveUpButton, Qt::LeftButton);
        form.clearList();
        EXPECT_EQ(form.fileList().count(), 4);
    });
    QTest::mouseClick(form.startImportButton, Qt::LeftButton);

    ASSERT_TRUE(scanned);
    // Each listed file once, in the order the run found them; the file added meanwhile is not typed.
    EXPECT_EQ(t.office.log.typed, QStringLiteral("a.txt\rb.txt\rc.txt\r"));
    EXPECT_EQ(messageTexts(t.dialogs), QStringList({"Done."}));
    EXPECT_TRUE(t.dialogs.errorReports().isEmpty());
    expectIdle(form);
}

TEST(ImportRunWithOfficeDouble, ItemsAddedDuringTheRunAreNotImportedButLowerThePercentage)
{
    TestWindow t;
    MainWindow& form = t.load();
    t.dialogs.clear();
    form.fileList().append(makeFile(t, QStringLiteral("a.txt"), "a"));
    form.fileList().append(makeFile(t, QStringLiteral("b.txt"), "b"));
    double lastValue = -1;
    QObject::connect(&form.progress(), &ProgressState::changed, [&] {
        if (form.progress().text() == QLatin1String("Processing: a.txt") && form.fileList().count() == 2)
            form.fileList().append(makeFile(t, QStringLiteral("late.txt"), "late"));
        if (form.progress().text() == QLatin1String("Processing: b.txt") && lastValue < 0)
            lastValue = form.progress().value();
    });
    form.startImport();
    EXPECT_EQ(t.office.log.typed, QStringLiteral("a\rb\r"));
    EXPECT_NEAR(lastValue, 100.0 / 3, 1e-9); // one file of three done
}

TEST(ImportRunWithOfficeDouble, MissingFileIsReportedOnceByTheReaderAndTypesNothing)
{
    TestWindow t;
    MainWindow& form = t.load();
    t.dialogs.clear();
    const QString gone = t.scratch() + QStringLiteral("/gone.txt");
    form.fileList().append(makeFile(t, QStringLiteral("a.txt"), "a"));
    form.fileList().append(gone);
    form.fileList().append(makeFile(t, QStringLiteral("c.txt"), "c"));
    form.startImport();
    EXPECT_EQ(t.office.log.typed, QStringLiteral("a\rc\r"));
    const auto reports = t.dialogs.errorReports();
    ASSERT_EQ(reports.size(), 1);
    const auto line = test::parseReport(reports[0].text);
    EXPECT_EQ(line.location, QStringLiteral("in Ombrelith2021/08/31.Main.ReadFileToStringFSO "));
    EXPECT_EQ(line.step, 102);
    EXPECT_EQ(line.description, QStringLiteral("File not found: ") + gone);
    EXPECT_EQ(messageTexts(t.dialogs), QStringList({"Done."}));
}

// Files that are evidently not text are typed as nothing; one message at the end names them, before
// "Done.", however many there are; the log file lists them all.
TEST(ImportRunWithOfficeDouble, FilesThatAreNotTextAreLeftOutWithOneMessageForAll)
{
    const QByteArray binary("\x7f"
                            "ELF\x02\x01\x01\0\0\0",
                            10);
    struct Case
    {
        const char* name;
        int binaries;
    };
    for (const Case& c : {Case{"one", 1}, Case{"three", 3}, Case{"more than are named", 25}}) {
        SCOPED_TRACE(c.name);
        TestWindow t;
        MainWindow& form = t.load();
        t.dialogs.clear();
        QStringList leftOut;
        form.fileList().append(makeFile(t, QStringLiteral("first.txt"), "first"));
        for (int i = 0; i < c.binaries; ++i) {
            leftOut << makeFile(t, QStringLiteral("program%1.txt").arg(i, 2, 10, QChar(u'0')), binary);
            form.fileList().append(leftOut.last());
        }
        form.fileList().append(makeFile(t, QStringLiteral("last.txt"), "last"));
        form.startImport();

        EXPECT_EQ(t.office.log.typed, QStringLiteral("first\rlast\r"));
        EXPECT_TRUE(t.dialogs.errorReports().isEmpty());
        const auto messages = t.dialogs.messages();
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[1].text, QStringLiteral("Done."));
        const auto& box = messages[0];
        EXPECT_EQ(box.buttons, Dialogs::Buttons::Ok);
        EXPECT_EQ(box.icon, Dialogs::Icon::None);
        EXPECT_EQ(box.title, QStringLiteral("Quorvane"));
        if (c.binaries == 1) {
            EXPECT_EQ(box.text,
                      QStringLiteral("This file was left out because it does not hold text:\r\n\r\n") +
                          leftOut[0]);
        } else if (c.binaries <= 20) {
            EXPECT_EQ(box.text, QStringLiteral("These %1 files were left out because they do not hold "
                                               "text:\r\n\r\n")
                                        .arg(c.binaries) +
                                    leftOut.join(QStringLiteral("\r\n")));
        } else {
            EXPECT_EQ(box.text, QStringLiteral("These %1 files were left out because they do not hold "
                                               "text:\r\n\r\n")
                                        .arg(c.binaries) +
                                    leftOut.mid(0, 20).join(QStringLiteral("\r\n")) +
                                    QStringLiteral("\r\n… and %1 more; the full list is in %2.")
                                        .arg(c.binaries - 20)
                                        .arg(logfile::shownPath()));
            QFile log(logfile::path());
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(leftOut.join(u'\n')));
        }
        expectIdle(form);
    }
}

// Events run between the chunks of a file, so the window answers while one large file is typed:
// its close button and clicks on the buttons arrive as real (posted) events, and the commands that
// test the hourglass stay refused.
TEST(ImportRunWithOfficeDouble, WindowAnswersWhileOneFileIsTypedAndTheBarMovesWithItsBytes)
{
    const quorvane::testing::EveryYieldPoint everyChunk;
    TestWindow t;
    MainWindow& form = t.load();
    form.show();
    t.dialogs.clear();
    const QByteArray line("forty characters of text in each line.\n");
    const QString big = makeFile(t, QStringLiteral("big.txt"), line.repeated(65536 * 10 / line.size()));
    form.fileList().append(big);
    form.fileList().append(makeFile(t, QStringLiteral("after.txt"), "after"));

    const auto postClick = [](QWidget* button) {
        const QPointF centre = QRectF(button->rect()).center();
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, centre,
                                                            button->mapToGlobal(centre), Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, centre,
                                                            button->mapToGlobal(centre), Qt::LeftButton,
                                                            Qt::NoButton, Qt::NoModifier));
    };
    QList<double> values;
    int typeCallsAtClose = -1;
    QSignalSpy ending(&form, &MainWindow::programEnding);
    QObject::connect(&form, &MainWindow::programEnding, [&] { typeCallsAtClose = t.office.log.typeCalls; });
    QObject::connect(&form.progress(), &ProgressState::changed, [&] {
        if (form.progress().text() != QLatin1String("Processing: big.txt"))
            return;
        values << form.progress().value(); // once as the name appears, then once a chunk
        if (values.size() == 3) {
            postClick(form.clearListButton);   // "Clear List": refused while the hourglass shows
            postClick(form.startImportButton); // "Start Importing": refused while a run is under way
            t.dialogs.queueFiles({makeFile(t, QStringLiteral("added.txt"), "added")});
            postClick(form.addFilesButton); // "Add Text File(s)": adds, as it always may
        }
        if (values.size() == 6)
            QCoreApplication::postEvent(&form, new QCloseEvent);
    });
    form.startImport();

    EXPECT_EQ(form.fileList().count(), 3);
    EXPECT_EQ(form.fileList().text(3), t.scratch() + QStringLiteral("/added.txt"));
    EXPECT_EQ(t.office.log.instancesCreated, 1);
    // The bar moved within the file with the share of its bytes typed: of two files, then (once a
    // file was added) of three.
    ASSERT_EQ(values.size(), 6);
    EXPECT_EQ(values[0], 0);
    EXPECT_NEAR(values[1], 100.0 / 10 / 2, 0.1);
    EXPECT_NEAR(values[2], 200.0 / 10 / 2, 0.1);
    EXPECT_NEAR(values[3], 300.0 / 10 / 3, 0.1);
    EXPECT_NEAR(values[4], 400.0 / 10 / 3, 0.1);
    EXPECT_NEAR(values[5], 500.0 / 10 / 3, 0.1);
    // The close arrived while the file was typed: the run stopped there, typed nothing more and
    // showed what it had typed.
    EXPECT_EQ(ending.count(), 1);
    EXPECT_FALSE(t.office.log.abandoned);
    EXPECT_TRUE(t.office.log.visible);
    EXPECT_EQ(t.office.log.typeCalls, typeCallsAtClose);
    EXPECT_EQ(t.office.log.typeCalls, 5);
    EXPECT_FALSE(t.office.log.typed.contains(u'\r'));
}

// Starting the office and showing a large finished document are single calls that take long; the
// window keeps answering while they run. The double takes its time where a real office would.
TEST(ImportRunWithOfficeDouble, WindowAnswersWhileASlowOfficeStartsAndShowsTheDocument)
{
    TestWindow t;
    MainWindow& form = t.load();
    form.show();
    t.dialogs.clear();
    form.fileList().append(makeFile(t, QStringLiteral("a.txt"), "a"));
    t.office.takesToStart = std::chrono::milliseconds(400);
    t.office.takesToShow = std::chrono::milliseconds(400);

    int ticksWhileStarting = 0;
    int ticksWhileShowing = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ticksWhileStarting += t.office.starting ? 1 : 0;
        ticksWhileShowing += t.office.showing ? 1 : 0;
    });
    ticker.start(10);
    form.startImport();
    EXPECT_GT(ticksWhileStarting, 0);
    EXPECT_GT(ticksWhileShowing, 0);
    EXPECT_TRUE(t.office.log.visible);
    EXPECT_EQ(messageTexts(t.dialogs), QStringList({"Done."}));
    expectIdle(form);

    // Closing the window while the document is being shown: the window goes at once, the program
    // ends once the office has shown the document (the user's from then on), with nothing left
    // half done.
    t.dialogs.clear();
    t.office.log = {};
    QSignalSpy ending(&form, &MainWindow::programEnding);
    QObject::disconnect(&ticker, nullptr, nullptr, nullptr);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (t.office.showing && ending.isEmpty())
            form.close();
    });
    // A timer does not fire again while its own handler runs: another one looks on.
    int ticksHiddenWhileShowing = 0;
    QTimer looking;
    QObject::connect(&looking, &QTimer::timeout,
                     [&] { ticksHiddenWhileShowing += t.office.showing && !form.isVisible() ? 1 : 0; });
    looking.start(10);
    form.startImport();
    EXPECT_GT(ticksHiddenWhileShowing, 0);
    EXPECT_EQ(ending.count(), 1);
    EXPECT_TRUE(t.office.log.visible);
    EXPECT_FALSE(t.office.log.abandoned);
    EXPECT_TRUE(t.dialogs.shown().isEmpty());
}

// While the office shows the document, a time nobody can tell, the bar says so and keeps moving;
// then it is idle again and "Done." follows.
TEST(ImportRunWithOfficeDouble, TheBarSaysTheOfficeOpensTheDocumentWhileItIsShown)
{
    TestWindow t;
    MainWindow& form = t.load();
    form.show();
    t.dialogs.clear();
    form.fileList().append(makeFile(t, QStringLiteral("a.txt"), "a"));
    t.office.takesToShow = std::chrono::milliseconds(300);
    QStringList captionsWhileShowing;
    QList<int> maximumsWhileShowing;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!t.office.showing)
            return;
        captionsWhileShowing << form.progressBar->text();
        maximumsWhileShowing << form.progressBar->maximum();
    });
    ticker.start(10);
    form.startImport();
    ASSERT_FALSE(captionsWhileShowing.isEmpty());
    captionsWhileShowing.removeDuplicates();
    EXPECT_EQ(captionsWhileShowing,
              QStringList({QStringLiteral("Opening the document in LibreOffice Writer…")}));
    EXPECT_EQ(QSet<int>(maximumsWhileShowing.begin(), maximumsWhileShowing.end()), QSet<int>({0}));
    EXPECT_EQ(form.progressBar->maximum(), 100);
    EXPECT_EQ(messageTexts(t.dialogs), QStringList({"Done."}));
    expectIdle(form);
}

// Closing the window while the office the run started is still starting: nothing was typed, so
// the empty document is closed and the office is ended if it holds nothing else.
TEST(ImportRunWithOfficeDouble, ClosingTheWindowBeforeAnythingIsTypedClosesTheDocumentAndEndsAnUnusedOffice)
{
    TestWindow t;
    MainWindow& form = t.load();
    form.show();
    t.dialogs.clear();
    form.fileList().append(makeFile(t, QStringLiteral("a.txt"), "a"));
    t.office.takesToStart = std::chrono::milliseconds(400);
    QSignalSpy ending(&form, &MainWindow::programEnding);
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (t.office.starting && ending.isEmpty())
            form.close();
    });
    ticker.start(10);
    int ticksHiddenWhileStarting = 0;
    QTimer looking;
    QObject::connect(&looking, &QTimer::timeout,
                     [&] { ticksHiddenWhileStarting += t.office.starting && !form.isVisible() ? 1 : 0; });
    looking.start(10);
    form.startImport();
    EXPECT_GT(ticksHiddenWhileStarting, 0);
    EXPECT_EQ(ending.count(), 1);
    EXPECT_EQ(t.office.log.instancesCreated, 1);
    EXPECT_EQ(t.office.log.documentsAdded, 0);
    EXPECT_TRUE(t.office.log.typed.isEmpty());
    EXPECT_TRUE(t.office.log.abandoned);
    EXPECT_TRUE(t.office.log.endedIfUnused);
    EXPECT_FALSE(t.office.log.visible);
    EXPECT_TRUE(t.dialogs.shown().isEmpty());
}

TEST(StartUpProbeWithOfficeDouble, NoOfficeShowsTheNumberedMessageAndTheProgramEnds)
{
    TestWindow t;
    t.office.probeFails = true;
    MainWindow& form = t.create();
    EXPECT_FALSE(form.startUp());
    ASSERT_EQ(t.dialogs.shown().size(), 1);
    const auto box = t.dialogs.shown().first();
    EXPECT_EQ(box.text, officeNotInstalledMessage());
    EXPECT_TRUE(box.text.startsWith(
        QStringLiteral("Error 842001. A normal instance of LibreOffice Writer could not be created.\r\n\r\n"
                       "1. Please make sure LibreOffice Writer is installed on this computer (the package "
                       "libreoffice-writer).\r\n\r\n2. ")));
    EXPECT_FALSE(box.text.contains(QLatin1String("Word ")));
    EXPECT_EQ(box.text.count(QStringLiteral("\r\n\r\n")), 4);
    EXPECT_EQ(box.buttons, Dialogs::Buttons::Ok);
    EXPECT_EQ(box.icon, Dialogs::Icon::None);
    EXPECT_FALSE(form.isVisible());

    TestWindow ok;
    EXPECT_TRUE(ok.create().startUp());
    EXPECT_EQ(ok.office.log.probesCreated, 1);
    EXPECT_EQ(ok.office.log.probesQuit, 1);
    EXPECT_TRUE(ok.dialogs.shown().isEmpty());
}

TEST(fileNameFromPath, TakesWhatFollowsTheLastSeparator)
{
    EXPECT_EQ(fileNameFromPath(QStringLiteral("/a/b.txt")), QStringLiteral("b.txt"));
    EXPECT_EQ(fileNameFromPath(QStringLiteral("b.txt")), QStringLiteral("b.txt"));
    EXPECT_EQ(fileNameFromPath(QStringLiteral("/a/")), QString());
    EXPECT_EQ(fileNameFromPath(QString()), QString());
}
