#include "cli/PrivateProfile.h"

#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <cerrno>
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
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                continue; // another run holds it
            throw Failure(QStringLiteral("%1: %2").arg(lockPath, Failure::fromErrno(error).description()));
        }
        const QString folder = QStringLiteral("%1/%2").arg(root, QString::number(n));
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

} // namespace quorvane::cli
