// Readings made ahead on a second thread: handed over only under their own key and only while no
// window events ran since they were started, failures thrown where they are taken, and the caller
// left to read for itself where no second thread can run.

#include "platform/Failure.h"
#include "platform/ReadAhead.h"
#include "support/RefusedSystemCalls.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace quorvane;

namespace {

// Starts a reading under `key` that gives what `reading` gives, and waits until the second thread has
// begun it (one not begun yet is not handed over: the caller is quicker reading for itself).
void startAndWaitUntilBegun(fs::ReadAhead<int>& ahead, const QString& key, std::function<int()> reading)
{
    std::atomic<bool> begun{false};
    ASSERT_TRUE(ahead.start(key, [&begun, reading = std::move(reading)] {
        begun = true;
        return reading();
    }));
    while (!begun)
        std::this_thread::yield();
}

TEST(ReadAhead, HandsOverAReadingOnceAndOnlyUnderItsOwnKey)
{
    fs::ReadAhead<int> ahead;
    std::thread::id readBy;
    startAndWaitUntilBegun(ahead, "a", [&] {
        readBy = std::this_thread::get_id();
        return 7;
    });
    EXPECT_TRUE(ahead.holds("a"));
    EXPECT_FALSE(ahead.holds("b"));
    EXPECT_EQ(ahead.take("b"), std::nullopt);
    EXPECT_EQ(ahead.take("a"), 7);
    EXPECT_NE(readBy, std::this_thread::get_id());
    EXPECT_EQ(ahead.take("a"), std::nullopt);
    EXPECT_FALSE(ahead.holds("a"));

    // A reading that was never taken gives way to the next.
    startAndWaitUntilBegun(ahead, "c", [] { return 1; });
    startAndWaitUntilBegun(ahead, "d", [] { return 2; });
    EXPECT_EQ(ahead.take("c"), std::nullopt);
    EXPECT_EQ(ahead.take("d"), 2);
}

TEST(ReadAhead, AReadingStartedBeforeWindowEventsRanIsNotHandedOver)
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
        fs::ReadAhead<int> ahead;
        startAndWaitUntilBegun(ahead, "a", [] { return 1; });
        round();
        EXPECT_FALSE(ahead.holds("a"));
        EXPECT_EQ(ahead.take("a"), std::nullopt);
        // One started after them is handed over.
        startAndWaitUntilBegun(ahead, "b", [] { return 2; });
        EXPECT_EQ(ahead.take("b"), 2);
    }
}

TEST(ReadAhead, AFailureOfTheReadingIsThrownWhereItIsTaken)
{
    fs::ReadAhead<int> ahead;
    startAndWaitUntilBegun(ahead, "gone", []() -> int { throw Failure::fromErrno(ENOENT); });
    try {
        ahead.take("gone");
        ADD_FAILURE() << "nothing was thrown";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), Failure::Kind::PathNotFound);
        EXPECT_FALSE(failure.description().isEmpty());
    }
    startAndWaitUntilBegun(ahead, "next", [] { return 3; });
    EXPECT_EQ(ahead.take("next"), 3);
}

TEST(ReadAhead, OneAtATimeAndEndsOnlyAfterTheReadingUnderWay)
{
    std::atomic<bool> release{false};
    std::atomic<int> ended{0};
    const auto slow = [&] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++ended;
        return 1;
    };
    std::thread releaser;
    {
        fs::ReadAhead<int> ahead;
        // Until it has begun, a new reading replaces the one waiting; once one runs, the slot is
        // taken.
        while (ahead.start("slow", slow))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(ahead.start("other", [] { return 2; }));
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            release = true;
        });
    } // waits for the reading under way
    EXPECT_EQ(ended, 1);
    releaser.join();
}

TEST(ReadAhead, WhereNoSecondThreadCanRunTheCallerReadsForItself)
{
    const bool ran = test::runRefusing({test::Refused::Threads}, [] {
        fs::ReadAhead<int> ahead;
        EXPECT_FALSE(ahead.start("a", [] { return 1; }));
        EXPECT_FALSE(ahead.holds("a"));
        EXPECT_EQ(ahead.take("a"), std::nullopt);
    });
    if (!ran)
        GTEST_SKIP() << "no system call filter can be set here";
}

} // namespace
