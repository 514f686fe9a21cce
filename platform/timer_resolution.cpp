// Timer resolution on Linux: the monotonic clock's resolution, and periods that cost nothing.
#include "platform/timer_resolution.h"

#include <time.h>

namespace {
constexpr unsigned kMaxPeriodMs = 1000000;  // the longest period a timer accepts
}

bool GetTimerCaps(TimerCaps* caps) {
    timespec res{};
    if (!caps || clock_getres(CLOCK_MONOTONIC, &res) != 0)
        return false;
    const long long ns = static_cast<long long>(res.tv_sec) * 1000000000LL + res.tv_nsec;
    caps->minPeriod = static_cast<unsigned>(ns / 1000000LL);  // 0 for sub-millisecond clocks
    caps->maxPeriod = kMaxPeriodMs;
    return true;
}

unsigned ChooseTimerPeriod(const TimerCaps& caps) {
    unsigned period = caps.minPeriod > 1 ? caps.minPeriod : 1;
    if (period > caps.maxPeriod)
        period = caps.maxPeriod;
    return period;
}

bool BeginTimerPeriod(unsigned periodMs) { return periodMs > 0; }

void EndTimerPeriod(unsigned) {}

CTimerResolution::CTimerResolution() {
    TimerCaps caps;
    if (!GetTimerCaps(&caps))
        return;
    const unsigned period = ChooseTimerPeriod(caps);
    if (BeginTimerPeriod(period))
        period_ = period;
}

CTimerResolution::~CTimerResolution() {
    if (period_)
        EndTimerPeriod(period_);
}
