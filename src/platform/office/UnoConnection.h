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

    // Connects to "pipe,name=<pipeName>", trying again every 20 ms until `deadline` while
    // nobody accepts yet. Throws Failure when the deadline passes or `keepTrying` says no.
    static std::unique_ptr<UnoConnection> connect(const QString& pipeName,
                                                  std::chrono::steady_clock::time_point deadline,
                                                  const KeepTrying& keepTrying);

    UnoConnection(const UnoConnection&) = delete;
    UnoConnection& operator=(const UnoConnection&) = delete;
    ~UnoConnection();

    // The office's component context and service manager.
    const css::uno::Reference<css::uno::XComponentContext>& context() const { return m_context; }
    css::uno::Reference<css::lang::XMultiComponentFactory> serviceManager() const;

    // Ends the bridge. Never throws.
    void dispose() noexcept;

    // The accept argument an office needs for this kind of connection on `pipeName`.
    static QString acceptString(const QString& pipeName);
    // Removes the socket file of the pipe when nobody listens on it any more (an office that was
    // killed leaves it behind). Never throws.
    static void removeStalePipe(const QString& pipeName) noexcept;

private:
    UnoConnection() = default;

    css::uno::Reference<css::bridge::XBridge> m_bridge;
    css::uno::Reference<css::uno::XComponentContext> m_context;
};

} // namespace quorvane
