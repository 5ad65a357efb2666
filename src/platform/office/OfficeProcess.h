#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <sys/types.h>

namespace quorvane {

// An office process the program started: in a session and process group of its own (so that a
// terminal's signals never reach it and the program can end exactly what it started), reading nothing
// (stdin is /dev/null) and writing into a log file (an inherited pipe would keep whoever reads
// the program's output waiting for as long as the office runs). A background thread reaps it
// when it ends, whether or not the program still holds this object.
class OfficeProcess
{
public:
    enum class Lifetime {
        // Runs on when the program ends.
        OwnLife,
        // Its whole process group is killed by the system's hand when the program ends without having
        // ended it (killed outright, crashed): a watching process waits on a pipe that only the
        // program holds open, and the system closes it however the program ends.
        EndsWithProgram,
    };

    // Starts `program` with `arguments`; its output replaces the contents of `logFile`. Throws
    // Failure when the program cannot be started.
    static std::shared_ptr<OfficeProcess> start(const QString& program, const QStringList& arguments,
                                                const QString& logFile,
                                                Lifetime lifetime = Lifetime::OwnLife);

    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;
    // Leaves the process running: only killGroup() ends it.
    ~OfficeProcess();

    // The started process's id, which is also its process group's id.
    pid_t pid() const { return m_pid; }
    bool hasExited() const;
    // The wait status (as waitpid gives it) once the process has ended.
    std::optional<int> waitStatus() const;
    // True when the process ended within `timeout`.
    bool waitForExit(std::chrono::milliseconds timeout) const;
    // Sends SIGKILL to the process group and waits (a few seconds at most) until the process has
    // been reaped and the rest of its group has gone.
    void killGroup();

    struct State;

private:
    OfficeProcess(pid_t pid, std::shared_ptr<State> state) : m_pid(pid), m_state(std::move(state)) {}

    pid_t m_pid;
    std::shared_ptr<State> m_state;
};

// The full path of an executable: `program` itself when it holds a slash, otherwise looked up on
// PATH. Empty when none is found.
QString findExecutable(const QString& program);

} // namespace quorvane
