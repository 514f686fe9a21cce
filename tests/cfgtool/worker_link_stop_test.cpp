// A worker of the tool (a download, a page's reader) that waits for its turn on the link gives the
// wait up once it is stopped, by its own stop or by the user taking the link from the workers,
// while another thread still holds the link: whoever stops and joins it may be that holder (the
// window's thread, whose own request holds the link while the user's cut runs in its wait).
#include "tests/cfgtool/rtu_fixture.h"

#include "cfgtool/device_commands.h"
#include "link/link_mutex.h"
#include "support/wait_until.h"

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;
using cfgtest::RtuTest;

enum class Stop { kOwnFlag, kUserTookTheLink };

class WorkerLinkStop : public RtuTest, public ::testing::WithParamInterface<Stop> {
protected:
    void SetUp() override {
        RtuTest::SetUp();
        UseTcp();
    }
};

TEST_P(WorkerLinkStop, AStoppedWorkerGivesUpItsWaitAndSendsNothing) {
    std::atomic<bool> stop{false};
    std::atomic<int> result{-1};
    uint64_t next = 0;
    std::thread worker;
    {
        // The window's own request holds the link.
        CLinkLock holder(link);
        ASSERT_TRUE(link.Connect());
        sim.RequestsSince(&next);
        const uint64_t closes = GetLinkCloseCount();
        worker = std::thread([&, closes] {
            CLinkWorkerScope scope(closes, [&stop] { return stop.load(); });
            char text[kVersionTextSize];
            result.store(ReadVersionText(0, text) ? 1 : 0);
        });
        const bool queued = rstest::WaitUntil([] { return IsLinkWanted(); }, "the worker waits for the link");
        if (GetParam() == Stop::kOwnFlag) {
            stop.store(true);
        } else {
            CloseLinkForWorkers(kLinkClosedOffline);
        }
        // Given up while the link is still held: nobody has to let go of it first.
        const bool gaveUp = rstest::WaitUntil([&] { return result.load() != -1; }, "the worker gives up its wait");
        if (!gaveUp) stop.store(true);
        ASSERT_TRUE(queued);
        EXPECT_TRUE(gaveUp);
        EXPECT_FALSE(IsLinkWanted());
        EXPECT_TRUE(link.GetLinkLock().HeldByMe());
    }
    worker.join();
    EXPECT_EQ(result.load(), 0) << "a stopped worker's request counted as answered";
    EXPECT_TRUE(sim.RequestsSince(&next).empty()) << "the stopped worker sent";
}

INSTANTIATE_TEST_SUITE_P(Stops, WorkerLinkStop, ::testing::Values(Stop::kOwnFlag, Stop::kUserTookTheLink),
                         [](const auto& info) { return info.param == Stop::kOwnFlag ? "OwnFlag" : "UserTookTheLink"; });

// A thread that gives its place up leaves the queue as it was for the others: the one behind it
// takes the lock next, and the one that gave up does not hold it.
TEST(LinkMutexGiveUp, TheWaiterBehindTakesTheLockNext) {
    CLinkMutex mutex;
    std::atomic<bool> giveUp{false};
    std::atomic<int> first{-1};
    std::atomic<bool> secondTook{false};
    mutex.lock();
    std::thread quitter([&] { first.store(mutex.LockUnless(1, [] {}, [&] { return giveUp.load(); }) ? 1 : 0); });
    ASSERT_TRUE(rstest::WaitUntil([&] { return mutex.Waiters() == 1; }, "the first waiter queues"));
    std::thread behind([&] {
        mutex.LockWith(1, [] {});
        secondTook.store(true);
        mutex.unlock();
    });
    ASSERT_TRUE(rstest::WaitUntil([&] { return mutex.Waiters() == 2; }, "the second waiter queues"));
    giveUp.store(true);
    const bool gaveUp = rstest::WaitUntil([&] { return first.load() != -1; }, "the first gives up");
    mutex.unlock();
    quitter.join();
    behind.join();
    ASSERT_TRUE(gaveUp);
    EXPECT_EQ(first.load(), 0);
    EXPECT_TRUE(secondTook.load());
    EXPECT_FALSE(mutex.HeldByMe());
    EXPECT_TRUE(mutex.try_lock()) << "the lock was left taken";
    mutex.unlock();
}

}  // namespace
