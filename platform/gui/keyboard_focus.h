// Where the keyboard focus is, as GTK knows it. wx's own record (wxWindow::FindFocus) misses a
// drop-down list or combo box whose button holds the focus: after Tab, a choice with the mouse or
// a dialog's first focus.
#pragma once

class wxWindow;

// The keyboard focus of the control's top-level window is in the control or a part of it.
bool FocusIsIn(const wxWindow* control);
