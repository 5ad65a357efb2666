/*
 * Keeps one log path and appends timestamped entries to that file, moving it aside to a ".1" file
 * once it passes the size limit. The path is either the one given to setPath or a default in the
 * cache location. append asks path() on each call, so a setPath takes effect from the next entry.
 */
#include "platform/LogFile.h"

#include "platform/NativePath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quorvane::logfile {

namespace {
QString& chosenPath()
{
    static QString path;
    return path;
}
} // namespace

QString path()
{
    if (!chosenPath().isEmpty())
        return chosenPath();
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/quorvane.log");
}

void setPath(const QString& file)
{
    chosenPath() = file;
}

QString shownPath()
{
    const QString file = path();
    const QString home = QDir::homePath();
    // Requiring size above 1 keeps a home of "/" from shortening every path; the added '/' stops
    // "/home/u2/x" from matching a home of "/home/u".
    if (home.size() > 1 && file.startsWith(home + u'/'))
        return QStringLiteral("~") + file.mid(home.size());
    return file;
}

void append(const QString& text)
{
    try {
        const QString file = path();
        QDir().mkpath(QFileInfo(file).absolutePath());
        // The size is checked before writing, so the file may pass the limit by one entry. The old
        // ".1" is removed first because QFile::rename does not overwrite.
        if (QFileInfo(file).size() > kLimitBytes) {
            const QString previous = file + QStringLiteral(".1");
            QFile::remove(previous);
            QFile::rename(file, previous);
        }
        // A path that is not UTF-8 is written as it is shown.
        QString entry = fs::readablePath(text);
        // "\r\n" is replaced first so that it becomes one newline, not two.
        entry.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        QFile log(file);
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            return;
        log.write(
            (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + entry + u'\n')
                .toUtf8());
    } catch (...) {
        // The log is a help for support; the program never fails because of it.
    }
}

} // namespace quorvane::logfile
