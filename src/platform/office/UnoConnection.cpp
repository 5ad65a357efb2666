#include "platform/office/UnoConnection.h"

#include "platform/LogFile.h"
#include "platform/office/OfficePipe.h"

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <rtl/byteseq.hxx>
#include <thread>
#include <uno/threadpool.h>

namespace quorvane {

using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;

QString UnoConnection::acceptString(const QString& pipeName)
{
    return QStringLiteral("pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipeName);
}

namespace {

// How often a connection the office dropped before it answered its first calls is made again.
constexpr int kConnectAttempts = 3;

// Waits until the office accepts a connection on the pipe.
Reference<css::connection::XConnection>
acceptedConnection(const Reference<css::uno::XComponentContext>& local, const OfficePipe& pipe,
                   std::chrono::steady_clock::time_point deadline,
                   const UnoConnection::KeepTrying& keepTrying)
{
    const Reference<css::connection::XConnector> connector = css::connection::Connector::create(local);
    const rtl::OUString description = uno::toOUString(QStringLiteral("pipe,name=%1").arg(pipe.name()));
    for (;;) {
        try {
            // Only a pipe that nobody else can use is connected to.
            if (pipe.secure())
                return connector->connect(description);
        } catch (const css::connection::NoConnectException&) {
            // Nobody accepts on the pipe yet.
        }
        if (!keepTrying())
            throw Failure(QStringLiteral("The office stopped before it accepted a connection."));
        if (std::chrono::steady_clock::now() >= deadline)
            throw Failure(QStringLiteral("LibreOffice did not answer in time. It may still be busy, for "
                                         "instance laying out a large document; try again once it is idle."));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

std::unique_ptr<UnoConnection> UnoConnection::connect(const QString& pipeName,
                                                      std::chrono::steady_clock::time_point deadline,
                                                      const KeepTrying& keepTrying,
                                                      const FirstCalls& firstCalls)
{
    const Reference<css::uno::XComponentContext> local = uno::localContext();
    return uno::guarded([&] {
        const OfficePipe pipe(pipeName);
        const Reference<css::bridge::XBridgeFactory2> factory = css::bridge::BridgeFactory::create(local);
        std::unique_ptr<UnoConnection> result(new UnoConnection);
        result->m_pipeName = pipeName;
        for (int attempt = 1;; ++attempt) {
            result->m_bridge = factory->createBridge(
                rtl::OUString(), "urp", acceptedConnection(local, pipe, deadline, keepTrying), nullptr);
            try {
                result->m_context.set(result->m_bridge->getInstance("StarOffice.ComponentContext"),
                                      UNO_QUERY_THROW);
                if (firstCalls)
                    firstCalls(*result);
                return result;
            } catch (const css::lang::DisposedException&) {
                // An office that is busy (taking over a start, or with a second office starting
                // beside it) now and then drops a connection it has just accepted before it has
                // answered the first calls on it, and goes on accepting on the pipe: those calls
                // only read, so a new connection is made. An office that stopped accepting has
                // gone away.
                result->dispose();
                if (attempt == kConnectAttempts || !pipe.isListening() ||
                    std::chrono::steady_clock::now() >= deadline)
                    throw;
                logfile::append(
                    QStringLiteral(
                        "The office dropped a new connection on %1 before it answered the first calls; "
                        "connecting again (attempt %2 of %3).")
                        .arg(pipeName)
                        .arg(attempt + 1)
                        .arg(kConnectAttempts));
            }
        }
    });
}

UnoConnection::~UnoConnection()
{
    dispose();
}

Reference<css::lang::XMultiComponentFactory> UnoConnection::serviceManager() const
{
    return uno::guarded([&] {
        Reference<css::lang::XMultiComponentFactory> manager = m_context->getServiceManager();
        if (!manager.is())
            throw Failure(QStringLiteral("The office has no service manager."));
        return manager;
    });
}

bool UnoConnection::awaitReleases() noexcept
{
    bool answered = false;
    if (!m_context.is())
        return answered;
    // The bridge sends every release under a thread id of its own ("releasehack"), and the office
    // handles them apart from the calls that follow. A call made under that same id is taken up
    // only once the office has handled every release queued before it. Made from a thread of its
    // own, so that the id of no thread of the program changes.
    std::thread([&] {
        static const char releaseThread[] = "releasehack";
        const rtl::ByteSequence id(reinterpret_cast<const sal_Int8*>(releaseThread),
                                   sizeof releaseThread - 1);
        const bool bound = uno_bindIdToCurrentThread(id.getHandle());
        try {
            m_context->getServiceManager();
            answered = true;
        } catch (...) {
            // The office is gone: nothing is left for it to do.
        }
        if (bound)
            uno_releaseIdFromCurrentThread();
    }).join();
    return answered;
}

UnoConnection::Closing UnoConnection::close(std::chrono::milliseconds timeout) noexcept
{
    Closing result;
    if (!m_bridge.is())
        return result;
    result.answered = awaitReleases();
    dispose();
    try {
        result.dropped = OfficePipe(m_pipeName).waitUntilNoConnections(timeout);
    } catch (...) {
        result.dropped = false;
    }
    return result;
}

void UnoConnection::dispose() noexcept
{
    try {
        m_context.clear();
        Reference<css::lang::XComponent> bridge(m_bridge, css::uno::UNO_QUERY);
        m_bridge.clear();
        if (bridge.is())
            bridge->dispose();
    } catch (...) {
        // The bridge is gone either way.
    }
}

} // namespace quorvane
