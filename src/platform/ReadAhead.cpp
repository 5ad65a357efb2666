#include "platform/ReadAhead.h"

#include <QAbstractEventDispatcher>
#include <chrono>
#include <system_error>

namespace quorvane::fs {

namespace {

// How long a thread keeps looking at the slot before it sleeps until the slot changes: the second
// thread waits so for the next reading, the caller for a reading under way. A scan hands over a
// reading every few tens of microseconds, about what reading a small folder takes; a thread that
// sleeps in between takes longer than that to be woken.
constexpr std::chrono::microseconds kSpinning{100};

inline void pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace

ReadAheadThread::ReadAheadThread()
{
    // Window events run in the thread that owns the window, through its event dispatcher; both of
    // these signals come before or after each round of them.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        m_unavailable = true;
        return;
    }
    m_awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] { ++m_rounds; });
    m_aboutToBlock =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { ++m_rounds; });
}

ReadAheadThread::~ReadAheadThread()
{
    stop();
}

bool ReadAheadThread::start(const QString& key, std::function<void()> job)
{
    if (m_unavailable)
        return false;
    int state = m_state.load(std::memory_order_acquire);
    // A job the second thread has not begun yet is dropped for this one.
    if (state == Queued && m_state.compare_exchange_strong(state, Idle, std::memory_order_acq_rel))
        state = Idle;
    if (state != Idle && state != Done)
        return false;
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            m_unavailable = true; // the system refuses another thread: the caller reads for itself
            return false;
        }
    }
    m_job = std::move(job);
    m_key = key;
    m_startedAt = m_rounds;
    m_state.store(Queued, std::memory_order_release);
    m_state.notify_all();
    return true;
}

bool ReadAheadThread::finish(const QString& key)
{
    int state = m_state.load(std::memory_order_acquire);
    if (state == Idle || state == Stopped || m_key != key || m_startedAt != m_rounds)
        return false;
    // Not begun yet: the caller is quicker reading for itself than waiting for the thread to wake.
    if (state == Queued && m_state.compare_exchange_strong(state, Idle, std::memory_order_acq_rel))
        return false;
    waitWhile(Running);
    m_state.store(Idle, std::memory_order_relaxed);
    return true;
}

bool ReadAheadThread::holds(const QString& key) const
{
    const int state = m_state.load(std::memory_order_acquire);
    return state != Idle && state != Stopped && m_key == key && m_startedAt == m_rounds;
}

void ReadAheadThread::stop()
{
    QObject::disconnect(m_awake);
    QObject::disconnect(m_aboutToBlock);
    if (!m_thread.joinable())
        return;
    for (;;) {
        int state = m_state.load(std::memory_order_acquire);
        if (state == Running) {
            waitWhile(Running);
            continue;
        }
        if (m_state.compare_exchange_strong(state, Stopped, std::memory_order_acq_rel))
            break;
    }
    m_state.notify_all();
    m_thread.join();
}

void ReadAheadThread::waitWhile(State state)
{
    const auto until = std::chrono::steady_clock::now() + kSpinning;
    do {
        for (int spins = 0; spins < 32; ++spins) {
            if (m_state.load(std::memory_order_acquire) != state)
                return;
            pause();
        }
    } while (std::chrono::steady_clock::now() < until);
    while (m_state.load(std::memory_order_acquire) == state)
        m_state.wait(state, std::memory_order_acquire);
}

void ReadAheadThread::run()
{
    for (;;) {
        int state = m_state.load(std::memory_order_acquire);
        if (state == Idle || state == Done) {
            waitWhile(State(state));
            continue;
        }
        if (state == Stopped)
            return;
        if (state != Queued || !m_state.compare_exchange_strong(state, Running, std::memory_order_acq_rel))
            continue;
        m_job();
        m_state.store(Done, std::memory_order_release);
        m_state.notify_all();
    }
}

} // namespace quorvane::fs
