// What keeps a test whose fault blocks its own thread for good (a join inside the window's wait
// behind a worker that waits for the window, a lock nobody lets go) from hanging until the
// runner's time-out with no word: past its deadline the watch fails the test with what the test
// noted it saw, and ends the program, whose blocked thread no wait of the test's could end.
#pragma once

#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rstest {

class HangWatch {
public:
    // Well past every wait of a passing test, well inside the runner's time-out (300 s, five times
    // that under the sanitizers).
    static constexpr std::chrono::milliseconds kDefaultDeadline = Scaled(std::chrono::seconds(150));

    explicit HangWatch(std::chrono::milliseconds deadline = kDefaultDeadline) : deadline_(deadline) {
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            test_ = std::string(info->test_suite_name()) + "." + info->name();
        thread_ = std::thread([this] { Watch(); });
    }
    ~HangWatch() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    HangWatch(const HangWatch&) = delete;
    HangWatch& operator=(const HangWatch&) = delete;

    // What the test has seen or done so far; any thread. The last notes are told at the deadline.
    void Note(const std::string& what) {
        const auto at = std::chrono::steady_clock::now() - start_;
        std::lock_guard<std::mutex> lock(mutex_);
        notes_.push_back(std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(at).count()) +
                         " ms: " + what);
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, deadline_, [this] { return done_; })) return;
        std::fprintf(stderr, "\n[  FAILED  ] %s: still running after %lld ms, its thread blocked; it saw:\n",
                     test_.c_str(), static_cast<long long>(deadline_.count()));
        for (const std::string& note : notes_) std::fprintf(stderr, "    %s\n", note.c_str());
        if (notes_.empty()) std::fprintf(stderr, "    (nothing noted)\n");
        std::fflush(stderr);
        std::fflush(stdout);
        std::_Exit(3);
    }

    std::chrono::milliseconds deadline_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::string test_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::string> notes_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace rstest
