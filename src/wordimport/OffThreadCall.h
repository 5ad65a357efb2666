#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace quorvane {

// Runs an office call that takes long and cannot be split (starting the office, showing a large
// finished document, letting go of the office) on a thread of its own, while the window's events
// keep running on the calling thread: the window repaints and answers clicks (the busy commands
// still refuse) instead of looking hung. Only one call at a time.
class OffThreadCall
{
public:
    OffThreadCall() = default;
    OffThreadCall(const OffThreadCall&) = delete;
    OffThreadCall& operator=(const OffThreadCall&) = delete;
    ~OffThreadCall();

    // Runs `call` and returns once it has ended, letting events run meanwhile; what it throws is
    // thrown here.
    void run(const std::function<void()>& call);
    // Waits for a call under way to end (for an event handler that must not meet the call's
    // objects half-way, such as the window closing). Never throws.
    void wait() noexcept;
    // Waits for a call under way to end while the events keep running (for a handler that must
    // not meet the call's objects half-way but must not freeze the program either). The call's
    // result stays for run(). Never throws.
    void finish() noexcept;
    bool running() const { return m_thread.joinable(); }

private:
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    std::exception_ptr m_error;
};

} // namespace quorvane
