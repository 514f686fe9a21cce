/*
 * Supplies the steady-clock default and the atomic pointer through which Clock() and SetClock()
 * reach the clock in force.
 */
#include "base/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class SystemClock : public IClock {
public:
    int64_t NowMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void SleepMs(int64_t ms) override {
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

SystemClock g_system;
std::atomic<IClock*> g_clock{&g_system};

}  // namespace

IClock& Clock() { return *g_clock.load(); }

IClock* SetClock(IClock* clock) {
    IClock* old = g_clock.exchange(clock ? clock : &g_system);
    // The built-in clock is reported as null, which SetClock takes as the request to restore it.
    return old == &g_system ? nullptr : old;
}
