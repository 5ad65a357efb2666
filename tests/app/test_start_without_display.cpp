// Starting the window where no display can be opened: one line that says so and points to the
// command line, and exit status 2, instead of the abort of the window system's plugin loader.
#include "window/DisplayCheck.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

using namespace quorvane;

namespace {

const QString kProgram = QStringLiteral(QUORVANE_PROGRAM_DIR "/quorvane");

// The environment of the test, without any display or window platform, plus `extra`.
QProcessEnvironment withoutDisplay(const QTemporaryDir& home, const QStringList& extra = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    for (const QString& entry : extra)
        environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    return environment;
}

// Ends every process whose environment names `home` as its HOME (an office the program started for
// its check) and says how many there were.
int endProcessesOfHome(const QTemporaryDir& home)
{
    const QByteArray entry = "HOME=" + QFile::encodeName(home.path());
    int ended = 0;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool number = false;
        const int id = pid.toInt(&number);
        if (!number)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly))
            continue;
        if (environ.readAll().split('\0').contains(entry)) {
            ::kill(id, SIGKILL);
            ++ended;
        }
    }
    return ended;
}

} // namespace

TEST(StartWithoutDisplay, SaysSoInOneLinePointsToTheCommandLineAndExitsWithStatus2)
{
    // Unset, and set to nothing: either way there is no display to open.
    for (const QStringList& extra : {QStringList{}, QStringList{"DISPLAY=", "WAYLAND_DISPLAY="}}) {
        SCOPED_TRACE(extra.join(u' ').toStdString());
        QTemporaryDir home;
        QProcess program;
        program.setProcessEnvironment(withoutDisplay(home, extra));
        program.start(kProgram, {});
        ASSERT_TRUE(program.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(program.exitCode(), 2) << err.toStdString();
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
        EXPECT_EQ(err.toStdString(), noDisplayMessage().toStdString());
        EXPECT_EQ(err.count(u'\n'), 1);
        EXPECT_TRUE(err.endsWith(u'\n'));
        EXPECT_TRUE(err.contains(QLatin1String("no display could be opened")));
        EXPECT_TRUE(err.contains(QLatin1String("--output")));
        // Nothing of the program's was written on the way.
        EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("config"))));
        EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("cache"))));
    }
}

TEST(StartWithoutDisplay, ADisplayOrAChosenPlatformLeavesTheStartToTheWindowSystem)
{
    struct Case
    {
        const char* display;
        const char* wayland;
        const char* platform;
        std::vector<const char*> arguments;
        bool named;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, {"quorvane"}, false},
        {"", "", "", {"quorvane"}, false},
        {":0", nullptr, nullptr, {"quorvane"}, true},
        {nullptr, "wayland-0", nullptr, {"quorvane"}, true},
        {nullptr, nullptr, "offscreen", {"quorvane"}, true},
        {nullptr, nullptr, nullptr, {"quorvane", "-platform", "offscreen"}, true},
        {nullptr, nullptr, nullptr, {"quorvane", "--platform", "offscreen"}, true},
        {nullptr, nullptr, nullptr, {"quorvane", "offscreen", "-platformtheme"}, false},
        {nullptr, nullptr, nullptr, {"quorvane", "-display", ":0"}, true},
        {nullptr, nullptr, nullptr, {"quorvane", "--display", ":0"}, true},
        {nullptr, nullptr, nullptr, {"quorvane", "-style", "Fusion"}, false},
    };
    const QByteArray saved[] = {qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), qgetenv("QT_QPA_PLATFORM")};
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
                     << (c.platform ? c.platform : "-") << " " << c.arguments.size() << " arguments");
        const char* values[] = {c.display, c.wayland, c.platform};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                qputenv(names[i], values[i]);
            else
                qunsetenv(names[i]);
        }
        EXPECT_EQ(displayNamed(int(c.arguments.size()), c.arguments.data()), c.named);
    }
    for (int i = 0; i < 3; ++i) {
        if (saved[i].isNull())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved[i]);
    }
}

TEST(StartWithoutDisplay, QtsOwnOptionsStartTheWindowWhichTakesThem)
{
    // No display and no platform in the environment: only the -platform option lets the window start.
    // Qt's report of the plugins it loads shows that the window's application object was made (the
    // command line loads no window platform); the program is ended there, before its office check.
    QTemporaryDir home;
    QProcess program;
    program.setProcessEnvironment(withoutDisplay(home, {"QT_DEBUG_PLUGINS=1"}));
    program.start(kProgram, {"-platform", "offscreen", "-reverse", "-style", "Fusion", "-qwindowgeometry",
                             "300x200+0+0", "-name", "x"});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QRegularExpression platformLoaded(QStringLiteral("libqoffscreen\\.so\" loaded library"));
    QString err;
    QDeadlineTimer deadline(60000);
    while (!platformLoaded.match(err).hasMatch() && program.state() == QProcess::Running &&
           !deadline.hasExpired()) {
        program.waitForReadyRead(20);
        err += QString::fromLocal8Bit(program.readAllStandardError());
    }
    program.kill();
    program.waitForFinished(10000);
    err += QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(endProcessesOfHome(home), 0) << "an office was left behind";
    EXPECT_FALSE(err.contains(QLatin1String("unknown option"))) << err.toStdString();
    EXPECT_TRUE(platformLoaded.match(err).hasMatch()) << err.toStdString();
    EXPECT_FALSE(err.contains(noDisplayMessage())) << err.toStdString();
}
