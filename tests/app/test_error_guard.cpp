/*
 * Checks ErrorGuard, which runs the numbered steps of a procedure and turns an exception thrown
 * inside a step into one warning box built by errorReportText, after which the following steps
 * still run. ScriptedDialogs records each box instead of showing it. test::parseReport splits a
 * report's text back into description, location and step number, so the tests can compare those
 * parts. The tests expect the guard to remember the last numbered step it was given, so unnumbered
 * steps report under that step. The last test points logfile at a temporary file to check what the
 * guard writes there and how the log rolls over.
 */
#include "commands/ErrorGuard.h"
#include "platform/Failure.h"
#include "platform/LogFile.h"
#include "support/ScriptedDialogs.h"
#include "support/TestWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvane;
using quorvane::test::ScriptedDialogs;

namespace {
// Location text given to every guard here. It ends in a space because the expected reports put "at
// line N" straight after it.
const QString kLocation = QStringLiteral("in Ombrelith2021/08/31.Form1.PushButton4_Click ");

// Throws the program's own Failure, whose report is expected to carry exactly this text as its
// description.
void failWith(const QString& description)
{
    throw Failure(description);
}
} // namespace

TEST(ErrorReport, TextIsLaidOutByteForByte)
{
    // The report is the description, CRLF, the location, "at line " and the step, then two bare
    // carriage returns before the closing request and kSupportAddress. The exact separators are
    // compared, not just the words.
    EXPECT_EQ(
        errorReportText(QStringLiteral("Path not found"), kLocation, 132),
        QStringLiteral("Path not found\r\nin Ombrelith2021/08/31.Form1.PushButton4_Click at line 132\r\r"
                       "Please email screenshot of this message to ") +
            kSupportAddress);
    // An empty description still keeps its line break, so the report starts with \r\n, and step 0
    // is printed as it is.
    EXPECT_EQ(errorReportText(QString(), kLocation, 0),
              QStringLiteral("\r\nin Ombrelith2021/08/31.Form1.PushButton4_Click at line 0\r\r"
                             "Please email screenshot of this message to ") +
                  kSupportAddress);
}

TEST(ErrorReport, ShowsWarningBoxWithOkOnlyTitledApplicationError)
{
    // ScriptedDialogs takes the box in place of a real window, so its title, buttons, icon and
    // text can be read back.
    ScriptedDialogs dialogs;
    ErrorGuard guard(dialogs, kLocation);
    guard.step(106, [] { failWith(QStringLiteral("Disk full")); });
    ASSERT_EQ(dialogs.shown().size(), 1);
    const auto& box = dialogs.shown().first();
    EXPECT_EQ(box.title, QStringLiteral("Application Error"));
    EXPECT_EQ(box.buttons, Dialogs::Buttons::Ok);
    EXPECT_EQ(box.icon, Dialogs::Icon::Warning);
    // The box text must equal what errorReportText builds from the failure's description and the
    // step the statement was given.
    EXPECT_EQ(box.text, errorReportText(QStringLiteral("Disk full"), kLocation, 106));
}

TEST(ErrorGuard, FailingStatementIsReportedAndTheProcedureGoesOn)
{
    ScriptedDialogs dialogs;
    ErrorGuard guard(dialogs, kLocation);
    QStringList ran;
    guard.step(100, [&] { ran << "100"; });
    guard.step(102, [&] {
        // The throw ends the rest of this lambda, so "102 after failure" must never be recorded,
        // yet step 104 still runs.
        failWith(QStringLiteral("first"));
        ran << "102 after failure";
    });
    guard.step(104, [&] { ran << "104"; });
    guard.step(106, [&] { failWith(QStringLiteral("second")); });
    guard.step(108, [&] { ran << "108"; });

    // Steps 100, 104 and 108 ran to their end. Step 102 stopped at its throw and step 106 threw at
    // once, which leaves three entries.
    EXPECT_EQ(ran, QStringList({"100", "104", "108"}));
    const auto reports = dialogs.errorReports();
    ASSERT_EQ(reports.size(), 2); // two failures, two reports, in order
    EXPECT_EQ(test::parseReport(reports[0].text).description, QStringLiteral("first"));
    EXPECT_EQ(test::parseReport(reports[0].text).step, 102);
    EXPECT_EQ(test::parseReport(reports[1].text).description, QStringLiteral("second"));
    EXPECT_EQ(test::parseReport(reports[1].text).step, 106);
}

TEST(ErrorGuard, FailingTestCountsAsPassed)
{
    ScriptedDialogs dialogs;
    ErrorGuard guard(dialogs, kLocation);
    bool enteredBlock = false;
    // A condition that throws is reported and counts as true, so the guarded block is entered.
    if (guard.test(102, []() -> bool { throw Failure(QStringLiteral("cannot test")); }))
        enteredBlock = true;
    EXPECT_TRUE(enteredBlock);
    // A condition that returns false normally is simply false and gives no report, which is why
    // only one report follows.
    EXPECT_FALSE(guard.test(104, [] { return false; }));
    ASSERT_EQ(dialogs.errorReports().size(), 1);
    EXPECT_EQ(test::parseReport(dialogs.errorReports()[0].text).step, 102);
}

