#include "platform/office/RunningOffices.h"

#include <QDir>
#include <QFile>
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

} // namespace

QList<pid_t> runningOfficeProcesses(const QString& excludedMarker, const QString& procRoot)
{
    QList<pid_t> result;
    const QByteArray marker = excludedMarker.toLocal8Bit();
    const uid_t user = ::getuid();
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
        if (readSmallFile(folder + QStringLiteral("/comm")).trimmed() != "soffice.bin")
            continue;
        if (!marker.isEmpty()) {
            // The arguments are separated by NUL characters; the marker never holds one.
            if (readSmallFile(folder + QStringLiteral("/cmdline")).contains(marker))
                continue;
        }
        result.append(pid);
    }
    return result;
}

} // namespace quorvane
