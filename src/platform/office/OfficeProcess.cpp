#include "platform/office/OfficeProcess.h"

#include "platform/Failure.h"

#include <QStandardPaths>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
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
    // The writing end of the pipe the office's guard waits on; -1 without a guard.
    int guard = -1;

    // Lets the guard go without ending the office's group (the group has ended). Takes the mutex.
    void releaseGuard() noexcept
    {
        std::lock_guard lock(mutex);
        if (guard < 0)
            return;
        const char released = 1;
        while (::write(guard, &released, 1) < 0 && errno == EINTR) {
        }
        ::close(guard);
        guard = -1;
    }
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

// True once no process of the group is left.
bool groupEnded(pid_t group)
{
    return ::kill(-group, 0) != 0 && errno == ESRCH;
}

// Waits for a child of the program and reaps it.
int reap(pid_t pid)
{
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(pid, &status, 0);
    } while (result < 0 && errno == EINTR);
    return result == pid ? status : 0;
}

// Starts the process that kills `group` when the program ends without letting it go first: it reads
// from a pipe whose writing end only the program holds (not inherited by what it starts), so it
// reads the end of the pipe exactly when the program has ended, however it ended, and a byte when
// the program lets it go. In a session of its own, so that a terminal's signals do not end it with
// the program's. Gives the writing end.
int startGuard(pid_t group)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw Failure::fromErrno(errno);
    const pid_t guard = ::fork();
    if (guard < 0) {
        const int error = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        throw Failure::fromErrno(error);
    }
    if (guard == 0) {
        // The child of a program with threads: system calls only.
        ::setsid();
        struct sigaction standard = {};
        standard.sa_handler = SIG_DFL;
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
            ::sigaction(signal, &standard, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
        if (::dup2(ends[0], STDIN_FILENO) < 0)
            ::_exit(1);
        ::close_range(STDIN_FILENO + 1, ~0U, 0); // the writing end too
        char byte = 0;
        ssize_t got;
        do {
            got = ::read(STDIN_FILENO, &byte, 1);
        } while (got < 0 && errno == EINTR);
        if (got == 0)
            ::kill(-group, SIGKILL);
        ::_exit(0);
    }
    ::close(ends[0]);
    std::thread([guard] { reap(guard); }).detach();
    return ends[1];
}

} // namespace

std::shared_ptr<OfficeProcess> OfficeProcess::start(const QString& program, const QStringList& arguments,
                                                    const QString& logFile, Lifetime lifetime)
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
    if (lifetime == Lifetime::EndsWithProgram) {
        try {
            state->guard = startGuard(pid);
        } catch (const Failure&) {
            ::kill(-pid, SIGKILL);
            reap(pid);
            throw;
        }
    }
    std::thread([pid, state] {
        const int status = reap(pid);
        // The rest of the group normally ends before its first process; while any of it runs on,
        // the guard stays.
        if (groupEnded(pid))
            state->releaseGuard();
        std::lock_guard lock(state->mutex);
        state->exited = true;
        state->status = status;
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
    for (int i = 0; i < 250 && !groupEnded(m_pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (groupEnded(m_pid))
        m_state->releaseGuard();
}

QString findExecutable(const QString& program)
{
    if (program.contains(u'/'))
        return ::access(program.toLocal8Bit().constData(), X_OK) == 0 ? program : QString();
    return QStandardPaths::findExecutable(program);
}

} // namespace quorvane
