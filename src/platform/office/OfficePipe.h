#pragma once

#include <QString>
#include <QStringList>
#include <chrono>

namespace quorvane {

// The socket file behind a named pipe an office accepts UNO connections on, as the office's runtime
// lays it out ("/tmp/OSL_PIPE_<uid>_<name>"), and what the program needs to know of it.
class OfficePipe
{
public:
    explicit OfficePipe(QString name);

    const QString& name() const { return m_name; }
    QString socketPath() const;

    // Makes sure nobody but this user can use the pipe before the program connects to it: the socket
    // must belong to this user, and access for others is taken away when the office left it open to
    // them. Returns false while the pipe does not exist yet (there is nothing to connect to). Throws
    // Failure when the socket belongs to somebody else or is no socket.
    bool secure() const;

    // How many connections made through the pipe the office still holds open (the office's ends of
    // them). Connections this program closed stay counted until the office has let go of them.
    int openConnections() const;
    // Waits until the office holds no connection made through the pipe; false when `timeout` passed
    // first.
    bool waitUntilNoConnections(std::chrono::milliseconds timeout) const;
    // True while an office listens on the pipe.
    bool isListening() const;

    // Removes the socket file when nobody listens on it any more (an office that ended without
    // closing its pipe leaves it behind). Never throws.
    void removeIfStale() const noexcept;
    // Removes every stale socket file of this user's pipes whose name begins with `prefix`. Never
    // throws.
    static void removeStale(const QString& prefix) noexcept;
    // The names of this user's pipes beginning with `prefix` that an office listens on.
    static QStringList listening(const QString& prefix);

private:
    // Removes the socket file when it is this user's, nobody listens on it (`listening` tells what
    // the socket table shows) and a connection attempt is refused.
    void removeIfRefused(bool listening) const;

    QString m_name;
};

} // namespace quorvane
