#pragma once

#include <QElapsedTimer>
#include <chrono>

namespace quorvane {

// Lets pending window events run at the yield points of a long scan, so that the window repaints
// and its buttons can be clicked while the scan goes on.
//
// Letting events run costs about a microsecond even when none are pending, and a scan of a large
// tree passes hundreds of thousands of yield points. So the first yield point of a scan always lets
// events run, and later ones do when the interval has passed since events last ran: the window
// still answers many times a second, and a large scan is not slowed down by the yielding itself.
class YieldPoint
{
public:
    // The interval every scan uses; zero lets events run at every yield point.
    static std::chrono::nanoseconds interval();
    static void setInterval(std::chrono::nanoseconds interval);

    void operator()();

private:
    QElapsedTimer m_sinceEvents;
};

} // namespace quorvane
