// The command line's permission cases, as an unprivileged user (root may write and read anything).
// The office is a double: what is under test is what the run does with files it may not touch.
#include "folderscan/ScanFixtures.h"

#include "cli/ExportReport.h"
#include "cli/ExportRun.h"
#include "cli/OutputFile.h"
#include "support/OfficeDouble.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorvane;
using namespace quorvane::cli;
using quorvane::testing::Tree;

namespace {

struct LinesReport : ExportReport
{
    QStringList lines;
    void stage(const QString&, int, int) override {}
    void fileStarted(int, int, const QString&) override {}
    void fileFailed(const QString& path, const QString& reason) override { lines << path + u'|' + reason; }
    void problem(const QString& text) override { lines << text; }
    void stored(const QString& path, int typed, int failed) override
    {
        lines << QStringLiteral("stored %1 %2 %3").arg(path).arg(typed).arg(failed);
    }
};

void setMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

} // namespace

TEST(CommandLineAsUser, AFolderThatCannotBeWrittenIsRefusedBeforeAnyWork)
{
    ASSERT_NE(geteuid(), 0u) << "must run unprivileged";
    Tree tree;
    const QString folder = tree.folder(QStringLiteral("locked"));
    setMode(folder, 0555);
    QString refusal;
    EXPECT_FALSE(OutputFile::check(folder + QStringLiteral("/out.odt"), true, &refusal));
    EXPECT_EQ(refusal, folder + QStringLiteral(": cannot store there: Permission denied"));

    test::OfficeDouble office;
    LinesReport report;
    ExportRequest request;
    request.output = folder + QStringLiteral("/out.odt");
    request.paths = {tree.file(QStringLiteral("a.txt"))};
    EXPECT_EQ(ExportRun(office, report).run(request), kExitNothingStored);
    EXPECT_EQ(report.lines, QStringList({refusal}));
    EXPECT_EQ(office.log.privateInstancesCreated, 0);
    setMode(folder, 0755);
}

TEST(CommandLineAsUser, UnreadableFilesAndFoldersAreNamedAndTheOthersStored)
{
    ASSERT_NE(geteuid(), 0u) << "must run unprivileged";
    Tree tree;
    const QString a = tree.file(QStringLiteral("a.txt"), "alpha");
    const QString secret = tree.file(QStringLiteral("secret.txt"), "hidden");
    const QString c = tree.file(QStringLiteral("c.txt"), "gamma");
    const QString closed = tree.folder(QStringLiteral("closed"));
    tree.file(QStringLiteral("closed/d.txt"), "delta");
    setMode(secret, 0);
    setMode(closed, 0);

    test::OfficeDouble office;
    LinesReport report;
    ExportRequest request;
    request.output = tree.at(QStringLiteral("out.txt"));
    request.paths = {a, secret, closed, c};
    EXPECT_EQ(ExportRun(office, report).run(request), kExitStoredWithFailures);
    EXPECT_EQ(report.lines, QStringList({closed + QStringLiteral(": Permission denied"),
                                         secret + QStringLiteral("|Permission denied"),
                                         QStringLiteral("stored %1 2 2").arg(request.output)}));
    EXPECT_EQ(office.log.typed, QStringLiteral("alpha\rgamma\r"));
    EXPECT_EQ(office.log.stored.size(), 1);
    EXPECT_TRUE(QFile::exists(request.output));
    setMode(closed, 0755);
    setMode(secret, 0644);
}

TEST(CommandLineAsUser, AFolderBeneathTheNamedOneThatCannotBeReadIsNamedAndTheRunSaysSo)
{
    ASSERT_NE(geteuid(), 0u) << "must run unprivileged";
    Tree tree;
    const QString one = tree.file(QStringLiteral("ch/a/1.txt"), "one");
    tree.file(QStringLiteral("ch/b/2.txt"), "two");
    const QString closed = tree.at(QStringLiteral("ch/b"));
    setMode(closed, 0);

    test::OfficeDouble office;
    LinesReport report;
    ExportRequest request;
    request.output = tree.at(QStringLiteral("out.txt"));
    request.paths = {tree.at(QStringLiteral("ch"))};
    request.pattern = QStringLiteral("*.txt");
    EXPECT_EQ(ExportRun(office, report).run(request), kExitStoredWithFailures);
    EXPECT_EQ(report.lines, QStringList({closed + QStringLiteral(": Permission denied"),
                                         QStringLiteral("stored %1 1 1").arg(request.output)}));
    EXPECT_EQ(office.log.typed, QStringLiteral("one\r"));
    setMode(closed, 0755);
    (void)one;
}
