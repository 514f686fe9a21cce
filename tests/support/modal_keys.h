// A modal dialog driven from the keyboard as a user does, through the X server: the dialog runs
// its own modal loop, the test types into it from inside that loop. Under a window manager.
// Usage: int rc = rstest::ShowModalDriven(dlg, [&] { EXPECT_TRUE(rstest::TypeInto(field, "abc"));
//                                                  EXPECT_TRUE(rstest::PressUntilEnded(dlg, WXK_RETURN)); });
#pragma once

#include <gtest/gtest.h>
#include <wx/string.h>

#include <functional>

class wxDialog;
class wxWindow;

namespace rstest {

// What ShowModalDriven returns when drive() left the dialog open.
inline constexpr int kLeftOpen = -2;

// Shows the dialog modally and, once the window manager holds it active and in front, runs drive()
// inside its modal loop. A dialog still open after drive() is ended with kLeftOpen, so a test never
// hangs. Returns ShowModal's code.
int ShowModalDriven(wxDialog& dialog, const std::function<void()>& drive);

// Gives the control the keyboard focus (waiting until it has it) and types the text (ASCII).
::testing::AssertionResult TypeInto(wxWindow* control, const wxString& text);

// Gives the control the keyboard focus, waiting until it has it.
::testing::AssertionResult FocusOn(wxWindow* control);

// Presses one key (a wx key code) where the focus is and handles events until the dialog has
// ended its modal loop; fails when it is still open after the deadline.
::testing::AssertionResult PressUntilEnded(wxDialog& dialog, int key);

// Presses one key and handles what it caused, for keys that must not end anything.
void PressKey(int key);

}  // namespace rstest
