/*
 * Claims one numbered profile folder under a root by holding an exclusive flock on its lock file
 * while the object lives. It also kills office processes an earlier holder left running on that
 * profile. The constructor tries slots 1 to kMaxFolders in order and keeps the first lock it gets;
 * closing the descriptor in the destructor releases it.
 */
#include "cli/PrivateProfile.h"

#include "platform/Failure.h"
#include "platform/office/RunningOffices.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quorvane::cli {

PrivateProfile::PrivateProfile(const QString& root)
{
    if (!QDir().mkpath(root))
        throw Failure(QStringLiteral("%1: the office's profile folder cannot be made").arg(root));
    for (int n = 1; n <= kMaxFolders; ++n) {
        const QString lockPath = QStringLiteral("%1/%2.lock").arg(root, QString::number(n));
        const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            throw Failure(QStringLiteral("%1: %2").arg(lockPath, Failure::fromErrno(errno).description()));
        // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting, so a busy
        // slot is skipped. errno is saved before close can change it.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                continue; // another run holds it
            throw Failure(QStringLiteral("%1: %2").arg(lockPath, Failure::fromErrno(error).description()));
        }
        const QString folder = QStringLiteral("%1/%2").arg(root, QString::number(n));
        // The folder is made only once the lock is held. On failure the descriptor is closed,
        // which drops the lock again.
        if (!QDir().mkpath(folder)) {
            ::close(fd);
            throw Failure(QStringLiteral("%1: the office's profile folder cannot be made").arg(folder));
        }
        m_lock = fd;
        m_folder = folder;
        return;
    }
    throw Failure(QStringLiteral("%1 runs of quorvane are storing documents already; try again when one "
                                 "has ended")
                      .arg(kMaxFolders));
}

PrivateProfile::~PrivateProfile()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

QString PrivateProfile::profileFolder() const
{
    return m_folder + QStringLiteral("/profile");
}

QString PrivateProfile::leftoversNote() const
{
    return m_folder + QStringLiteral("/storing");
}

void PrivateProfile::endLeftOverOffices() const noexcept
{
    try {
        QList<pid_t> offices = officeProcessesOnProfile(profileFolder());
        // Up to 250 checks 20 ms apart, about five seconds. SIGKILL goes out only on the first
        // pass; later passes only wait for the processes to vanish.
        for (int i = 0; !offices.isEmpty() && i < 250; ++i) {
            if (i == 0) {
                for (pid_t pid : offices) {
                    // With the rest of the group the run started it in, when it still heads one.
                    const pid_t group = ::getpgid(pid);
                    // The whole group is killed only when the process leads its own session (its
                    // session id equals its group id), and never for group ids 0 or 1.
                    if (group > 1 && ::getsid(pid) == group)
                        ::kill(-group, SIGKILL);
                    ::kill(pid, SIGKILL);
                }
            }
            QThread::msleep(20);
            offices = officeProcessesOnProfile(profileFolder());
        }
    } catch (...) {
    }
}

} // namespace quorvane::cli
