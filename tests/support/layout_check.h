// What a user sees as a broken window, found from the laid-out controls: a text wider than its
// control, controls covering each other, a control past its parent's edge or across a group's frame.
#pragma once

#include <wx/window.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

class wxFont;

namespace rstest {

// One line per fault among the shown controls below window (empty: none), naming the control.
std::vector<std::string> LayoutFaults(wxWindow* window);

// Gives window and every control below it the font (as a desktop in another language would),
// then lays the window out again at its new best size.
void UseFont(wxWindow* window, const wxFont& font);

// Watches every control a sizer places below a window, from now until it ends, for a height below
// its least: a passing layout in too little room draws a button at a negative height (the toolkit
// complains) even when a later layout puts it right. Controls made later are not watched.
class LeastHeightWatch {
public:
    explicit LeastHeightWatch(wxWindow* top);
    ~LeastHeightWatch();
    LeastHeightWatch(const LeastHeightWatch&) = delete;
    LeastHeightWatch& operator=(const LeastHeightWatch&) = delete;

    // One line per height below its control's least seen since the last call, naming the control.
    std::vector<std::string> Take();

private:
    void Watch(wxWindow* window);
    void OnSize(wxSizeEvent& event);

    std::vector<wxWeakRef<wxWindow>> watched_;
    std::vector<std::string> found_;
};

// The font a Chinese desktop shows its texts in, Latin ones included, at the default size.
wxFont ChineseDesktopFont();

}  // namespace rstest
