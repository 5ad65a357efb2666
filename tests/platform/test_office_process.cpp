// Starting, watching and ending the processes an office runs in, with small shell programs standing
// in for the office (what is checked is the process handling, which does not depend on the program).
#include "platform/Failure.h"
#include "platform/office/OfficeProcess.h"
#include "platform/office/RunningOffices.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorvane;
using namespace std::chrono_literals;

namespace {

QString readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Waits until `path` holds `expectedLines` lines (the program writes them as it goes).
QStringList waitForLines(const QString& path, int expectedLines)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i) {
        lines = readAll(path).split(u'\n', Qt::SkipEmptyParts);
        if (lines.size() >= expectedLines)
            break;
        ::usleep(25000);
    }
    return lines;
}

// True while the process exists and is not a zombie.
bool processLives(pid_t pid)
{
    const QString stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.isEmpty())
        return false;
    const qsizetype close = stat.lastIndexOf(u')');
    return close > 0 && stat.mid(close + 2, 1) != QStringLiteral("Z");
}

} // namespace

TEST(OfficeProcess, RunsDetachedWithNullInputOutputToTheLogAndNothingElseInherited)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("office.log"));
    // A descriptor this program leaves inheritable must not reach the office.
    const int opened = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(opened, 0);
    const int leaked = ::dup2(opened, 57);
    ::close(opened);
    ASSERT_EQ(leaked, 57);
    QFile::remove(log);
    {
        QFile stale(log);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("left from an earlier start\n");
    }
    const std::shared_ptr<OfficeProcess> process = OfficeProcess::start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("echo out; echo err >&2; read line; echo read=$?; "
                        "echo pgrp=$(cut -d' ' -f5 /proc/$$/stat) "
                        "sid=$(cut -d' ' -f6 /proc/$$/stat) pid=$$; "
                        "ls /proc/$$/fd > \"$0\"; echo fds=$(sort -n \"$0\" | tr '\\n' ,); "
                        "exit 7"),
         dir.filePath(QStringLiteral("fds"))},
        log);
    ::close(leaked);
    ASSERT_TRUE(process->waitForExit(10s));
    ASSERT_TRUE(process->waitStatus().has_value());
    EXPECT_TRUE(WIFEXITED(*process->waitStatus()));
    EXPECT_EQ(WEXITSTATUS(*process->waitStatus()), 7);

    const QStringList lines = readAll(log).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << readAll(log).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("out"));
    EXPECT_EQ(lines[1], QStringLiteral("err"));
    EXPECT_EQ(lines[2], QStringLiteral("read=1")) << "standard input is not empty";
    const QString pid = QString::number(process->pid());
    EXPECT_EQ(lines[3], QStringLiteral("pgrp=%1 sid=%1 pid=%1").arg(pid));
    ASSERT_TRUE(lines[4].startsWith(QStringLiteral("fds=0,1,2,")));
    EXPECT_FALSE(lines[4].split(u',').contains(QStringLiteral("57"))) << lines[4].toStdString();
}

TEST(OfficeProcess, KillGroupEndsTheProcessAndEverythingItStarted)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("office.log"));
    const std::shared_ptr<OfficeProcess> process =
        OfficeProcess::start(QStringLiteral("/bin/sh"),
                             {QStringLiteral("-c"), QStringLiteral("sleep 120 & echo $!; sleep 120")}, log);
    const QStringList lines = waitForLines(log, 1);
    ASSERT_EQ(lines.size(), 1);
    const pid_t child = lines[0].toInt();
    ASSERT_GT(child, 0);
    EXPECT_FALSE(process->hasExited());
    EXPECT_FALSE(process->waitForExit(50ms));
    EXPECT_TRUE(processLives(child));

    process->killGroup();
    EXPECT_TRUE(process->hasExited());
    EXPECT_TRUE(WIFSIGNALED(*process->waitStatus()));
    bool childLives = true;
    for (int i = 0; i < 100 && childLives; ++i) {
        childLives = processLives(child);
        if (childLives)
            ::usleep(20000);
    }
    EXPECT_FALSE(childLives);
}

TEST(OfficeProcess, DroppingTheObjectLeavesTheProcessRunning)
{
    QTemporaryDir dir;
    pid_t pid = 0;
    {
        const std::shared_ptr<OfficeProcess> process =
            OfficeProcess::start(QStringLiteral("/bin/sleep"), {QStringLiteral("120")}, dir.filePath("log"));
        pid = process->pid();
    }
    EXPECT_TRUE(processLives(pid));
    ::kill(-pid, SIGKILL);
}

