#include "platform/office/UnoRuntime.h"

#include "platform/WordProcessor.h"

#include <com/sun/star/lang/DisposedException.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/exc_hlp.hxx>
#include <csignal>
#include <mutex>
#include <rtl/bootstrap.hxx>

// The type descriptions the generated UNO headers create are allocated once per type and never
// freed, on purpose (the generated code says "leaked"). The leak checker of sanitized builds is
// told so here, next to the only code that uses those headers at run time.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:cppu_detail_getUnoType\n";
}
#endif

namespace quorvane::uno {

namespace {

#ifndef QUORVANE_LO_PROGRAM_DIR
#define QUORVANE_LO_PROGRAM_DIR "/usr/lib/libreoffice/program"
#endif

} // namespace

css::uno::Reference<css::uno::XComponentContext> localContext()
{
    // Kept for the life of the process: disposing the runtime while the office's objects may still
    // be referenced elsewhere is not safe, and the process's end frees it anyway.
    static std::mutex mutex;
    static css::uno::Reference<css::uno::XComponentContext>* context = nullptr;
    std::lock_guard lock(mutex);
    if (!context) {
        // A write to the pipe of an office that has just died would otherwise end this process
        // with SIGPIPE; ignored, it is a failed call like any other ("bridge disposed").
        std::signal(SIGPIPE, SIG_IGN);
        // Without this the runtime knows only the base types, and the first call to the office
        // crashes inside the bridge.
        rtl::Bootstrap::set("URE_BOOTSTRAP",
                            "vnd.sun.star.pathname:" QUORVANE_LO_PROGRAM_DIR "/fundamentalrc");
        css::uno::Reference<css::uno::XComponentContext> created =
            guarded([] { return cppu::defaultBootstrap_InitialComponentContext(); });
        context = new css::uno::Reference<css::uno::XComponentContext>(created);
    }
    return *context;
}

Failure failureFromCaughtException()
{
    const css::uno::Any caught = cppu::getCaughtException();
    const QString type = toQString(caught.getValueTypeName());
    QString message;
    if (auto* exception = static_cast<const css::uno::Exception*>(caught.getValue()))
        message = toQString(exception->Message).trimmed();
    const QString cause = message.isEmpty() ? type : type + QStringLiteral(": ") + message;
    // The bridge to an office that went away fails every call with a DisposedException ("Binary URP
    // bridge disposed during call", "... already disposed").
    if (caught.isExtractableTo(cppu::UnoType<css::lang::DisposedException>::get()) ||
        message.contains(QLatin1String("URP bridge")))
        return officeClosedFailure(cause);
    return officeRefusedFailure(cause);
}

} // namespace quorvane::uno
