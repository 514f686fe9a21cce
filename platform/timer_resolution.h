// The multimedia timer period the Windows design raised for the program's life. Linux timers and
// sleeps already run at fine resolution, so beginning and ending a period change nothing; the
// capability query and the choice of the period stay, so callers keep their shape.
#pragma once

struct TimerCaps {
    unsigned minPeriod = 0;  // ms
    unsigned maxPeriod = 0;  // ms
};

// The timer's capabilities; false when they cannot be read.
bool GetTimerCaps(TimerCaps* caps);

// The period to begin: the larger of the minimum and 1, but not above the maximum.
unsigned ChooseTimerPeriod(const TimerCaps& caps);

// Begins and ends a period (no effect on Linux); Begin returns false for a period of 0.
bool BeginTimerPeriod(unsigned periodMs);
void EndTimerPeriod(unsigned periodMs);

// Raises the resolution for the life of the object; period() is 0 when nothing was begun.
class CTimerResolution {
public:
    CTimerResolution();
    ~CTimerResolution();
    CTimerResolution(const CTimerResolution&) = delete;
    CTimerResolution& operator=(const CTimerResolution&) = delete;
    unsigned period() const { return period_; }

private:
    unsigned period_ = 0;
};
