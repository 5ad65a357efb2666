#pragma once

#include "platform/office/UnoRuntime.h"

#include <QString>
#include <chrono>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <functional>
#include <memory>

namespace quorvane {

// A connection to an office that accepts on a named pipe: a UNO bridge the program holds and can
// dispose, which makes every call in progress or to come fail instead of waiting.
class UnoConnection
{
public:
    // What the connection loop asks between attempts: return false to give up at once (for
    // example when the office process has failed). May throw Failure.
    using KeepTrying = std::function<bool()>;

    // The first calls on a new connection, which only read (what office answered, its desktop).
    using FirstCalls = std::function<void(const UnoConnection&)>;

    // Connects to "pipe,name=<pipeName>", trying again every 20 ms until `deadline` while
    // nobody accepts yet, and makes `firstCalls` on the connection. A connection the office drops
    // before it has answered them is made again, up to three times in all, while the office still
    // accepts on the pipe. Throws Failure when the deadline passes or `keepTrying` says no, and
    // what `firstCalls` throws on the last try.
    static std::unique_ptr<UnoConnection> connect(const QString& pipeName,
                                                  std::chrono::steady_clock::time_point deadline,
                                                  const KeepTrying& keepTrying,
                                                  const FirstCalls& firstCalls = {});

    UnoConnection(const UnoConnection&) = delete;
    UnoConnection& operator=(const UnoConnection&) = delete;
    ~UnoConnection();

    // The office's component context and service manager.
    const css::uno::Reference<css::uno::XComponentContext>& context() const { return m_context; }
    css::uno::Reference<css::lang::XMultiComponentFactory> serviceManager() const;

    // Waits until the office has handled the releases of every object the program let go of so
    // far (they run apart from the program's calls, and each may wait for the office's main
    // thread). True when the office answered. Never throws.
    bool awaitReleases() noexcept;
    // Ends the connection so that the office is never left waiting on it. Everything the program
    // held of the office must have been let go of before: the office first finishes the releases
    // (awaitReleases), then the bridge is disposed, and then this waits (at
    // most `timeout`) until the office has closed its end as well. Only after that may the office be
    // asked to stop accepting on the pipe: it waits for the connections it drops, and one that still
    // had work for it would keep it waiting for good. Never throws.
    struct Closing
    {
        bool answered = false; // the office answered after handling the releases (it is alive)
        bool dropped = true;   // the office closed its end before the timeout
    };
    Closing close(std::chrono::milliseconds timeout) noexcept;
    // Ends the bridge at once, whatever the office still has to do (for an office that is gone).
    // Never throws.
    void dispose() noexcept;

    const QString& pipeName() const { return m_pipeName; }

    // The accept argument an office needs for this kind of connection on `pipeName`.
    static QString acceptString(const QString& pipeName);

private:
    UnoConnection() = default;

    QString m_pipeName;
    css::uno::Reference<css::bridge::XBridge> m_bridge;
    css::uno::Reference<css::uno::XComponentContext> m_context;
};

} // namespace quorvane
