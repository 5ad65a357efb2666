#include "wordimport/OffThreadCall.h"

#include <QEventLoop>
#include <QTimer>
#include <utility>

namespace quorvane {

OffThreadCall::~OffThreadCall()
{
    wait();
}

void OffThreadCall::run(const std::function<void()>& call)
{
    wait();
    m_done = false;
    m_error = nullptr;
    QEventLoop loop;
    m_thread = std::thread([this, call, &loop] {
        try {
            call();
        } catch (...) {
            m_error = std::current_exception();
        }
        m_done = true;
        // Wakes the waiting loop; a loop that is gone no longer takes the posted call.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // A handler run meanwhile may already have waited for the call (see wait()).
    while (!m_done)
        loop.exec();
    wait();
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
}

void OffThreadCall::finish() noexcept
{
    // The call wakes only the loop of run(), which waits further out: this one looks now and then.
    while (m_thread.joinable() && !m_done) {
        QEventLoop loop;
        QTimer::singleShot(std::chrono::milliseconds(20), &loop, &QEventLoop::quit);
        loop.exec();
    }
    wait();
}

void OffThreadCall::wait() noexcept
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace quorvane
