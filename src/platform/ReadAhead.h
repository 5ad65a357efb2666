#pragma once

#include <QMetaObject>
#include <QString>
#include <array>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

namespace quorvane::fs {

// The window of readings under ReadAhead, and the second thread that works through it; see there.
class ReadAheadWindow
{
public:
    static constexpr std::size_t kSize = 6;

    ReadAheadWindow();
    ~ReadAheadWindow();
    ReadAheadWindow(const ReadAheadWindow&) = delete;
    ReadAheadWindow& operator=(const ReadAheadWindow&) = delete;

    // Puts `job` at the end of the window under `key`; false when the window is full or no second
    // thread can run here. The job is given the slot it went to.
    bool add(const QString& key, std::function<void(std::size_t slot)> job);
    // True when a job under `key` is in the window.
    bool contains(const QString& key) const;
    bool isFull() const { return m_tail - m_head == kSize; }
    // The slot of the job under `key`, once the job has run (on either thread), with the jobs before
    // it dropped; -1 when there is none (the window is then emptied), or window events ran since it
    // was added (the window is then emptied of every job added before them). The slot stays the
    // caller's until release().
    int finish(const QString& key);
    void release(int slot);
    // Waits for the job under way, if any, and ends the thread.
    void stop();

private:
    enum State : int { Empty, Pending, Running, Done };
    struct Slot
    {
        std::atomic<int> state{Empty};
        std::function<void(std::size_t)> job;
        QString key;
        quint64 addedAt = 0; // rounds of window events before it was added
    };

    Slot& at(std::size_t position) { return m_slots[position % kSize]; }
    const Slot& at(std::size_t position) const { return m_slots[position % kSize]; }
    // Runs the job at that position in this thread, when no thread has begun it; false otherwise.
    bool runHere(std::size_t position);
    void waitUntilDone(Slot& slot);
    // Drops the job at the front of the window (waiting for it, when it is under way).
    void dropFront();
    void run();

    std::array<Slot, kSize> m_slots;
    // The window is [m_head, m_tail), counted in jobs added; only the caller's thread moves them.
    std::size_t m_head = 0;
    std::atomic<std::size_t> m_tail{0};
    std::atomic<unsigned> m_posted{0}; // changes whenever the second thread has something to look at
    std::atomic<bool> m_stopping{false};
    quint64 m_rounds = 0; // times window events were let run on the caller's thread
    bool m_unavailable = false;
    std::thread m_thread;
    QMetaObject::Connection m_awake;
    QMetaObject::Connection m_aboutToBlock;
};

// Makes readings of the file system ahead of the moment the caller needs them, on a second thread,
// while the caller works: the caller adds the readings it will ask for next, in order, to a small
// window, and takes them one by one in that order. The second thread works through the window from
// the front; a caller that would have to wait for it makes a reading from the back of the window
// itself meanwhile. Readings only read: one that is dropped changes nothing.
//
// A reading is handed over only when no window events were let run on the caller's thread since it
// was added: whatever the window does while the caller lets events run is seen by every reading
// handed over after that, exactly as when the caller reads for itself. The caller reads for itself
// whenever take() gives nothing: no reading was added under the key, window events ran since, the
// thread that owns the window has no event dispatcher, or no second thread can be started.
template <typename Result> class ReadAhead
{
public:
    ~ReadAhead() { m_window.stop(); }

    // Adds `reading` under `key` at the end of the window; false when the window is full or no second
    // thread can run.
    bool add(const QString& key, std::function<Result()> reading)
    {
        return m_window.add(key, [this, reading = std::move(reading)](std::size_t slot) {
            m_results[slot].reset();
            m_failures[slot] = nullptr;
            try {
                m_results[slot].emplace(reading());
            } catch (...) {
                m_failures[slot] = std::current_exception();
            }
        });
    }

    bool contains(const QString& key) const { return m_window.contains(key); }
    bool isFull() const { return m_window.isFull(); }

    // What the reading added under `key` gave (made by whichever thread got to it first), or nothing
    // (see above). The readings added before it are dropped, and every reading when there is none
    // under the key: the caller asks for them in the order it added them. A failure of the reading is thrown
    // here, as the reading would have thrown it in the caller's own thread.
    std::optional<Result> take(const QString& key)
    {
        const int slot = m_window.finish(key);
        if (slot < 0)
            return std::nullopt;
        std::optional<Result> result = std::exchange(m_results[std::size_t(slot)], std::nullopt);
        const std::exception_ptr failure = std::exchange(m_failures[std::size_t(slot)], nullptr);
        m_window.release(slot);
        if (failure)
            std::rethrow_exception(failure);
        return result;
    }

private:
    std::array<std::optional<Result>, ReadAheadWindow::kSize> m_results;
    std::array<std::exception_ptr, ReadAheadWindow::kSize> m_failures;
    ReadAheadWindow m_window;
};

} // namespace quorvane::fs
