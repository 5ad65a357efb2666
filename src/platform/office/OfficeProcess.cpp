#include "platform/office/OfficeProcess.h"

#include "platform/Failure.h"

#include <QStandardPaths>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quorvane {

struct OfficeProcess::State
{
    mutable std::mutex mutex;
    mutable std::condition_variable ended;
    bool exited = false;
    int status = 0;
};

namespace {

// Closes a descriptor when it goes out of scope.
struct FileDescriptor
{
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Frees the spawn attributes and file actions.
struct SpawnSetup
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

void check(int error)
{
    if (error != 0)
        throw Failure::fromErrno(error);
}

} // namespace

std::shared_ptr<OfficeProcess> OfficeProcess::start(const QString& program, const QStringList& arguments,
                                                    const QString& logFile)
{
    const QByteArray programPath = program.toLocal8Bit();
    std::vector<QByteArray> argumentBytes;
    argumentBytes.push_back(programPath);
    for (const QString& argument : arguments)
        argumentBytes.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    FileDescriptor log;
    log.fd = ::open(logFile.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (log.fd < 0)
        throw Failure::fromErrno(errno);

    SpawnSetup setup;
    check(posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0));
    check(posix_spawn_file_actions_adddup2(&setup.actions, log.fd, STDOUT_FILENO));
    check(posix_spawn_file_actions_adddup2(&setup.actions, log.fd, STDERR_FILENO));
    // Nothing else the program holds open reaches the office.
    check(posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1));
    // A session of its own (and so a process group of its own, and no controlling terminal); the
    // default signal handling and mask, whatever this program set up.
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    check(posix_spawnattr_setsigdefault(&setup.attributes, &all));
    check(posix_spawnattr_setsigmask(&setup.attributes, &none));
    check(posix_spawnattr_setflags(&setup.attributes,
                                   POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));

    pid_t pid = 0;
    check(
        posix_spawn(&pid, programPath.constData(), &setup.actions, &setup.attributes, argv.data(), environ));

    auto state = std::make_shared<State>();
    std::thread([pid, state] {
        int status = 0;
        pid_t result;
        do {
            result = ::waitpid(pid, &status, 0);
        } while (result < 0 && errno == EINTR);
        std::lock_guard lock(state->mutex);
        state->exited = true;
        state->status = result == pid ? status : 0;
        state->ended.notify_all();
    }).detach();
    return std::shared_ptr<OfficeProcess>(new OfficeProcess(pid, std::move(state)));
}

OfficeProcess::~OfficeProcess() = default;

bool OfficeProcess::hasExited() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->exited;
}

std::optional<int> OfficeProcess::waitStatus() const
{
    std::lock_guard lock(m_state->mutex);
    if (!m_state->exited)
        return std::nullopt;
    return m_state->status;
}

bool OfficeProcess::waitForExit(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_state->mutex);
    return m_state->ended.wait_for(lock, timeout, [this] { return m_state->exited; });
}

void OfficeProcess::killGroup()
{
    // The group outlives its first process when the office's own process (a child) still runs,
    // and its id cannot be reused while any member lives.
    ::kill(-m_pid, SIGKILL);
    waitForExit(std::chrono::seconds(10));
    // The other members end (and are reaped by their new parent) a moment later.
    for (int i = 0; i < 250 && ::kill(-m_pid, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

QString findExecutable(const QString& program)
{
    if (program.contains(u'/'))
        return ::access(program.toLocal8Bit().constData(), X_OK) == 0 ? program : QString();
    return QStandardPaths::findExecutable(program);
}

} // namespace quorvane
