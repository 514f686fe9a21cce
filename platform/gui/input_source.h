// What the user is doing while the program reacts: a key, a mouse button, or neither (a change the
// program makes of itself). Some reactions differ by it: the focus a mouse press gives a control
// must not scroll the control from under the pointer, while one given by Tab must bring it into view.
// And the keyboard focus moved on as Tab moves it, for a control that takes Tab for itself.
#pragma once

#include <functional>

class wxWindow;

enum class InputSource { None, Key, Pointer };

// The kind of the toolkit's input event being handled now; None outside the handling of one.
InputSource CurrentInputSource();

// Moves the keyboard focus of the window's top-level window on, out of the window, forward as Tab
// or backward as Shift+Tab, in the toolkit's own order (the one Tab follows everywhere else).
void MoveFocusAsTab(wxWindow* from, bool forward);

// The innermost shown window below (and with) the parent that holds the keyboard focus as the
// toolkit has it; null when the focus is elsewhere. Some controls (a drop-down list) take the
// focus without the window system telling wxWidgets of it.
wxWindow* KeyboardFocusIn(wxWindow* parent);

// Calls back each time the keyboard focus has moved within a top-level window, whatever moved it
// and whichever control took it, for as long as the watch lives.
class FocusWatch {
public:
    FocusWatch(wxWindow* top, std::function<void()> moved);
    ~FocusWatch();
    FocusWatch(const FocusWatch&) = delete;
    FocusWatch& operator=(const FocusWatch&) = delete;

private:
    std::function<void()> moved_;
    void* widget_ = nullptr;
    unsigned long handler_ = 0;
};
