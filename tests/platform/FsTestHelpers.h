#pragma once

// Small helpers shared by the file-system and reader tests: real files, folders, links, FIFOs
// and sockets in a temporary folder.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace quorvane::testing {

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline void makeFolder(const QString& path)
{
    ASSERT_EQ(::mkdir(QFile::encodeName(path).constData(), 0755), 0) << path.toStdString();
}

inline void makeLink(const QString& target, const QString& link)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0)
        << link.toStdString();
}

inline void makeFifo(const QString& path)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0) << path.toStdString();
}

// Binds a Unix socket at the path; the socket file stays when the descriptor is closed.
inline void makeSocket(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(native.size()), sizeof address.sun_path) << "socket path too long";
    memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    const int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(fd);
    ASSERT_EQ(bound, 0) << path.toStdString();
}

inline void setMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// Sets an extended attribute; false when the file system here keeps none (the test then skips).
inline bool setAttribute(const QString& path, const char* name, const QByteArray& value)
{
    const int result =
        ::setxattr(QFile::encodeName(path).constData(), name, value.constData(), size_t(value.size()), 0);
    if (result != 0 && (errno == ENOTSUP || errno == EOPNOTSUPP))
        return false;
    EXPECT_EQ(result, 0) << path.toStdString() << " " << name;
    return true;
}

} // namespace quorvane::testing
