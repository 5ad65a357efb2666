// The import run's control flow against an office double: the cases a real office cannot be made to
// produce on demand (it cannot be created, it dies half-way, another office runs and the user
// declines). The real office's document is checked in test_import_office.cpp.
#include "app/Form1.h"
#include "app/PointerState.h"
#include "filelist/FileList.h"
#include "support/TestWindow.h"
#include "wordimport/ImportRun.h"
#include "wordimport/WordChecks.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvane;
using quorvane::test::TestWindow;

namespace {
QString makeFile(TestWindow& t, const QString& name, const QByteArray& bytes)
{
    return test::writeFile(t.scratch() + QLatin1Char('/') + name, bytes);
}

void expectIdle(Form1& form)
{
    EXPECT_FALSE(form.importRun().importing());
    EXPECT_EQ(form.pointer().value(), PointerState::Default);
    EXPECT_EQ(form.ProgressBar1->value(), 0);
    EXPECT_EQ(form.ProgressBar1->text(), QStringLiteral("Progress Bar"));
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
    Form1& form = t.load();
    t.dialogs.clear();
    QTest::mouseClick(form.PushButton2, Qt::LeftButton);
    EXPECT_EQ(messageTexts(t.dialogs), QStringList({"No files added."}));
    EXPECT_EQ(t.office.log.instancesCreated, 0);
    expectIdle(form);
    // A new run can start afterwards.
    QTest::mouseClick(form.PushButton2, Qt::LeftButton);
    EXPECT_EQ(messageTexts(t.dialogs).size(), 2);
}

TEST(ImportRunWithOfficeDouble, ThreeFilesAreTypedInOrderWithProgressThenDone)
{
    TestWindow t;
    Form1& form = t.load();
    t.dialogs.clear();
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        AddPathToList(form.fileList(), makeFile(t, QString::fromUtf8(name), QByteArray("text of ") + name));

    QList<double> values;
    QStringList texts;
    QObject::connect(&form.progress(), &ProgressState::changed, [&] {
        if (form.progress().text().startsWith(QLatin1String("Processing")) &&
            !texts.contains(form.progress().text())) {
            texts << form.progress().text();
            values << form.progress().value();
        }
    });
    QTest::mouseClick(form.PushButton2, Qt::LeftButton);

    EXPECT_EQ(t.office.log.typed, QStringLiteral("text of a.txt\rtext of b.txt\rtext of c.txt\r"));
    EXPECT_EQ(texts, QStringList({"Processing: a.txt", "Processing: b.txt", "Processing: c.txt"}));
    ASSERT_EQ(values.size(), 3);
    EXPECT_NEAR(values[0], 100.0 / 3, 1e-9);
    EXPECT_NEAR(values[1], 200.0 / 3, 1e-9);
    EXPECT_NEAR(values[2], 100.0, 1e-9);
    EXPECT_TRUE(t.office.log.visible);
    EXPECT_EQ(messageTexts(t.dialogs), QStringList({"Done."}));
    EXPECT_TRUE(t.dialogs.errorReports().isEmpty());
    expectIdle(form);
}

TEST(ImportRunWithOfficeDouble, OfficeThatCannotBeCreatedIsReportedOnceAndTheRunEndsWithoutDone)
{
    TestWindow t;
    Form1& form = t.load();
    t.dialogs.clear();
    t.office.createFails = true;
    for (int i = 0; i < 3; ++i)
        AddPathToList(form.fileList(), makeFile(t, QStringLiteral("%1.txt").arg(i), QByteArray(70000, 'x')));
    QTest::mouseClick(form.PushButton2, Qt::LeftButton);
    const auto reports = t.dialogs.errorReports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(test::parseReport(reports[0].text).step, 112);
    EXPECT_EQ(test::parseReport(reports[0].text).location,
              QStringLiteral("in Ombrelith2021/08/31.Form1.PushButton2_Click "));
    EXPECT_TRUE(messageTexts(t.dialogs).isEmpty()); // no "Done."
    EXPECT_EQ(form.fileList().count(), 3);
    expectIdle(form);
}

TEST(ImportRunWithOfficeDouble, OfficeDyingAfterTheSecondFileIsReportedOnceAndWhatWasTypedStays)
{
    TestWindow t;
    Form1& form = t.load();
    t.dialogs.clear();
    t.office.dieAfterTypeCalls = 4; // a.txt, its mark, b.txt, its mark
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        AddPathToList(form.fileList(), makeFile(t, QString::fromUtf8(name), name));
    QTest::mouseClick(form.PushButton2, Qt::LeftButton);
    const auto reports = t.dialogs.errorReports();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(test::parseReport(reports[0].text).step, 134);
    EXPECT_EQ(test::parseReport(reports[0].text).description,
              QStringLiteral("Binary URP bridge disposed during call"));
    EXPECT_EQ(t.office.log.typed, QStringLiteral("a.txt\rb.txt\r"));
    EXPECT_TRUE(messageTexts(t.dialogs).isEmpty());
    EXPECT_EQ(form.fileList().count(), 4);
    expectIdle(form);
}

TEST(ImportRunWithOfficeDouble, RunningOfficeAsksAndNoLeavesEverythingAsItWas)
{
    TestWindow t;
    Form1& form = t.load();
    t.dialogs.clear();
    t.office.runningName = kOfficeProcessName;
    AddPathToList(form.fileList(), makeFile(t, QStringLiteral("a.txt"), "a"));
    t.dialogs.queueAnswer(Dialogs::Answer::No);
    QTest::mouseClick(form.PushButton2, Qt::LeftButton);
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    const auto question = t.dialogs.messages().first();
    EXPECT_EQ(question.buttons, Dialogs::Buttons::YesNo);
    EXPECT_EQ(question.icon, Dialogs::Icon::None);
    EXPECT_EQ(question.title, QStringLiteral("Quorvane"));
    EXPECT_EQ(question.text,
              QStringLiteral("Word may be open. It is recommended that you close Word first. Use "
                             "Ctrl+Alt+Del > Task Manager > WINWORD.EXE if necessary.\r\n\r\n"
                             "Would you like to proceed anyway?"));
    EXPECT_EQ(t.office.log.instancesCreated, 0);
    expectIdle(form);

    // Yes goes on with a new instance of its own.
    t.dialogs.queueAnswer(Dialogs::Answer::Yes);
    QTest::mouseClick(form.PushButton2, Qt::LeftButton);
    EXPECT_EQ(t.office.log.instancesCreated, 1);
    EXPECT_EQ(t.office.log.typed, QStringLiteral("a\r"));
    // Another process name is not an office.
    t.office.runningName = QStringLiteral("soffice");
    EXPECT_FALSE(IsWordRunning(t.office));
}

TEST(ImportRunWithOfficeDouble, SecondClickDuringARunDoesNothingAndClosingTheWindowAbandonsTheDocument)
{
    TestWindow t;
    Form1& form = t.load();
    form.show();
    t.dialogs.clear();
    for (const char* name : {"a.txt", "b.txt"})
        AddPathToList(form.fileList(), makeFile(t, QString::fromUtf8(name), name));
    QSignalSpy ending(&form, &Form1::programEnding);
    int clicksDuringRun = 0;
    QObject::connect(&form.progress(), &ProgressState::changed, [&] {
        if (form.progress().text() == QLatin1String("Processing: a.txt") && clicksDuringRun == 0) {
            ++clicksDuringRun;
            form.PushButton2_Click(); // refused: a run is under way
            EXPECT_EQ(t.office.log.instancesCreated, 1);
            // Removing commands do nothing while the hourglass shows.
            form.PushButton10_Click();
            EXPECT_EQ(form.fileList().count(), 2);
        }
        if (form.progress().text() == QLatin1String("Processing: b.txt"))
            form.close();
    });
    form.PushButton2_Click();
    EXPECT_EQ(ending.count(), 1);
    EXPECT_TRUE(t.office.log.abandoned);
    EXPECT_EQ(t.office.log.typed, QStringLiteral("a.txt\r")); // nothing more after the window closed
    EXPECT_FALSE(t.office.log.visible);
}

TEST(ImportRunWithOfficeDouble, ItemsAddedDuringTheRunAreNotImportedButLowerThePercentage)
{
    TestWindow t;
    Form1& form = t.load();
    t.dialogs.clear();
    AddPathToList(form.fileList(), makeFile(t, QStringLiteral("a.txt"), "a"));
    AddPathToList(form.fileList(), makeFile(t, QStringLiteral("b.txt"), "b"));
    double lastValue = -1;
    QObject::connect(&form.progress(), &ProgressState::changed, [&] {
        if (form.progress().text() == QLatin1String("Processing: a.txt") && form.fileList().count() == 2)
            AddPathToList(form.fileList(), makeFile(t, QStringLiteral("late.txt"), "late"));
        if (form.progress().text() == QLatin1String("Processing: b.txt") && lastValue < 0)
            lastValue = form.progress().value();
    });
    form.PushButton2_Click();
    EXPECT_EQ(t.office.log.typed, QStringLiteral("a\rb\r"));
    EXPECT_NEAR(lastValue, 200.0 / 3, 1e-9);
}

TEST(ImportRunWithOfficeDouble, MissingFileIsReportedByTheReaderAndTypesOneEmptyParagraph)
{
    TestWindow t;
    Form1& form = t.load();
    t.dialogs.clear();
    AddPathToList(form.fileList(), makeFile(t, QStringLiteral("a.txt"), "a"));
    AddPathToList(form.fileList(), t.scratch() + QStringLiteral("/gone.txt"));
    AddPathToList(form.fileList(), makeFile(t, QStringLiteral("c.txt"), "c"));
    form.PushButton2_Click();
    EXPECT_EQ(t.office.log.typed, QStringLiteral("a\r\rc\r"));
    const auto reports = t.dialogs.errorReports();
    ASSERT_FALSE(reports.isEmpty());
    for (const auto& r : reports)
        EXPECT_EQ(test::parseReport(r.text).location,
                  QStringLiteral("in Ombrelith2021/08/31.Main.ReadFileToStringFSO "));
    EXPECT_EQ(messageTexts(t.dialogs), QStringList({"Done."}));
}

TEST(StartUpProbeWithOfficeDouble, NoOfficeShowsTheNumberedMessageAndTheProgramEnds)
{
    TestWindow t;
    t.office.probeFails = true;
    Form1& form = t.create();
    EXPECT_FALSE(form.Form_Load());
    ASSERT_EQ(t.dialogs.shown().size(), 1);
    const auto box = t.dialogs.shown().first();
    EXPECT_EQ(box.text, wordNotInstalledMessage());
    EXPECT_TRUE(box.text.startsWith(
        QStringLiteral("Error 842001. A normal instance of Word could not be created.\r\n\r\n"
                       "1. Please make sure Word is installed on this computer.\r\n\r\n2. ")));
    EXPECT_EQ(box.text.count(QStringLiteral("\r\n\r\n")), 4);
    EXPECT_EQ(box.buttons, Dialogs::Buttons::Ok);
    EXPECT_EQ(box.icon, Dialogs::Icon::None);
    EXPECT_FALSE(form.isVisible());

    TestWindow ok;
    EXPECT_TRUE(ok.create().Form_Load());
    EXPECT_EQ(ok.office.log.probesCreated, 1);
    EXPECT_EQ(ok.office.log.probesQuit, 1);
    EXPECT_TRUE(ok.dialogs.shown().isEmpty());
}

TEST(FileNameFromPath, TakesWhatFollowsTheLastSeparator)
{
    EXPECT_EQ(FileNameFromPath(QStringLiteral("/a/b.txt")), QStringLiteral("b.txt"));
    EXPECT_EQ(FileNameFromPath(QStringLiteral("b.txt")), QStringLiteral("b.txt"));
    EXPECT_EQ(FileNameFromPath(QStringLiteral("/a/")), QString());
    EXPECT_EQ(FileNameFromPath(QString()), QString());
}
