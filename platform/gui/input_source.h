// What the user is doing while the program reacts: a key, a mouse button, or neither (a change the
// program makes of itself). Some reactions differ by it: the focus a mouse press gives a control
// must not scroll the control from under the pointer, while one given by Tab must bring it into view.
// And the keyboard focus moved on as Tab moves it, for a control that takes Tab for itself.
#pragma once

class wxWindow;

enum class InputSource { None, Key, Pointer };

// The kind of the toolkit's input event being handled now; None outside the handling of one.
InputSource CurrentInputSource();

// Moves the keyboard focus of the window's top-level window on, out of the window, forward as Tab
// or backward as Shift+Tab, in the toolkit's own order (the one Tab follows everywhere else).
void MoveFocusAsTab(wxWindow* from, bool forward);
