// A worker of the tool (a download, a page's reader) that waits for its turn on the link gives the
// wait up once it is stopped, by its own stop or by the user taking the link from the workers,
// while another thread still holds the link: whoever stops and joins it may be that holder (the
// window's thread, whose own request holds the link while the user's cut runs in its wait).
#include "tests/cfgtool/rtu_fixture.h"

#include "cfgtool/device_commands.h"
#include "link/link_mutex.h"
#include "link/link_wait.h"
#include "support/wait_until.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <string>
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

// The window's thread waiting for its turn behind another thread's request (a download's block)
// gives its place up at the user's cut of its wait (a close, a box's Cancel), while that thread
// still holds the link: nobody has to let go first. The holder lets go on its own a short while
// after the cut, so that a window that waited for it all the same fails here at once.
using WindowLinkTurn = RtuTest;

TEST_F(WindowLinkTurn, TheCutWindowGivesUpItsTurnWhileAnotherThreadHoldsTheLink) {
    UseTcp();
    std::mutex mutex;
    std::condition_variable cv;
    bool holding = false;
    bool cutMade = false;
    bool release = false;
    bool letGo = false;
    const auto holdAfterCut = rstest::Scaled(2000ms);
    std::thread holder([&] {
        CToolLinkLock lock(link);
        std::unique_lock<std::mutex> guard(mutex);
        holding = lock.Owns();
        cv.notify_all();
        // Let go at the test's word; else a while after the cut, or at a deadline should the test
        // have failed first.
        if (cv.wait_for(guard, rstest::kWaitDeadline, [&] { return release || cutMade; }))
            cv.wait_for(guard, holdAfterCut, [&] { return release; });
        letGo = true;
    });
    {
        std::unique_lock<std::mutex> guard(mutex);
        cv.wait_for(guard, rstest::kWaitDeadline, [&] { return holding; });
    }
    bool owned = true;
    bool holderHadLetGo = true;
    int64_t tookMs = 0;
    if (holding) {
        // This thread as the window's: its pump makes the user's cut at the first round of the wait.
        SetLinkWaitPump([&] {
            RefuseWindowConnects();
            {
                std::lock_guard<std::mutex> guard(mutex);
                cutMade = true;
            }
            cv.notify_all();
        });
        const auto start = std::chrono::steady_clock::now();
        {
            CToolLinkLock lock(link);
            owned = lock.Owns();
        }
        tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        SetLinkWaitPump({});
        AllowWindowConnects();
    }
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (holding) holderHadLetGo = letGo;
        release = true;
    }
    cv.notify_all();
    holder.join();
    ASSERT_TRUE(holding) << "the other thread never took the link";
    EXPECT_FALSE(owned) << "the window took its turn after its cut";
    EXPECT_FALSE(holderHadLetGo) << "the window waited for the holder after its cut (" << tookMs << " ms)";
    EXPECT_FALSE(IsLinkWanted());
}

// A thread of a test that the fault looked for may leave waiting for good: the test waits for its
// end with a deadline, and one that has not ended by then is let go instead of joined. Whatever it
// touches is shared with it (GiveUpRoad), so a thread let go never touches freed memory.
class EndingThread {
public:
    template <class Body>
    explicit EndingThread(Body body) : ended_(std::make_shared<std::atomic<bool>>(false)) {
        thread_ = std::thread([ended = ended_, body] {
            body();
            ended->store(true);
        });
    }
    EndingThread(const EndingThread&) = delete;
    EndingThread& operator=(const EndingThread&) = delete;
    // A test that failed early lets its threads end first (and waits for them only as long as any wait).
    ~EndingThread() {
        if (!thread_.joinable()) return;
        if (!waitedOut_ && rstest::WaitUntil([this] { return ended_->load(); }, "the thread ends"))
            thread_.join();
        else
            thread_.detach();
    }
    bool Ended() const { return ended_->load(); }
    // For a thread the test knows will never end: let go at once, not waited for again.
    void LetGo() { waitedOut_ = true; }
    // Joins once the thread has ended; fails with what did not happen when it has not by the deadline.
    ::testing::AssertionResult Join(const std::string& what) {
        auto ended = rstest::WaitUntil([this] { return ended_->load(); }, what);
        if (ended)
            thread_.join();
        else
            waitedOut_ = true;
        return ended;
    }

private:
    std::shared_ptr<std::atomic<bool>> ended_;
    std::thread thread_;
    bool waitedOut_ = false;
};

// The lock, a first waiter that gives its place up when told and a waiter behind it.
struct GiveUpRoad {
    CLinkMutex mutex;
    std::atomic<bool> giveUp{false};    // the first waiter is told to give up
    std::atomic<bool> givingUp{false};  // ... and is between its step and leaving the queue
    std::atomic<bool> letGo{false};     // the holder has let the lock go: the first may leave
    std::atomic<bool> abandon{false};   // the test ends a waiter behind that never got the lock
    std::atomic<int> first{-1};         // what the first waiter's LockUnless answered
    std::atomic<bool> secondTook{false};
};

