// Readings made ahead while the caller works: handed over in the order they were added and only
// while no window events ran since, made by the second thread or, when the caller would wait, by the
// caller itself; failures thrown where they are taken; the caller left to read for itself where no
// second thread can run.

#include "platform/Failure.h"
#include "platform/ReadAhead.h"
#include "support/RefusedSystemCalls.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace quorvane;

namespace {

using Ahead = fs::ReadAhead<int>;

// A reading that tells when it has begun, and on which thread it ran.
struct Watched
{
    std::atomic<bool> begun{false};
    std::thread::id thread;

    std::function<int()> giving(int value)
    {
        return [this, value] {
            thread = std::this_thread::get_id();
            begun = true;
            return value;
        };
    }
    void waitUntilBegun() const
    {
        while (!begun)
            std::this_thread::yield();
    }
};

TEST(ReadAhead, HandsOverReadingsInTheirOrderDroppingThoseSkipped)
{
    Ahead ahead;
    Watched first;
    ASSERT_TRUE(ahead.add("a", first.giving(1)));
    first.waitUntilBegun();
    EXPECT_NE(first.thread, std::this_thread::get_id()); // the second thread got to it first
    ASSERT_TRUE(ahead.add("b", [] { return 2; }));
    ASSERT_TRUE(ahead.add("c", [] { return 3; }));
    EXPECT_TRUE(ahead.contains("b"));
    EXPECT_EQ(ahead.take("a"), 1);
    EXPECT_EQ(ahead.take("c"), 3); // "b" was skipped
    EXPECT_FALSE(ahead.contains("b"));
    EXPECT_EQ(ahead.take("b"), std::nullopt);
    EXPECT_EQ(ahead.take("c"), std::nullopt);
    // Asked for one never added: the order was left, and what was ahead goes.
    ASSERT_TRUE(ahead.add("d", [] { return 4; }));
    EXPECT_EQ(ahead.take("x"), std::nullopt);
    EXPECT_FALSE(ahead.contains("d"));

    // A window holds a few readings at a time.
    std::size_t added = 0;
    while (ahead.add(QString::number(added), [] { return 0; }))
        ++added;
    EXPECT_EQ(added, fs::ReadAheadWindow::kSize);
    EXPECT_TRUE(ahead.isFull());
    EXPECT_EQ(ahead.take("0"), 0);
    EXPECT_FALSE(ahead.isFull());
}

TEST(ReadAhead, AReadingAddedBeforeWindowEventsRanIsNotHandedOver)
{
    // Events let run by a scan's yield point, and by a modal box's own loop.
    const std::function<void()> rounds[] = {
        [] { QCoreApplication::processEvents(); },
        [] {
            QEventLoop loop;
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
            loop.exec();
        },
    };
    for (const auto& round : rounds) {
        Ahead ahead;
        Watched before;
        ASSERT_TRUE(ahead.add("before", before.giving(1)));
        before.waitUntilBegun();
        round();
        EXPECT_EQ(ahead.take("before"), std::nullopt);
        // One added after them is handed over.
        ASSERT_TRUE(ahead.add("after", [] { return 2; }));
        EXPECT_EQ(ahead.take("after"), 2);
    }
}

TEST(ReadAhead, AFailureOfTheReadingIsThrownWhereItIsTaken)
{
    Ahead ahead;
    ASSERT_TRUE(ahead.add("gone", []() -> int { throw Failure::fromErrno(ENOENT); }));
    ASSERT_TRUE(ahead.add("next", [] { return 3; }));
    try {
        ahead.take("gone");
        ADD_FAILURE() << "nothing was thrown";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), Failure::Kind::PathNotFound);
        EXPECT_FALSE(failure.description().isEmpty());
    }
    EXPECT_EQ(ahead.take("next"), 3);
}

TEST(ReadAhead, ACallerThatWouldWaitMakesTheReadingsBehindItself)
{
    std::atomic<bool> release{false};
    std::atomic<int> slowEnded{0};
    // A reading that, once begun, ends only when released.
    const auto heldUntilRelease = [&](std::function<int()> reading) {
        return [&, reading] {
            const int value = reading();
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++slowEnded;
            return value;
        };
    };
    Watched slow;
    std::thread releaser;
    {
        Ahead ahead;
        ASSERT_TRUE(ahead.add("slow", heldUntilRelease(slow.giving(1))));
        slow.waitUntilBegun();
        Watched behind;
        ASSERT_TRUE(ahead.add("behind", behind.giving(2)));
        releaser = std::thread([&] {
            behind.waitUntilBegun();
            release = true;
        });
        EXPECT_EQ(ahead.take("slow"), 1);
        EXPECT_EQ(behind.thread, std::this_thread::get_id());
        EXPECT_EQ(ahead.take("behind"), 2);

        // Ending waits for a reading under way.
        releaser.join();
        release = false;
        Watched last;
        ASSERT_TRUE(ahead.add("last", heldUntilRelease(last.giving(1))));
        last.waitUntilBegun();
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            release = true;
        });
    }
    EXPECT_EQ(slowEnded, 2);
    releaser.join();
}

TEST(ReadAhead, WhereNoSecondThreadCanRunTheCallerReadsForItself)
{
    const bool ran = test::runRefusing({test::Refused::Threads}, [] {
        Ahead ahead;
        EXPECT_FALSE(ahead.add("a", [] { return 1; }));
        EXPECT_FALSE(ahead.contains("a"));
        EXPECT_EQ(ahead.take("a"), std::nullopt);
    });
    if (!ran)
        GTEST_SKIP() << "no system call filter can be set here";
}

} // namespace
