// The state pages' worker: one job at a time, a busy worker skips, stopping joins.
#include "cfgtool/functions/state_worker.h"

#include "cfgtool/comm_link.h"
#include "cfgtool/device_commands.h"
#include "rtu_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

namespace {

TEST(DeviceStateWorker, RunsOneJobAndSkipsWhileBusy) {
    DeviceStateWorker worker;
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::promise<int> done;
    std::atomic<int> runs{0};
    ASSERT_TRUE(worker.Post([&] {
        gate.wait();
        done.set_value(++runs);
    }));
    EXPECT_TRUE(worker.IsBusy());
    EXPECT_FALSE(worker.Post([&] { ++runs; }));  // a second tick while the device is slow
    release.set_value();
    EXPECT_EQ(done.get_future().get(), 1);
    worker.Stop();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_FALSE(worker.Post([&] { ++runs; }));  // stopped
}

TEST(DeviceStateWorker, UserRequestsQueueBehindARunningJob) {
    DeviceStateWorker worker;
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::vector<int> order;
    std::promise<void> last;
    std::promise<void> started;
    ASSERT_TRUE(worker.Post([&] {
        started.set_value();
        gate.wait();
        order.push_back(1);
    }));
    started.get_future().wait();
    ASSERT_TRUE(worker.Queue([&] { order.push_back(2); }));
    ASSERT_TRUE(worker.Queue([&] { order.push_back(3); }));
    ASSERT_TRUE(worker.Queue([&] { order.push_back(4); }));
    ASSERT_TRUE(worker.Queue([&] {
        order.push_back(5);
        last.set_value();
    }));
    EXPECT_FALSE(worker.Queue([&] { order.push_back(6); }));  // bounded
    EXPECT_FALSE(worker.Post([&] { order.push_back(7); }));   // a tick is skipped meanwhile
    release.set_value();
    last.get_future().wait();
    worker.Stop();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(DeviceStateWorker, StopWithoutJobsAndEmptyJobs) {
    DeviceStateWorker worker;
    EXPECT_FALSE(worker.Post(nullptr));
    worker.Stop();
    worker.Stop();
}

// A job handed over before the user took the link sends nothing when it runs, not even to open the
// link; one handed over afterwards uses the link as ever.
class StateWorkerRtu : public cfgtest::RtuTest {
protected:
    void SetUp() override {
        RtuTest::SetUp();
        UseTcp();
    }
};

TEST_F(StateWorkerRtu, JobHandedOverBeforeTheUsersCloseSendsNothing) {
    DeviceStateWorker worker;
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::promise<void> started;
    ASSERT_TRUE(worker.Post([&] {
        started.set_value();
        gate.wait();
    }));
    started.get_future().wait();
    std::promise<bool> before;
    ASSERT_TRUE(worker.Queue([&] {
        char text[kVersionTextSize];
        before.set_value(ReadVersionText(0, text));
    }));
    sim.ClearLog();
    CloseLinkForWorkers(kLinkClosedOffline);
    release.set_value();
    EXPECT_FALSE(before.get_future().get());
    EXPECT_EQ(sim.CountRequests(), 0u);
    EXPECT_FALSE(link.IsLinked()) << "the link was opened again";

    std::promise<bool> after;
    ASSERT_TRUE(worker.Queue([&] {
        char text[kVersionTextSize];
        after.set_value(ReadVersionText(0, text));
    }));
    EXPECT_TRUE(after.get_future().get());
    worker.Stop();
}

}  // namespace
