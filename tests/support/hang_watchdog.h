// A window test that must never hang: a watchdog thread that, past the test's deadline, prints
// what the test noted it saw and ends the program with a failure, where a hung test would
// otherwise run into the runner's time-out with no message. A test that ends in time disarms it
// by going out of scope. Usage: rstest::HangWatchdog watch("row", 5 * rstest::kWaitDeadline);
// watch.Saw("the command waits"); ...
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace rstest {

class HangWatchdog {
public:
    HangWatchdog(std::string name, std::chrono::milliseconds deadline)
        : name_(std::move(name)), start_(std::chrono::steady_clock::now()), thread_([this, deadline] {
              Watch(deadline);
          }) {}
    ~HangWatchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;

    // Notes a step of the test, with its time since the start, for the message of a hang.
    void Saw(const std::string& what) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
        std::lock_guard<std::mutex> lock(mutex_);
        seen_ += "  " + std::to_string(ms) + " ms: " + what + "\n";
    }

private:
    void Watch(std::chrono::milliseconds deadline) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, deadline, [this] { return done_; })) return;
        std::fprintf(stderr, "%s: still running %lld ms after its start: it hangs, ended by its watchdog. It saw:\n%s",
                     name_.c_str(), static_cast<long long>(deadline.count()), seen_.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }

    std::string name_;
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::string seen_;
    std::thread thread_;  // last: it starts once everything it uses is made
};

}  // namespace rstest
