// Menu accelerators before the focused window's own keys. GTK hands a key to the focused window
// first and to the menu accelerators only when that window passes it on; a canvas that keeps
// every key would silence F6, Ctrl+S and the rest. The programs were designed for a system that
// looks at the accelerators first, so every frame with a menu bar routes its keys that way.
#pragma once

class wxFrame;
class wxKeyEvent;
class wxMenuBar;

// The command of the menu bar whose accelerator is this key (modifiers included), or wxID_NONE.
int FindMenuAccelerator(const wxMenuBar* bar, const wxKeyEvent& key);

// Keys pressed anywhere in the frame reach its menu bar's accelerators first: an enabled command
// runs and the key ends there. A text field keeps its keys (it passes on what it does not use),
// apart from the function keys; a disabled or unknown accelerator goes to the focused window.
void RouteMenuAcceleratorsFirst(wxFrame* frame);