TEST(ErrorGuard, FailureBeforeTheFirstNumberedStepReportsZeroAndUnnumberedStepsCountUnderTheLast)
{
    ScriptedDialogs dialogs;
    ErrorGuard guard(dialogs, kLocation);
    // No numbered step has run yet, so this failure is expected to report step 0.
    guard.step([] { failWith(QStringLiteral("early")); });
    guard.step(120, [] {});
    // This unnumbered step comes after step 120 and is expected to report 120.
    guard.step([] { failWith(QStringLiteral("late")); });
    const auto reports = dialogs.errorReports();
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(test::parseReport(reports[0].text).step, 0);
    EXPECT_EQ(test::parseReport(reports[1].text).step, 120);
}

TEST(ErrorGuard, FailureDeepInsideAnUnguardedRoutineIsReportedOnceWithTheCallersStep)
{
    ScriptedDialogs dialogs;
    ErrorGuard guard(dialogs, kLocation);
    auto inner = [] { failWith(QStringLiteral("from below")); };
    // The throw inside inner unwinds through middle, which has no guard of its own, so the
    // ADD_FAILURE after it must not run.
    auto middle = [&] {
        inner();
        ADD_FAILURE() << "an unguarded routine must end at the failure";
    };
    bool nextRan = false;
    guard.step(116, [&] { middle(); });
    guard.step(118, [&] { nextRan = true; });
    EXPECT_TRUE(nextRan);
    ASSERT_EQ(dialogs.errorReports().size(), 1);
    const auto line = test::parseReport(dialogs.errorReports()[0].text);
    EXPECT_EQ(line.location, kLocation);
    // The single report carries the guarded caller's step, 116, and the guard's location.
    EXPECT_EQ(line.step, 116);
}

TEST(ErrorGuard, FailedAssignmentLeavesItsTargetAndEveryKindOfExceptionHasADescription)
{
    ScriptedDialogs dialogs;
    ErrorGuard guard(dialogs, kLocation);
    // value returns the lambda's result, or it reports any exception and returns the fallback
    // given last, here 7.
    const int kept = guard.value(
        110, []() -> int { throw std::runtime_error("no value"); }, 7);
    EXPECT_EQ(kept, 7);
    // A thrown int carries no message, so the test only asks that its description is not empty.
    guard.step(112, [] { throw 42; });
    // A Failure made from ENOENT is expected to describe itself with the C library's text for that
    // error code.
    guard.step(114, [] { throw Failure::fromErrno(ENOENT); });
    const auto reports = dialogs.errorReports();
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(test::parseReport(reports[0].text).description, QStringLiteral("no value"));
    EXPECT_FALSE(test::parseReport(reports[1].text).description.isEmpty());
    EXPECT_EQ(test::parseReport(reports[2].text).description, QStringLiteral("No such file or directory"));
}

// Every report goes to the log file too; a failure's technical cause goes only there, and the
// report says where the log is. The log stays small.
TEST(ErrorGuard, ReportsAreLoggedWithTheCauseTheUserIsNotShown)
{
    QTemporaryDir dir;
    const QString saved = logfile::path();
    // The log is moved into a fresh temporary folder that has no cache subfolder yet. The previous
    // path is saved so it can be put back at the end.
    logfile::setPath(dir.filePath(QStringLiteral("cache/quorvane.log")));
    ScriptedDialogs dialogs;
    ErrorGuard guard(dialogs, kLocation);
    guard.step(120, [] { failWith(QStringLiteral("plain")); });
    guard.step(122, [] {
        // This Failure carries a user text, a kind and a technical cause. The box shows only the
        // user text, extended with the log's path.
        throw Failure(
            QStringLiteral("LibreOffice closed."), Failure::Kind::OfficeClosed,
            QStringLiteral("com.sun.star.lang.DisposedException: Binary URP bridge disposed during call"));
    });
    ASSERT_EQ(dialogs.errorReports().size(), 2);
    EXPECT_EQ(test::parseReport(dialogs.errorReports()[0].text).description, QStringLiteral("plain"));
    EXPECT_EQ(test::parseReport(dialogs.errorReports()[1].text).description,
              QStringLiteral("LibreOffice closed. The details are in %1.").arg(logfile::path()));
    QFile log(logfile::path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    // Each log entry is the location, then "at line N: ", then the description. The cause reaches
    // the log even though the box never shows it.
    EXPECT_TRUE(logged.contains(kLocation + QStringLiteral("at line 120: plain")));
    EXPECT_TRUE(logged.contains(QStringLiteral("Binary URP bridge disposed during call")));
    EXPECT_TRUE(logged.contains(kLocation + QStringLiteral("at line 122: LibreOffice closed.")));
    log.close();

    // Past its limit the log is set aside once and starts again.
    for (int i = 0; i < 4000; ++i)
        logfile::append(QStringLiteral("entry %1 ").arg(i) + QString(100, u'x'));
    // 4000 entries of about 110 characters each come to roughly 440 000 bytes. Each file may
    // exceed kLimitBytes by at most a 200-byte margin.
    EXPECT_LE(QFileInfo(logfile::path()).size(), logfile::kLimitBytes + 200);
    EXPECT_LE(QFileInfo(logfile::path() + QStringLiteral(".1")).size(), logfile::kLimitBytes + 200);
    // The set-aside log sits beside the current one, under the same name with ".1" added.
    EXPECT_TRUE(QFileInfo::exists(logfile::path() + QStringLiteral(".1")));
    // Puts back the saved path so that later tests log where they did before.
    logfile::setPath(saved);
}
