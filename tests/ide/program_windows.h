// Running our programs as a user does, from outside: start one as a process on an X display,
// find its windows through the X server, picture them, close them as a window manager would and
// read what the program wrote to its standard error. Own desktop: a virtual screen of a given
// size with a real window manager (openbox) on it.
#pragma once

#include "support/test_support.h"

// Before X11, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace progtest {

// How long the program may take for a step: a sanitizer build on a loaded machine takes over 20 s
// to show its main window.
inline constexpr std::chrono::seconds kProgramDeadline(120);

// The window's _NET_WM_NAME (empty when it has none).
std::string WindowName(Display* display, Window window);

// Depth-first search for a window whose name is exactly the title.
Window FindWindow(Display* display, Window root, const std::string& title, int depth = 0);

// Asks a window to close as a window manager does.
void SendDelete(Display* display, Window window);

// Asks the window manager to maximise the window or to give it back its own size, as the frame's
// maximise button does.
void SetMaximised(Display* display, Window window, bool maximised);

// Has the window manager make the window active and, once it holds the focus, presses and
// releases the key there as a keyboard does; false when the window did not become active.
bool PressKey(Display* display, Window window, KeySym key);

// The same for keys typed one after the other, each a chord pressed in its order (a modifier first)
// and released in reverse: Alt+F then N. Keys that open a menu need no wait, since the program
// hands every key it has not yet handled to the menu once one is open.
bool TypeKeys(Display* display, Window window, const std::vector<std::vector<KeySym>>& chords);

// Clicks the pointer's first button at a point of the screen and waits until the window manager has
// let the press through: it holds every press on a window for its own use first, so keys typed
// meanwhile would reach the program before the click. False when the press stays held.
bool ClickAt(Display* display, int x, int y);

// Waits until the window's pixels stop changing: it is drawn.
void WaitDrawn(Display* display, Window window);

// Saves what the X server shows of a window (the program's own window, from outside) as a PNG in
// the test artifacts.
bool SaveShot(Display* display, Window window, const std::string& name);

// The window's pixels as the X server holds them (empty when it cannot be read).
std::string Pixels(Display* display, Window window);

// Starts the program with its settings under settingsHome and its standard error in errorsPath;
// on displayName when one is given, else on the test's own display.
pid_t Start(const std::string& program, const std::vector<std::string>& args, const std::string& settingsHome,
            const std::string& errorsPath, const std::string& displayName = std::string());

// True while a shown splash window of the process is on the screen (as a child of the root or,
// under a window manager, inside its frame).
bool SplashShown(Display* display, pid_t pid);

// A window that went away between a look and a request is no fault of the program.
int IgnoreXErrors(Display*, XErrorEvent*);

// Waits for the process to end; -1 when it has not ended in time (it is then killed).
int WaitExit(pid_t pid, std::chrono::milliseconds deadline, const std::function<void()>& meanwhile = nullptr);

// Waits for the splash screen to go and for what lay under it to be drawn again: the window is
// then as the user sees it.
void WaitPastSplash(Display* display, pid_t pid, Window window);

// Closes the window as a window manager does and returns the program's exit code. The window
// ignores a close until the going splash screen has released it: asked again while it stands.
int CloseAndWait(Display* display, pid_t pid, Window window);

// The lines of what the program wrote to its standard error that are toolkit complaints: GLib's
// warnings and criticals (Gtk, Gdk, GLib, Pango…) and the pixman library's errors.
std::vector<std::string> ToolkitComplaints(const std::string& errorsPath);

// The whole text of a file (empty when it cannot be read).
std::string ReadText(const std::string& path);

// A virtual screen of its own with openbox managing it, for as long as the object lives.
class OwnDesktop {
public:
    OwnDesktop(int width, int height);
    ~OwnDesktop();
    OwnDesktop(const OwnDesktop&) = delete;
    OwnDesktop& operator=(const OwnDesktop&) = delete;

    // Empty when the screen or the window manager did not come up; Error() says why.
    const std::string& DisplayName() const { return displayName_; }
    const std::string& Error() const { return error_; }
    // The desktop's own connection (null when it did not come up).
    Display* display() const { return display_; }

private:
    bool StartServer(int width, int height);
    bool StartWindowManager();

    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    Display* display_ = nullptr;
    std::string displayName_;
    std::string error_;
    rstest::TempDir home_;  // the window manager's settings, caches and log
};

}  // namespace progtest
