// The socket files behind the pipes offices accept the program's connections on: who may use them,
// which are left behind, and how many connections an office still holds. Real Unix sockets made by
// the test stand where an office's would be.
#include "platform/Failure.h"
#include "platform/office/OfficePipe.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quorvane;
using namespace std::chrono_literals;

namespace {

// A listening socket at a pipe's path, as an office makes it; removed with its file at the end.
class Listener
{
public:
    explicit Listener(const OfficePipe& pipe, mode_t mode = 0755)
        : m_path(QFile::encodeName(pipe.socketPath()))
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, m_path.constData(), size_t(m_path.size()));
        ::unlink(m_path.constData());
        if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_fd, 4) != 0 || ::chmod(m_path.constData(), mode) != 0)
            ADD_FAILURE() << "cannot listen on " << m_path.constData();
    }
    ~Listener()
    {
        for (int fd : m_accepted)
            ::close(fd);
        stop();
        ::unlink(m_path.constData());
    }
    // Stops listening and leaves the file behind, as a killed office does.
    void stop()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // Takes the next connection, as the office does; it stays open until `drop`.
    void acceptOne() { m_accepted.push_back(::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC)); }
    void drop()
    {
        for (int fd : m_accepted)
            ::close(fd);
        m_accepted.clear();
    }
    mode_t mode() const
    {
        struct stat info;
        return ::lstat(m_path.constData(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

private:
    QByteArray m_path;
    int m_fd = -1;
    std::vector<int> m_accepted;
};

int connectTo(const OfficePipe& pipe)
{
    const QByteArray path = QFile::encodeName(pipe.socketPath());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return fd;
}

OfficePipe uniquePipe()
{
    return OfficePipe(
        QStringLiteral("quorvanetest_%1_%2").arg(::getpid()).arg(QRandomGenerator::global()->generate()));
}

bool exists(const OfficePipe& pipe)
{
    return QFile::exists(pipe.socketPath());
}

} // namespace

TEST(OfficePipe, OnlyAPipeOfThisUserIsConnectedToAndOthersLoseAccessToIt)
{
    const OfficePipe pipe = uniquePipe();
    EXPECT_FALSE(pipe.secure()) << "no pipe yet: nothing to connect to";

    struct Case
    {
        const char* name;
        mode_t mode;
        mode_t expected;
    };
    const Case cases[] = {
        {"the usual mode (others can read, not connect)", 0755, 0700},
        {"open to everyone", 0777, 0700},
        {"already private", 0700, 0700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Listener office(pipe, c.mode);
        EXPECT_TRUE(pipe.secure());
        EXPECT_EQ(office.mode(), c.expected);
    }

    // Another user's socket (or no socket at all) at the pipe's place is never used.
    {
        Listener office(pipe);
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_TRUE(nobody);
        ASSERT_EQ(::lchown(QFile::encodeName(pipe.socketPath()).constData(), nobody->pw_uid, nobody->pw_gid),
                  0);
        EXPECT_THROW(pipe.secure(), Failure);
    }
    QFile plain(pipe.socketPath());
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_THROW(pipe.secure(), Failure);
    plain.remove();
}

TEST(OfficePipe, CountsTheConnectionsTheOfficeStillHolds)
{
    const OfficePipe pipe = uniquePipe();
    Listener office(pipe);
    EXPECT_TRUE(pipe.isListening());
    EXPECT_EQ(pipe.openConnections(), 0);

    const int first = connectTo(pipe);
    const int second = connectTo(pipe);
    office.acceptOne();
    office.acceptOne();
    EXPECT_EQ(pipe.openConnections(), 2);

    // The program's ends closed: the office's ends still count until the office lets go.
    ::close(first);
    ::close(second);
    EXPECT_EQ(pipe.openConnections(), 2);
    EXPECT_FALSE(pipe.waitUntilNoConnections(100ms));
    office.drop();
    EXPECT_TRUE(pipe.waitUntilNoConnections(2s));
}

TEST(OfficePipe, RemovesOnlyPipeFilesNobodyListensOn)
{
    const OfficePipe live = uniquePipe();
    const OfficePipe dead = uniquePipe();
    Listener liveOffice(live);
    Listener deadOffice(dead);
    deadOffice.stop();
    ASSERT_TRUE(exists(dead));

    OfficePipe::removeStale(QStringLiteral("quorvanetest_%1_").arg(::getpid()));
    EXPECT_TRUE(exists(live));
    EXPECT_FALSE(exists(dead));
    EXPECT_EQ(OfficePipe::listening(QStringLiteral("quorvanetest_%1_").arg(::getpid())),
              QStringList{live.name()});

    // Another user's file is left alone, listened on or not.
    const OfficePipe foreign = uniquePipe();
    Listener foreignOffice(foreign);
    foreignOffice.stop();
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_TRUE(nobody);
    ASSERT_EQ(::lchown(QFile::encodeName(foreign.socketPath()).constData(), nobody->pw_uid, nobody->pw_gid),
              0);
    foreign.removeIfStale();
    EXPECT_TRUE(exists(foreign));
}
