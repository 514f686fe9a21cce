// The timer period the program raises for its life: chosen from the timer's capabilities.
#include "platform/timer_resolution.h"

#include <gtest/gtest.h>

namespace {

TEST(TimerResolution, PeriodIsAtLeastOneAndAtMostTheMaximum) {
    struct Case {
        unsigned min, max, expected;
    };
    const Case cases[] = {{0, 1000000, 1}, {1, 10, 1}, {5, 100, 5}, {20, 10, 10}, {0, 0, 0}};
    for (const Case& c : cases) {
        TimerCaps caps;
        caps.minPeriod = c.min;
        caps.maxPeriod = c.max;
        EXPECT_EQ(ChooseTimerPeriod(caps), c.expected) << c.min << ".." << c.max;
    }
    CTimerResolution raised;
    EXPECT_GE(raised.period(), 1u);
}

}  // namespace
