/*
 * Rations QCoreApplication::processEvents: each instance times the gap since its own last call,
 * but the interval is one shared value.
 */
#include "commands/YieldPoint.h"

#include <QCoreApplication>

namespace quorvane {

namespace {
std::chrono::nanoseconds g_interval = std::chrono::milliseconds(5);
}

std::chrono::nanoseconds YieldPoint::interval()
{
    return g_interval;
}

void YieldPoint::setInterval(std::chrono::nanoseconds interval)
{
    g_interval = interval;
}

void YieldPoint::operator()()
{
    // A timer that was never started is invalid, so a new instance always lets events run on its
    // first call. With 5 ms, a call 2 ms later returns at once.
    if (m_sinceEvents.isValid() && std::chrono::nanoseconds(m_sinceEvents.nsecsElapsed()) < g_interval)
        return;
    QCoreApplication::processEvents();
    m_sinceEvents.start();
}

} // namespace quorvane
