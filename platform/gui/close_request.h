// The window manager's close of a top-level window, seen also when the toolkit drops it: a window
// disabled under an application-modal box (a transfer's progress box) gets no close event, and the
// user's click on its close button would be lost.
#pragma once

#include <functional>

class wxWindow;

// Calls back on each close the window manager asks of the top-level window, before the toolkit
// decides whether to pass it on as a close event, for as long as the watch lives. The callback only
// signals or records: it runs inside the toolkit's dispatch of the request.
class CloseRequestWatch {
public:
    CloseRequestWatch(wxWindow* top, std::function<void()> asked);
    ~CloseRequestWatch();
    CloseRequestWatch(const CloseRequestWatch&) = delete;
    CloseRequestWatch& operator=(const CloseRequestWatch&) = delete;

private:
    std::function<void()> asked_;
    void* widget_ = nullptr;
    unsigned long hook_ = 0;
    unsigned signal_ = 0;
};
