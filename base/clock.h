// Time for logic that waits: time-outs, polls and pauses go through a replaceable clock so tests
// do not sleep for real.
#pragma once

#include <cstdint>

class IClock {
public:
    virtual ~IClock() = default;
    // Monotonic milliseconds.
    virtual int64_t NowMs() = 0;
    virtual void SleepMs(int64_t ms) = 0;
};

// The clock in force (never null); the default is the system's steady clock.
IClock& Clock();
// Installs a clock (null restores the system clock); returns the previous one.
IClock* SetClock(IClock* clock);

// A clock that only moves when slept on or advanced; for tests.
class CManualClock : public IClock {
public:
    int64_t NowMs() override { return now_; }
    void SleepMs(int64_t ms) override { now_ += ms > 0 ? ms : 0; }
    void Advance(int64_t ms) { now_ += ms; }

private:
    int64_t now_ = 0;
};
