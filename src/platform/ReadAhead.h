#pragma once

#include <QMetaObject>
#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

namespace quorvane::fs {

// The thread and the one slot under ReadAhead; see there.
class ReadAheadThread
{
public:
    ReadAheadThread();
    ~ReadAheadThread();
    ReadAheadThread(const ReadAheadThread&) = delete;
    ReadAheadThread& operator=(const ReadAheadThread&) = delete;

    // Hands `job` to the second thread under `key`; false when the slot is taken by a job still under
    // way, or no second thread can run here.
    bool start(const QString& key, std::function<void()> job);
    // True when a job was started under `key`, the second thread has begun it, and no window events
    // ran since it was started: the job has then ended (this waits for it) and the slot is free
    // again. False otherwise; nothing is waited for then, and a job not begun is dropped.
    bool finish(const QString& key);
    // True when a job started under `key` is queued, under way or done, and no window events ran
    // since it was started.
    bool holds(const QString& key) const;
    // Waits for the job under way, if any, and ends the thread.
    void stop();

private:
    enum State : int { Idle, Queued, Running, Done, Stopped };

    void run();
    void waitWhile(State state);

    std::atomic<int> m_state{Idle};
    std::function<void()> m_job;
    QString m_key;
    quint64 m_rounds = 0;    // times window events were let run on the caller's thread
    quint64 m_startedAt = 0; // m_rounds when the job in the slot was started
    bool m_unavailable = false;
    std::thread m_thread;
    QMetaObject::Connection m_awake;
    QMetaObject::Connection m_aboutToBlock;
};

// Makes readings of the file system on a second thread ahead of the moment the caller needs them, one
// at a time: while the caller works on one folder, the next is read. A reading started under a key is
// handed over by take() for that key, and only when no window events were let run on the caller's
// thread since it was started. So whatever the window does while a scan lets events run is seen by
// every reading made after it, exactly as when the caller reads for itself. Readings only read: one
// that is not taken changes nothing.
//
// The caller reads for itself whenever take() gives nothing: when no reading was started under the
// key, window events ran since, the second thread has not begun it yet (it was busy, or asleep: the
// caller is then quicker on its own), the thread that owns the window has no event dispatcher, or no
// second thread can be started (the system refuses one).
template <typename Result> class ReadAhead
{
public:
    ~ReadAhead() { m_thread.stop(); }

    // Starts `reading` under `key`; false when a reading started earlier is still under way, or no
    // second thread can run.
    bool start(const QString& key, std::function<Result()> reading)
    {
        return m_thread.start(key, [this, reading = std::move(reading)] {
            m_result.reset();
            m_failure = nullptr;
            try {
                m_result.emplace(reading());
            } catch (...) {
                m_failure = std::current_exception();
            }
        });
    }

    // True when a reading started under `key` may still be taken.
    bool holds(const QString& key) const { return m_thread.holds(key); }

    // What the reading started under `key` gave, or nothing (see above). A failure of the reading is
    // thrown here, as the reading would have thrown it in the caller's own thread.
    std::optional<Result> take(const QString& key)
    {
        if (!m_thread.finish(key))
            return std::nullopt;
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
        return std::exchange(m_result, std::nullopt);
    }

private:
    std::optional<Result> m_result;
    std::exception_ptr m_failure;
    ReadAheadThread m_thread;
};

} // namespace quorvane::fs
