// What a user sees as a broken window, found from the laid-out controls: a text wider than its
// control, controls covering each other, a control past its parent's edge or across a group's frame.
#pragma once

#include <string>
#include <vector>

class wxFont;
class wxWindow;

namespace rstest {

// One line per fault among the shown controls below window (empty: none), naming the control.
std::vector<std::string> LayoutFaults(wxWindow* window);

// Gives window and every control below it the font (as a desktop in another language would),
// then lays the window out again at its new best size.
void UseFont(wxWindow* window, const wxFont& font);

// The font a Chinese desktop shows its texts in, Latin ones included, at the default size.
wxFont ChineseDesktopFont();

}  // namespace rstest
