// Window tests under a real window manager. A test program whose sources are named *_wmtest.cpp
// runs on a display of its own with openbox managing it (support/own_display.sh --wm), so it sees
// what a user's desktop does with its windows: stacking by parent, focus, activation. These
// helpers read what the manager holds, through the X server.
#pragma once

#include "platform/gui/first_show.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/gdicmn.h>

#include <string>
#include <vector>

class wxTopLevelWindow;

namespace rstest {

// True when a window manager manages this program's display (the program runs under --wm).
bool UnderWindowManager();

// Waits (bounded) until the window manager has taken the display; false when none comes.
bool WaitForWindowManager();

// Once a program, before its first test: the manager holds its key bindings against the keys the
// tests send (the first one sent changes the server's keyboard, and the manager takes its bindings
// again); false when the manager does not answer in time.
bool SettleManagerKeyBindings();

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

// The widths of the frame the manager draws around the window (_NET_FRAME_EXTENTS); all -1 when
// it has not said.
struct FrameExtents {
    int left = -1, right = -1, top = -1, bottom = -1;
};
FrameExtents FrameExtentsOf(wxTopLevelWindow* window);

// Where the window lies on the screen as the X server has it, the manager's frame included; empty
// when it is not shown.
wxRect ScreenRectOf(wxTopLevelWindow* window);

// Has the manager move the window's frame to the point, as a user's drag does, and waits (bounded,
// handling no events) until the server shows it there: the toolkit has not yet heard of it.
::testing::AssertionResult MoveByWindowManager(wxTopLevelWindow* window, const wxPoint& to);

// Has the manager close the window as its close button does (_NET_CLOSE_WINDOW from a pager: the
// manager sends the window its delete request); returns at once, the program hears of it through
// its events.
bool CloseByWindowManager(wxTopLevelWindow* window);

// Waits (handling events) until the screen shows the window centred over the other, frames
// included, to within half the window's own frame.
::testing::AssertionResult PumpUntilCentredOver(wxTopLevelWindow* window, wxTopLevelWindow* under);

// A fixture with a plain main window (frame_) shown in front under the window manager, for the
// dialogs a test opens over it. Base: ::testing::Test or a ::testing::TestWithParam<Row>.
// Shown as the programs show theirs, and laid out on the screen before a dialog opens over it: a
// plain Show is held back by the toolkit and can be in front at a few pixels' size for a while
// under load, so that a dialog centred over it lands at the screen's corner.
template <class Base = ::testing::Test>
class MainWindowInFront : public Base {
protected:
    void SetUp() override {
        ASSERT_TRUE(UnderWindowManager());
        frame_ = new wxFrame(nullptr, wxID_ANY, "Main window", wxDefaultPosition, kMainWindowSize);
        ShowMainWindow(*frame_);
        ASSERT_TRUE(PumpUntilInFront(frame_, "the main window is in front"));
        ASSERT_TRUE(PumpUntil(
            [&] {
                const wxRect shown = ScreenRectOf(frame_);
                return shown.width >= kMainWindowSize.x && shown.height >= kMainWindowSize.y;
            },
            "the screen shows the main window at its size"));
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        PumpEvents();
    }

    static inline const wxSize kMainWindowSize{900, 600};
    wxFrame* frame_ = nullptr;
};

}  // namespace rstest
