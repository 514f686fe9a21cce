// The state pages' worker: one job at a time, a busy worker skips, stopping joins.
#include "cfgtool/functions/state_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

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

TEST(DeviceStateWorker, StopWithoutJobsAndEmptyJobs) {
    DeviceStateWorker worker;
    EXPECT_FALSE(worker.Post(nullptr));
    worker.Stop();
    worker.Stop();
}

}  // namespace
