#include "platform/ReadAhead.h"

#include <QAbstractEventDispatcher>
#include <algorithm>
#include <chrono>
#include <system_error>

namespace quorvane::fs {

namespace {

// How long a thread keeps looking before it sleeps until it is woken: the second thread waits so for
// the next job, the caller for a job under way. A scan hands over a job every few tens of
// microseconds, about what reading a small folder takes; a thread that sleeps in between takes
// longer than that to be woken.
constexpr std::chrono::microseconds kSpinning{100};

inline void pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Waits until `changed` is true: looking again and again for a while, then sleeping on `value` until
// it is notified, for as long as it holds `seen`.
template <typename T, typename Changed> void waitFor(const std::atomic<T>& value, T seen, Changed changed)
{
    const auto until = std::chrono::steady_clock::now() + kSpinning;
    do {
        for (int spins = 0; spins < 32; ++spins) {
            if (changed())
                return;
            pause();
        }
    } while (std::chrono::steady_clock::now() < until);
    while (!changed()) {
        value.wait(seen, std::memory_order_acquire);
        seen = value.load(std::memory_order_acquire);
    }
}

} // namespace

ReadAheadWindow::ReadAheadWindow()
{
    // Window events run in the thread that owns the window, through its event dispatcher; one of
    // these signals comes before each round of them.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        m_unavailable = true;
        return;
    }
    m_awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] { ++m_rounds; });
    m_aboutToBlock =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { ++m_rounds; });
}

ReadAheadWindow::~ReadAheadWindow()
{
    stop();
}

bool ReadAheadWindow::add(const QString& key, std::function<void(std::size_t)> job)
{
    if (m_unavailable || isFull())
        return false;
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            m_unavailable = true; // the system refuses another thread: the caller reads for itself
            return false;
        }
    }
    const std::size_t tail = m_tail.load(std::memory_order_relaxed);
    Slot& slot = at(tail);
    slot.job = std::move(job);
    slot.key = key;
    slot.addedAt = m_rounds;
    slot.state.store(Pending, std::memory_order_release);
    m_tail.store(tail + 1, std::memory_order_release);
    m_posted.fetch_add(1, std::memory_order_release);
    m_posted.notify_all();
    return true;
}

bool ReadAheadWindow::contains(const QString& key) const
{
    const std::size_t tail = m_tail.load(std::memory_order_relaxed);
    for (std::size_t position = m_head; position != tail; ++position)
        if (at(position).key == key)
            return true;
    return false;
}

int ReadAheadWindow::finish(const QString& key)
{
    const std::size_t tail = m_tail.load(std::memory_order_relaxed);
    // Jobs added before the last round of window events are not handed over.
    while (m_head != tail && at(m_head).addedAt != m_rounds)
        dropFront();
    std::size_t position = m_head;
    while (position != tail && at(position).key != key)
        ++position;
    // The jobs before it are not asked for any more; when it is not there, none is.
    while (m_head != position)
        dropFront();
    if (position == tail)
        return -1;
    Slot& front = at(m_head);
    if (!runHere(m_head)) {
        // Under way in the other thread: meanwhile, the jobs behind it from the back of the window.
        for (std::size_t back = tail;
             back != m_head + 1 && front.state.load(std::memory_order_acquire) == Running;)
            runHere(--back);
        waitUntilDone(front);
    }
    return int(m_head % kSize);
}

void ReadAheadWindow::release(int slot)
{
    Slot& front = m_slots[std::size_t(slot)];
    front.job = nullptr;
    front.key.clear();
    front.state.store(Empty, std::memory_order_relaxed);
    ++m_head;
}

bool ReadAheadWindow::runHere(std::size_t position)
{
    Slot& slot = at(position);
    int state = Pending;
    if (!slot.state.compare_exchange_strong(state, Running, std::memory_order_acq_rel))
        return state == Done;
    slot.job(position % kSize);
    slot.state.store(Done, std::memory_order_release);
    return true;
}

void ReadAheadWindow::waitUntilDone(Slot& slot)
{
    waitFor<int>(slot.state, Running, [&] { return slot.state.load(std::memory_order_acquire) == Done; });
}

void ReadAheadWindow::dropFront()
{
    Slot& front = at(m_head);
    int state = Pending;
    if (!front.state.compare_exchange_strong(state, Empty, std::memory_order_acq_rel) && state == Running)
        waitUntilDone(front);
    release(int(m_head % kSize));
}

void ReadAheadWindow::stop()
{
    QObject::disconnect(m_awake);
    QObject::disconnect(m_aboutToBlock);
    if (!m_thread.joinable())
        return;
    while (m_head != m_tail.load(std::memory_order_relaxed))
        dropFront();
    m_stopping.store(true, std::memory_order_release);
    m_posted.fetch_add(1, std::memory_order_release);
    m_posted.notify_all();
    m_thread.join();
}

void ReadAheadWindow::run()
{
    for (;;) {
        const unsigned posted = m_posted.load(std::memory_order_acquire);
        if (m_stopping.load(std::memory_order_acquire))
            return;
        // The first job of the window that no thread has begun.
        bool ran = false;
        const std::size_t tail = m_tail.load(std::memory_order_acquire);
        for (std::size_t position = tail - std::min(tail, kSize); position != tail && !ran; ++position) {
            Slot& slot = at(position);
            int state = Pending;
            if (slot.state.compare_exchange_strong(state, Running, std::memory_order_acq_rel)) {
                slot.job(position % kSize);
                slot.state.store(Done, std::memory_order_release);
                slot.state.notify_all();
                ran = true;
            }
        }
        if (!ran)
            waitFor(m_posted, posted, [&] { return m_posted.load(std::memory_order_acquire) != posted; });
    }
}

} // namespace quorvane::fs