namespace {

// Waits up to five seconds until `done` holds; gives whether it does.
bool within5s(const std::function<bool()>& done)
{
    for (int i = 0; i < 250 && !done(); ++i)
        ::usleep(20000);
    return done();
}

// This program's children in a session of their own (as the watchers of processes that end with the
// program are).
QList<pid_t> sessionLeadingChildren()
{
    QList<pid_t> result;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const pid_t pid = entry.toInt();
        const QString stat = readAll(QStringLiteral("/proc/%1/stat").arg(entry));
        const QStringList fields = stat.mid(stat.lastIndexOf(u')') + 2).split(u' ');
        // state ppid pgrp session
        if (pid > 0 && fields.size() > 3 && fields[0] != QStringLiteral("Z") &&
            fields[1].toInt() == ::getpid() && fields[3].toInt() == pid)
            result.append(pid);
    }
    return result;
}

} // namespace

TEST(OfficeProcess, OneThatEndsWithTheProgramGoesWhenTheProgramIsKilledAndOnlyThen)
{
    QTemporaryDir dir;
    const QStringList arguments = {QStringLiteral("-c"), QStringLiteral("sleep 300 & echo $!; sleep 300")};
    // A program (a child of this test) that starts one, reports it and is then killed outright.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const QString log = dir.filePath(QStringLiteral("killed.log"));
    const pid_t program = ::fork();
    if (program == 0) {
        ::close(report[0]);
        try {
            const pid_t group = OfficeProcess::start(QStringLiteral("/bin/sh"), arguments, log,
                                                     OfficeProcess::Lifetime::EndsWithProgram)
                                    ->pid();
            (void)!::write(report[1], &group, sizeof group);
        } catch (...) {
        }
        for (;;)
            ::pause();
    }
    ::close(report[1]);
    pid_t group = 0;
    ASSERT_EQ(::read(report[0], &group, sizeof group), ssize_t(sizeof group));
    ::close(report[0]);
    const QStringList lines = waitForLines(log, 1);
    ASSERT_EQ(lines.size(), 1);
    const pid_t child = lines[0].toInt();
    EXPECT_TRUE(processLives(group));
    EXPECT_TRUE(processLives(child));
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    EXPECT_TRUE(within5s([&] { return !processLives(group) && !processLives(child); }));

    // While the program runs, and once the group has ended by the program's hand, nothing else ends
    // it, and its watcher goes.
    const std::shared_ptr<OfficeProcess> kept = OfficeProcess::start(
        QStringLiteral("/bin/sleep"), {QStringLiteral("300")}, dir.filePath(QStringLiteral("kept.log")),
        OfficeProcess::Lifetime::EndsWithProgram);
    EXPECT_EQ(sessionLeadingChildren().size(), 2); // the process and its watcher
    ::usleep(200000);
    EXPECT_FALSE(kept->hasExited());
    kept->killGroup();
    EXPECT_TRUE(within5s([] { return sessionLeadingChildren().isEmpty(); }));
}

TEST(OfficeProcess, AProgramThatCannotStartIsAFailure)
{
    QTemporaryDir dir;
    EXPECT_THROW(OfficeProcess::start(dir.filePath(QStringLiteral("missing")), {}, dir.filePath("log")),
                 Failure);
    EXPECT_THROW(OfficeProcess::start(QStringLiteral("/bin/true"), {}, dir.filePath("no/such/folder/log")),
                 Failure);
}

TEST(OfficeProcess, FindsExecutables)
{
    EXPECT_EQ(findExecutable(QStringLiteral("sh")), QStandardPaths::findExecutable(QStringLiteral("sh")));
    EXPECT_FALSE(findExecutable(QStringLiteral("sh")).isEmpty());
    EXPECT_EQ(findExecutable(QStringLiteral("/bin/sh")), QStringLiteral("/bin/sh"));
    EXPECT_TRUE(findExecutable(QStringLiteral("/no/such/soffice")).isEmpty());
    EXPECT_TRUE(findExecutable(QStringLiteral("quorvane-no-such-program")).isEmpty());
}

