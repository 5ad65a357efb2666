#include "platform/office/RunningOffices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A list of NUL-terminated texts, as /proc gives a command line or an environment.
QStringList nulSeparated(const QByteArray& bytes)
{
    QStringList result;
    for (const QByteArray& part : bytes.split('\0'))
        result.append(QFile::decodeName(part));
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

// The folder a profile setting names; empty when it is not a plain file URL.
QString folderOfUrl(const QString& value)
{
    const QUrl url(value);
    if (!url.isValid() || !url.isLocalFile() || value.contains(u'$'))
        return {};
    return url.toLocalFile();
}

// The same folder written one way: absolute, without "." and "..", links resolved where it exists.
QString sameWay(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

QString homeOf(uid_t user)
{
    const passwd* entry = ::getpwuid(user);
    return entry && entry->pw_dir ? QFile::decodeName(entry->pw_dir) : QString();
}

} // namespace

QString officeProfileFolder(const QStringList& arguments, const QHash<QString, QString>& environment,
                            const QString& home)
{
    static const QString option = QStringLiteral("-env:UserInstallation=");
    for (qsizetype i = arguments.size() - 1; i >= 0; --i) {
        if (arguments[i].startsWith(option))
            return folderOfUrl(arguments[i].mid(option.size()));
    }
    if (environment.contains(QStringLiteral("UserInstallation")))
        return folderOfUrl(environment.value(QStringLiteral("UserInstallation")));
    QString config = environment.value(QStringLiteral("XDG_CONFIG_HOME"));
    if (config.isEmpty() || !QFileInfo(config).isDir()) {
        QString userHome = environment.value(QStringLiteral("HOME"));
        if (userHome.isEmpty())
            userHome = home;
        if (userHome.isEmpty())
            return {};
        config = userHome + QStringLiteral("/.config");
    }
    return config + QStringLiteral("/libreoffice/4");
}

namespace {

// False for a process that has ended but was not yet reaped by its parent ("Z"), from the text of
// its /proc stat file.
bool notEnded(const QByteArray& stat)
{
    const qsizetype nameEnd = stat.lastIndexOf(')');
    return nameEnd < 0 || stat.mid(nameEnd + 2, 1) != "Z";
}

// True while the process whose /proc folder is `folder` runs; one whose folder is gone has ended.
bool runsIn(const QString& folder)
{
    const QByteArray stat = readSmallFile(folder + QStringLiteral("/stat"));
    return !stat.isEmpty() && notEnded(stat);
}

bool isOfficeIn(const QString& folder)
{
    return readSmallFile(folder + QStringLiteral("/comm")).trimmed() == "soffice.bin";
}

QList<pid_t> officeProcesses(const QString& profileFolder, const QString& procRoot, bool countUntold)
{
    QList<pid_t> result;
    const QString ours = sameWay(profileFolder);
    const uid_t user = ::getuid();
    const QString home = homeOf(user);
    const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const pid_t pid = entry.toInt(&isNumber);
        if (!isNumber || pid <= 0)
            continue;
        const QString folder = procRoot + u'/' + entry;
        struct stat info;
        if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || info.st_uid != user)
            continue;
        if (!isOfficeIn(folder) || !notEnded(readSmallFile(folder + QStringLiteral("/stat"))))
            continue;
        const QStringList arguments = nulSeparated(readSmallFile(folder + QStringLiteral("/cmdline")));
        QHash<QString, QString> environment;
        for (const QString& variable : nulSeparated(readSmallFile(folder + QStringLiteral("/environ")))) {
            const qsizetype equals = variable.indexOf(u'=');
            if (equals > 0)
                environment.insert(variable.left(equals), variable.mid(equals + 1));
        }
        // A process whose environment could not be read (it ended meanwhile, or it is kept from us)
        // has no default profile that could be told, and so counts: asking once too often is the
        // safe side.
        const QString theirs =
            sameWay(officeProfileFolder(arguments, environment, environment.isEmpty() ? QString() : home));
        if ((theirs.isEmpty() || ours.isEmpty()) ? countUntold : theirs == ours)
            result.append(pid);
    }
    return result;
}

} // namespace

QList<pid_t> runningOfficeProcesses(const QString& profileFolder, const QString& procRoot)
{
    return officeProcesses(profileFolder, procRoot, true);
}

QList<pid_t> officeProcessesOnProfile(const QString& profileFolder, const QString& procRoot)
{
    return officeProcesses(profileFolder, procRoot, false);
}

bool processRuns(pid_t pid)
{
    return pid > 0 && runsIn(QStringLiteral("/proc/%1").arg(pid));
}

bool officeProcessRuns(pid_t pid)
{
    const QString folder = QStringLiteral("/proc/%1").arg(pid);
    return pid > 0 && isOfficeIn(folder) && runsIn(folder);
}

} // namespace quorvane
