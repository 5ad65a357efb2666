#include "platform/office/OfficePipe.h"

#include "platform/Failure.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace quorvane {

namespace {

constexpr char kSocketFolder[] = "/tmp";

QString socketPrefix()
{
    return QStringLiteral("OSL_PIPE_%1_").arg(::getuid());
}

// The Unix sockets of this network namespace: for each, its state and its path. A socket accepted
// on a listening one carries the listener's path.
struct SocketEntry
{
    QByteArray path;
    bool listening = false;
    bool connected = false;
};

QList<SocketEntry> unixSockets()
{
    QList<SocketEntry> result;
    const int fd = ::open("/proc/net/unix", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return result;
    QByteArray text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, got);
    }
    ::close(fd);
    // "Num RefCount Protocol Flags Type St Inode Path"; the first line names the columns.
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 8)
            continue;
        SocketEntry entry;
        entry.path = fields[7];
        const unsigned flags = fields[3].toUInt(nullptr, 16);
        const unsigned state = fields[5].toUInt(nullptr, 16);
        entry.listening = (flags & 0x10000u) != 0; // accepts connections
        entry.connected = !entry.listening && state == 3;
        result.append(entry);
    }
    return result;
}

bool connectionRefused(const QByteArray& path)
{
    sockaddr_un address{};
    if (size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const bool refused =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 &&
        errno == ECONNREFUSED;
    ::close(probe);
    return refused;
}

} // namespace

OfficePipe::OfficePipe(QString name) : m_name(std::move(name)) {}

QString OfficePipe::socketPath() const
{
    return QLatin1String(kSocketFolder) + u'/' + socketPrefix() + m_name;
}

bool OfficePipe::secure() const
{
    const QByteArray path = QFile::encodeName(socketPath());
    struct stat info;
    if (::lstat(path.constData(), &info) != 0)
        return false;
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::getuid())
        throw Failure(
            QStringLiteral("The office's pipe %1 does not belong to you; the program will not use it.")
                .arg(socketPath()),
            Failure::Kind::PermissionDenied);
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(path.constData(), info.st_mode & S_IRWXU) != 0)
        throw Failure(
            QStringLiteral("The office's pipe %1 is open to other users and cannot be closed to them: %2")
                .arg(socketPath(), QString::fromLocal8Bit(std::strerror(errno))),
            Failure::Kind::PermissionDenied);
    return true;
}

int OfficePipe::openConnections() const
{
    const QByteArray path = QFile::encodeName(socketPath());
    int count = 0;
    for (const SocketEntry& entry : unixSockets()) {
        if (entry.connected && entry.path == path)
            ++count;
    }
    return count;
}

bool OfficePipe::waitUntilNoConnections(std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (openConnections() == 0)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool OfficePipe::isListening() const
{
    const QByteArray path = QFile::encodeName(socketPath());
    for (const SocketEntry& entry : unixSockets()) {
        if (entry.listening && entry.path == path)
            return true;
    }
    return false;
}

void OfficePipe::removeIfStale() const noexcept
{
    try {
        removeIfRefused(isListening());
    } catch (...) {
    }
}

void OfficePipe::removeIfRefused(bool listening) const
{
    const QByteArray path = QFile::encodeName(socketPath());
    struct stat info;
    if (::lstat(path.constData(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::getuid())
        return;
    // A listener of this namespace shows in the socket table; one the table cannot show (another
    // namespace) still answers a connection attempt, which only a dead pipe refuses.
    if (!listening && connectionRefused(path))
        ::unlink(path.constData());
}

void OfficePipe::removeStale(const QString& prefix) noexcept
{
    try {
        // The socket table is read once for all of them.
        const QStringList listeningNow = listening(prefix);
        const QString filePrefix = socketPrefix() + prefix;
        const QStringList names =
            QDir(QLatin1String(kSocketFolder)).entryList({filePrefix + u'*'}, QDir::System | QDir::Hidden);
        for (const QString& name : names) {
            const QString pipeName = name.mid(socketPrefix().size());
            OfficePipe(pipeName).removeIfRefused(listeningNow.contains(pipeName));
        }
    } catch (...) {
    }
}

QStringList OfficePipe::listening(const QString& prefix)
{
    const QByteArray pathPrefix =
        QFile::encodeName(QLatin1String(kSocketFolder) + u'/' + socketPrefix() + prefix);
    const qsizetype nameStart = QByteArray(kSocketFolder).size() + 1 + socketPrefix().size();
    QStringList result;
    for (const SocketEntry& entry : unixSockets()) {
        if (entry.listening && entry.path.startsWith(pathPrefix))
            result.append(QFile::decodeName(entry.path.mid(nameStart)));
    }
    return result;
}

} // namespace quorvane
