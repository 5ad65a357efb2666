#include "platform/office/UnoConnection.h"

#include <cerrno>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace quorvane {

using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;

QString UnoConnection::acceptString(const QString& pipeName)
{
    return QStringLiteral("pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipeName);
}

std::unique_ptr<UnoConnection> UnoConnection::connect(const QString& pipeName,
                                                      std::chrono::steady_clock::time_point deadline,
                                                      const KeepTrying& keepTrying)
{
    const Reference<css::uno::XComponentContext> local = uno::localContext();
    return uno::guarded([&] {
        const Reference<css::connection::XConnector> connector = css::connection::Connector::create(local);
        const rtl::OUString description = uno::toOUString(QStringLiteral("pipe,name=%1").arg(pipeName));
        Reference<css::connection::XConnection> connection;
        for (;;) {
            try {
                connection = connector->connect(description);
                break;
            } catch (const css::connection::NoConnectException&) {
                // Nobody accepts on the pipe yet.
            }
            if (!keepTrying())
                throw Failure(QStringLiteral("The office stopped before it accepted a connection."));
            if (std::chrono::steady_clock::now() >= deadline)
                throw Failure(QStringLiteral("The office did not accept a connection in time."));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }

        std::unique_ptr<UnoConnection> result(new UnoConnection);
        const Reference<css::bridge::XBridgeFactory2> factory = css::bridge::BridgeFactory::create(local);
        result->m_bridge = factory->createBridge(rtl::OUString(), "urp", connection, nullptr);
        result->m_context.set(result->m_bridge->getInstance("StarOffice.ComponentContext"), UNO_QUERY_THROW);
        return result;
    });
}

void UnoConnection::removeStalePipe(const QString& pipeName) noexcept
{
    // Where the office's runtime puts the socket of a named pipe.
    const QByteArray path = QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(pipeName).toLocal8Bit();
    struct stat info;
    sockaddr_un address{};
    if (::lstat(path.constData(), &info) != 0 || !S_ISSOCK(info.st_mode) ||
        size_t(path.size()) >= sizeof(address.sun_path))
        return;
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const bool refused =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 &&
        errno == ECONNREFUSED;
    ::close(probe);
    if (refused)
        ::unlink(path.constData());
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