// A folder laid out like /proc: the scan keeps the user's "soffice.bin" processes that run on the
// given profile (named on their command line, in their environment, or their default one), those
// whose profile cannot be told, and nothing else.
TEST(RunningOffices, KeepsTheUsersOfficesOnTheSameProfile)
{
    QTemporaryDir proc;
    QTemporaryDir otherConfig;
    const auto process = [&](const QString& pid, const QByteArray& comm, const QList<QByteArray>& arguments,
                             const std::optional<QList<QByteArray>>& environment) {
        QDir(proc.path()).mkpath(pid);
        const auto write = [&](const char* name, const QByteArray& bytes) {
            QFile file(proc.filePath(pid + u'/' + QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        const auto nulTerminated = [](const QList<QByteArray>& parts) {
            QByteArray bytes;
            for (const QByteArray& part : parts)
                bytes += part + '\0';
            return bytes;
        };
        write("comm", comm + '\n');
        write("cmdline",
              nulTerminated(QList<QByteArray>{"/usr/lib/libreoffice/program/soffice.bin"} + arguments));
        if (environment)
            write("environ", nulTerminated(*environment));
    };
    const QByteArray office = "soffice.bin";
    const QByteArray home = "HOME=/home/u";
    process("101", office, {"--writer"}, QList<QByteArray>{home, "DISPLAY=:0"});
    process("102", office, {"--writer"}, QList<QByteArray>{"HOME=/home/other"});
    process("103", office, {"-env:UserInstallation=file:///home/u/.config/libreoffice/4/", "--headless"},
            QList<QByteArray>{"HOME=/home/other"});
    process("104", office, {"-env:UserInstallation=file:///tmp/private%20profile"}, QList<QByteArray>{home});
    process("105", office, {}, QList<QByteArray>{home, "XDG_CONFIG_HOME=" + otherConfig.path().toUtf8()});
    process("106", office, {}, QList<QByteArray>{"XDG_CONFIG_HOME=/no/such/folder", home});
    process("107", office, {},
            QList<QByteArray>{"UserInstallation=file:///home/u/.config/libreoffice/4", "HOME=/x"});
    process("108", office, {}, std::nullopt); // environment kept from us: cannot be told
    process("109", office, {"-env:UserInstallation=file:///srv/profile"}, std::nullopt);
    process("110", office, {"-env:UserInstallation=$SYSUSERCONFIG/libreoffice/4"}, QList<QByteArray>{home});
    process("111", office, {}, QList<QByteArray>{home});
    ASSERT_EQ(::chown(QFile::encodeName(proc.filePath("111")).constData(), ::getuid() + 1, ::getgid()), 0)
        << "another user's process";
    // An office that has ended but is not yet reaped: its environment reads empty, and it runs no more.
    process("112", office, {}, QList<QByteArray>{});
    {
        QFile stat(proc.filePath(QStringLiteral("112/stat")));
        ASSERT_TRUE(stat.open(QIODevice::WriteOnly));
        stat.write("112 (soffice.bin) Z 1 112 112 0 -1 4227084 0 0 0 0 0 0 0 0 20 0 1 0\n");
    }
    process("200", "oosplash", {}, QList<QByteArray>{home});
    process("201", "soffice.bin.x", {}, QList<QByteArray>{home});
    process("self", office, {}, QList<QByteArray>{home});
    QDir(proc.path()).mkpath(QStringLiteral("500")); // gone while being read: no files

    QList<pid_t> found = runningOfficeProcesses(QStringLiteral("/home/u/.config/libreoffice/4"), proc.path());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, QList<pid_t>({101, 103, 106, 107, 108, 110}));
    found = runningOfficeProcesses(QStringLiteral("/srv/profile"), proc.path());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, QList<pid_t>({108, 109, 110}));
    // Only the offices known to run on the profile: one whose profile cannot be told is not.
    found = officeProcessesOnProfile(QStringLiteral("/srv/profile"), proc.path());
    EXPECT_EQ(found, QList<pid_t>({109}));
    found = officeProcessesOnProfile(QStringLiteral("/home/u/.config/libreoffice/4"), proc.path());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, QList<pid_t>({101, 103, 106, 107}));
    EXPECT_TRUE(runningOfficeProcesses(QStringLiteral("/home/u/.config/libreoffice/4"),
                                       proc.filePath(QStringLiteral("missing")))
                    .isEmpty());
}
