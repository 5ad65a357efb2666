#include "cli/RunLeftovers.h"

#include "platform/NativePath.h"
#include "platform/office/RunningOffices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::cli {

namespace {

// A regular file of this user's, removed.
void removeOwnFile(const QByteArray& path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid())
        ::unlink(path.constData());
}

// The office's temporary files are named "lu", its process id, a count (in letters and digits) and
// ".tmp". As the count may begin with a digit, the name is only taken for the ended process's when no
// office process that runs has an id the name could begin with as well.
bool isOfficeTemporaryOf(const QByteArray& name, pid_t pid)
{
    const QByteArray prefix = "lu" + QByteArray::number(pid);
    if (!name.startsWith(prefix) || !name.endsWith(".tmp") || name.size() <= prefix.size() + 4)
        return false;
    QByteArray digits;
    for (qsizetype i = 2; i < name.size() && name[i] >= '0' && name[i] <= '9' && digits.size() < 9; ++i) {
        digits += name[i];
        const pid_t other = pid_t(digits.toInt());
        if (other > 0 && other != pid && officeProcessRuns(other))
            return false;
    }
    return true;
}

} // namespace

RunLeftovers::RunLeftovers(QString noteFile, QString officeProfile)
    : m_noteFile(std::move(noteFile)), m_officeProfile(std::move(officeProfile))
{
}

namespace {

QString spareFolder(const QString& noteFile)
{
    return QFileInfo(noteFile).absolutePath() + QStringLiteral("/spare");
}

} // namespace

QString RunLeftovers::spareFile(const QString& name) const
{
    const QString folder = spareFolder(m_noteFile);
    QDir().mkpath(folder);
    return folder + u'/' + name;
}

void RunLeftovers::removeEndedRunsFiles() noexcept
{
    try {
        QDir(spareFolder(m_noteFile)).removeRecursively();
        QFile file(m_noteFile);
        if (!file.open(QIODevice::ReadOnly))
            return;
        Note ended;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() == 4 && fields[0] == "file") {
                ended.temporary = QByteArray::fromHex(fields[1]);
                ended.device = dev_t(fields[2].toULongLong());
                ended.inode = ino_t(fields[3].toULongLong());
            } else if (fields.size() == 2 && fields[0] == "office") {
                ended.offices.append(pid_t(fields[1].toInt()));
            }
        }
        file.close();
        if (!ended.temporary.isEmpty()) {
            // Only the very file the ended run made.
            struct stat st;
            if (::lstat(ended.temporary.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
                st.st_uid == ::getuid() && st.st_dev == ended.device && st.st_ino == ended.inode)
                ::unlink(ended.temporary.constData());
            removeOfficeFiles(ended);
        }
        QFile::remove(m_noteFile);
    } catch (...) {
    }
}

void RunLeftovers::noteTemporary(const QString& path) noexcept
{
    m_note = Note();
    m_note.temporary = fs::encodePath(path);
    struct stat st;
    if (::lstat(m_note.temporary.constData(), &st) == 0) {
        m_note.device = st.st_dev;
        m_note.inode = st.st_ino;
    }
    write();
}

void RunLeftovers::noteStoringOffice() noexcept
{
    try {
        m_note.offices = officeProcessesOnProfile(m_officeProfile);
    } catch (...) {
    }
    write();
}

void RunLeftovers::removeOfficeFiles() noexcept
{
    // Processes of the office that were killed are gone a moment later.
    for (int i = 0; i < 250; ++i) {
        bool anyRuns = false;
        for (pid_t pid : m_note.offices)
            anyRuns = anyRuns || processRuns(pid);
        if (!anyRuns)
            break;
        QThread::msleep(20);
    }
    removeOfficeFiles(m_note);
}

void RunLeftovers::removeOfficeFiles(const Note& note) noexcept
{
    try {
        if (note.temporary.isEmpty())
            return;
        // The note holds the file's bytes: its folder and name are taken from them as they are.
        const qsizetype slash = note.temporary.lastIndexOf('/');
        const QByteArray folder = note.temporary.left(std::max<qsizetype>(slash, 0));
        const QByteArray name = note.temporary.mid(slash + 1);
        removeOwnFile(folder + "/.~lock." + name + '#');
        // Only the files of office processes that no longer run: no office still writes them.
        QList<pid_t> ended;
        for (pid_t pid : note.offices) {
            if (pid > 0 && !processRuns(pid))
                ended.append(pid);
        }
        if (ended.isEmpty())
            return;
        DIR* listing = ::opendir(folder.isEmpty() ? "/" : folder.constData());
        if (!listing)
            return;
        QList<QByteArray> names;
        while (const dirent* entry = ::readdir(listing)) {
            const QByteArray entryName(entry->d_name);
            if (entryName.startsWith("lu") && entryName.endsWith(".tmp"))
                names.append(entryName);
        }
        ::closedir(listing);
        for (const QByteArray& native : names) {
            for (pid_t pid : ended) {
                if (isOfficeTemporaryOf(native, pid))
                    removeOwnFile(folder + '/' + native);
            }
        }
    } catch (...) {
    }
}

void RunLeftovers::forget() noexcept
{
    m_note = Note();
    write();
}

void RunLeftovers::write() noexcept
{
    try {
        if (m_note.temporary.isEmpty()) {
            QFile::remove(m_noteFile);
            return;
        }
        QByteArray text = "file " + m_note.temporary.toHex() + ' ' +
                          QByteArray::number(qulonglong(m_note.device)) + ' ' +
                          QByteArray::number(qulonglong(m_note.inode)) + '\n';
        for (pid_t pid : m_note.offices)
            text += "office " + QByteArray::number(pid) + '\n';
        // Whole or not at all: a run killed while writing leaves the note before.
        QSaveFile file(m_noteFile);
        if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size())
            file.commit();
    } catch (...) {
    }
}

} // namespace quorvane::cli
