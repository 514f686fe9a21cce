// Modal dialogs driven from the keyboard as a user does, through the X server, under a window
// manager: the dialog runs its own modal loop and the test types into it from inside that loop.
// Usage: rstest::DriveNextModal([&] { ChooseMenuItem(); }, [&](wxDialog& d) {
//            EXPECT_TRUE(rstest::TypeInto(field, "abc"));
//            EXPECT_TRUE(rstest::PressUntilEnded(d, WXK_RETURN)); });
#pragma once

#include <gtest/gtest.h>
#include <wx/string.h>

#include <functional>

typedef struct _GtkWidget GtkWidget;
class wxChoice;
class wxDialog;
class wxWindow;

namespace rstest {

// The code a dialog gets when the test left it open.
inline constexpr int kLeftOpen = -2;

// Runs open(), which shows a modal dialog (a command, or ShowModal itself). Once the window manager
// holds that dialog active and in front, drive() runs inside its modal loop; a dialog still open
// after drive() is ended with kLeftOpen, so a test never hangs. Fails when no modal dialog came.
::testing::AssertionResult DriveNextModal(const std::function<void()>& open,
                                          const std::function<void(wxDialog&)>& drive);

// Shows the dialog modally through DriveNextModal and returns ShowModal's code (kLeftOpen when the
// dialog never came in front).
int ShowModalDriven(wxDialog& dialog, const std::function<void()>& drive);

// Gives the control the keyboard focus, waiting until it has it. It checks wxWindow::FindFocus,
// which does not see the focus arrive in a drop-down list reached by Tab or given the first focus;
// FocusIsIn does.
::testing::AssertionResult FocusOn(wxWindow* control);

// The keyboard focus of the control's window is in the control or a part of it, as GTK knows it.
bool FocusIsIn(wxWindow* control);

// The widget with the keyboard focus in the control's top-level window, as GTK knows it; null when
// there is none.
GtkWidget* FocusWidget(wxWindow* control);

// The innermost shown window below the parent (the parent included) that holds the keyboard focus
// of its top-level window, as GTK knows it; null when the focus is elsewhere.
wxWindow* FocusedWindowIn(wxWindow* parent);

// Presses Tab until the keyboard focus is in the control, as a user moves to a field; each press
// waits (PumpUntil) until the focus has moved. Fails when Tab stops moving it or does not reach the
// control.
::testing::AssertionResult TabInto(wxWindow* control);

// Chooses the entry of the drop-down list as a user does (its selection event follows), then moves
// the keyboard focus to the list with Tab.
::testing::AssertionResult ChooseThenTabInto(wxChoice* list, int index);

// Clicks the middle of the control with the mouse as a user does; returns once the click is sent,
// and the test waits for what it must cause. Fails for no control.
::testing::AssertionResult ClickOn(wxWindow* control);

// Chooses the entry of the drop-down list (a choice or a combo box) with the mouse as a user does:
// a click on its button opens the list, a click on the entry takes it; waits until the list has
// closed with the entry chosen. The keyboard focus stays where GTK leaves it after such a choice.
::testing::AssertionResult ChooseWithMouse(wxChoice* list, int index);

// Gives the control the keyboard focus and types the text (ASCII); a text field's old text is
// selected first, so the typing replaces it.
::testing::AssertionResult TypeInto(wxWindow* control, const wxString& text);

// Presses one key (a wx key code) where the focus is and handles events until the dialog has
// ended its modal loop; fails when it is still open after the deadline.
::testing::AssertionResult PressUntilEnded(wxDialog& dialog, int key);

// Presses one key where the focus is and handles events until the program has had it (its
// release reached a window), no longer. A test waits for what the key must cause with PumpUntil
// (a field's new text, a box that comes), then checks what must not have happened (the dialog
// still open).
::testing::AssertionResult PressKey(int key);

}  // namespace rstest