// A thread that gives its place up leaves the queue as it was for the others: the one behind it
// takes the lock next, and the one that gave up does not hold it. A place left in the queue would
// keep the one behind waiting for good: the test then ends that wait itself and fails.
TEST(LinkMutexGiveUp, TheWaiterBehindTakesTheLockNext) {
    auto road = std::make_shared<GiveUpRoad>();
    road->mutex.lock();
    EndingThread quitter([road] {
        road->first.store(road->mutex.LockUnless(
                              1, [] {}, [road] { return road->giveUp.load(); })
                              ? 1
                              : 0);
    });
    std::unique_ptr<EndingThread> behind;
    // On every way out (before the threads are joined): the lock let go, both waiters ended.
    struct Ends {
        GiveUpRoad& road;
        ~Ends() {
            road.giveUp.store(true);
            if (road.mutex.HeldByMe()) road.mutex.unlock();
            road.abandon.store(true);
        }
    } ends{*road};
    ASSERT_TRUE(rstest::WaitUntil([&] { return road->mutex.Waiters() == 1; }, "the first waiter queues"));
    // As LockWith until the test abandons it.
    behind = std::make_unique<EndingThread>([road] {
        if (!road->mutex.LockUnless(
                1, [] {}, [road] { return road->abandon.load(); }))
            return;
        road->secondTook.store(true);
        road->mutex.unlock();
    });
    ASSERT_TRUE(rstest::WaitUntil([&] { return road->mutex.Waiters() == 2; }, "the second waiter queues"));
    road->giveUp.store(true);
    ASSERT_TRUE(rstest::WaitUntil([&] { return road->first.load() != -1; }, "the first gives up"));
    // The holder still holds the lock: only the one behind may wait now.
    const int waiters = road->mutex.Waiters();
    EXPECT_EQ(waiters, 1) << "the place given up stayed in the queue, in front of the waiter behind";
    if (waiters != 1) road->abandon.store(true);
    road->mutex.unlock();
    EXPECT_TRUE(rstest::WaitUntil([&] { return road->secondTook.load() || behind->Ended(); },
                                  "the waiter behind takes the lock"));
    EXPECT_TRUE(road->secondTook.load()) << "the waiter behind never took the lock";
    road->abandon.store(true);
    ASSERT_TRUE(quitter.Join("the first waiter's thread ends"));
    ASSERT_TRUE(behind->Join("the waiter behind ends"));
    EXPECT_EQ(road->first.load(), 0);
    EXPECT_FALSE(road->mutex.HeldByMe());
    EXPECT_TRUE(road->mutex.try_lock()) << "the lock was left taken";
    road->mutex.unlock();
}

// A waiter in plain lock() wakes only when told. The holder lets go while the first waiter is between
// its step and giving up: the holder's wake-up finds the first still in front, and the one behind
// sleeps on; only the first's leaving can wake it. The test ends a sleep that outlasts its deadline
// by ringing the waiters itself (a spare unlock of the free lock), then fails.
TEST(LinkMutexGiveUp, AWaiterInLockBehindAPlaceGivenUpWakesAndTakesTheLock) {
    auto road = std::make_shared<GiveUpRoad>();
    road->mutex.lock();
    EndingThread quitter([road] {
        const bool took = road->mutex.LockUnless(
            1, [] {},
            [road] {
                if (!road->giveUp.load()) return false;
                road->givingUp.store(true);
                // Ends at the deadline whatever the test does, failed or not.
                (void)rstest::WaitUntil([road] { return road->letGo.load(); }, "the holder lets go");
                return true;
            });
        road->first.store(took ? 1 : 0);
    });
    std::unique_ptr<EndingThread> behind;
    struct Ends {
        GiveUpRoad& road;
        ~Ends() {
            road.giveUp.store(true);
            road.letGo.store(true);
            if (road.mutex.HeldByMe()) road.mutex.unlock();
        }
    } ends{*road};
    ASSERT_TRUE(rstest::WaitUntil([&] { return road->mutex.Waiters() == 1; }, "the first waiter queues"));
    behind = std::make_unique<EndingThread>([road] {
        road->mutex.lock();
        road->secondTook.store(true);
        road->mutex.unlock();
    });
    ASSERT_TRUE(rstest::WaitUntil([&] { return road->mutex.Waiters() == 2; }, "the waiter in lock() queues"));
    road->giveUp.store(true);
    ASSERT_TRUE(
        rstest::WaitUntil([&] { return road->givingUp.load(); }, "the first waiter starts to give up"));
    road->mutex.unlock();
    road->letGo.store(true);
    ASSERT_TRUE(rstest::WaitUntil([&] { return road->first.load() != -1; }, "the first gives up"));
    EXPECT_EQ(road->first.load(), 0) << "the first took the lock though it gave up";
    if (road->mutex.Waiters() > 1) {
        // Nothing wakes a waiter in lock() behind a place that stays: it waits for good.
        ADD_FAILURE() << "the place given up stayed in the queue, in front of the waiter in lock()";
        behind->LetGo();
        return;
    }
    const ::testing::AssertionResult took =
        rstest::WaitUntil([&] { return road->secondTook.load(); },
                          "the waiter in lock() behind the place given up takes the lock");
    EXPECT_TRUE(took) << "waiters left: " << road->mutex.Waiters();
    if (!took && road->mutex.Waiters() == 1) road->mutex.unlock();
    ASSERT_TRUE(quitter.Join("the first waiter's thread ends"));
    ASSERT_TRUE(behind->Join("the waiter in lock() ends"));
    EXPECT_TRUE(road->mutex.try_lock()) << "the lock was left taken";
    road->mutex.unlock();
}

}  // namespace
