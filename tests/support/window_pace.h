// A timer on the window's thread, as the status bar's clock or a repaint would be: the longest
// time between two of its ticks is the longest the window did not answer.
#pragma once

#include <wx/timer.h>

#include <cstdint>
#include <vector>

#include "support/stall_watch.h"

namespace rstest {

class WindowPace {
public:
    static constexpr int kTickMs = 20;
    WindowPace() {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ticks_.push_back(SteadyNowMs()); });
        timer_.Start(kTickMs);
    }
    ~WindowPace() { timer_.Stop(); }
    int64_t LongestGap(int64_t from, int64_t to) const { return rstest::LongestGap(ticks_, from, to); }

private:
    wxTimer timer_;
    std::vector<int64_t> ticks_;
};

}  // namespace rstest
