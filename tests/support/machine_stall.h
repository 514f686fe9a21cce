// What a loaded machine took from the test's threads over a span: a thread beside them that only
// sleeps a few milliseconds at a time notes how late each wake-up came. On an idle machine that is
// nothing; on a busy one it is how long a thread ready to run waited for a processor meanwhile. A
// bound on a window's or a link's pace leaves that time out, so that only the program's own stall
// counts against it.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace rstest {

class MachineStall {
public:
    static constexpr int kSleepMs = 5;
    // Up to this much late a wake-up is the timer's own jitter, not the machine's stall.
    static constexpr int64_t kJitterUs = 1000;

    MachineStall() : thread_([this] { Run(); }) {}
    ~MachineStall() {
        stop_.store(true);
        thread_.join();
    }
    MachineStall(const MachineStall&) = delete;
    MachineStall& operator=(const MachineStall&) = delete;

    static int64_t NowUs() {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    // The milliseconds of fromMs..toMs (steady clock, as rstest::SteadyNowMs) for which the thread
    // beside was kept from running, a wake-up still to come included.
    int64_t StalledMs(int64_t fromMs, int64_t toMs) const {
        const int64_t from = fromMs * 1000, to = toMs * 1000;
        int64_t us = 0;
        const auto overlap = [&](int64_t a, int64_t b) { us += std::max<int64_t>(0, std::min(b, to) - std::max(a, from)); };
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const Late& late : lates_) overlap(late.dueUs, late.wokeUs);
        }
        const int64_t due = dueUs_.load();
        const int64_t now = NowUs();
        if (due > 0 && now - due > kJitterUs) overlap(due, now);
        return us / 1000;
    }

private:
    struct Late {
        int64_t dueUs;
        int64_t wokeUs;
    };
    void Run() {
        while (!stop_.load()) {
            const int64_t due = NowUs() + kSleepMs * 1000;
            dueUs_.store(due);
            std::this_thread::sleep_for(std::chrono::milliseconds(kSleepMs));
            const int64_t woke = NowUs();
            if (woke - due > kJitterUs) {
                std::lock_guard<std::mutex> lock(mutex_);
                lates_.push_back({due, woke});
            }
            dueUs_.store(0);
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<int64_t> dueUs_{0};
    mutable std::mutex mutex_;
    std::vector<Late> lates_;
    std::thread thread_;  // last: it starts once the rest is in place
};

}  // namespace rstest
