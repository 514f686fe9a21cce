// Window tests under a real window manager. A test program whose sources are named *_wmtest.cpp
// runs on a display of its own with openbox managing it (support/own_display.sh --wm), so it sees
// what a user's desktop does with its windows: stacking by parent, focus, activation. These
// helpers read what the manager holds, through the X server.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

class wxTopLevelWindow;

namespace rstest {

// True when a window manager manages this program's display (the program runs under --wm).
bool UnderWindowManager();

// Waits (bounded) until the window manager has taken the display; false when none comes.
bool WaitForWindowManager();

// The program's top-level window that the manager holds active (has the focus), or nullptr.
wxTopLevelWindow* ActiveTopLevel();

// The program's shown top-level windows as the manager stacks them, bottom first.
std::vector<wxTopLevelWindow*> StackedTopLevels();

// The program's top-level window the manager stacks above all its others, or nullptr.
wxTopLevelWindow* TopmostTopLevel();

// True when the manager holds the window active and stacks it above every other; unlike
// ActiveTopLevel, also for windows the toolkit keeps off its list (the GTK file chooser).
bool InFront(wxTopLevelWindow* window);

// Waits (handling events) until the window is active and stacked above the program's others.
::testing::AssertionResult PumpUntilInFront(wxTopLevelWindow* window, const std::string& what);

// A window's title for failure messages.
std::string Describe(const wxTopLevelWindow* window);

// Saves the whole screen, the manager's frames included, as a PNG in the test artefacts.
bool SaveDesktopShot(const std::string& name);

}  // namespace rstest
