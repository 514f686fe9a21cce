// Running our programs as a user does, from outside, on a display of the test's or of its own.
#include "program_windows.h"

#include "support/test_support.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>
#include <fstream>
#include <sstream>

namespace progtest {

// The 1024 counts units of 32 bits, so up to 4096 bytes of the title are read. UTF8_STRING data
// has 8-bit items, which makes count a number of bytes. A missing property leaves the name empty.
std::string WindowName(Display* display, Window window) {
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success && data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return name;
}

// Compares the window itself before its children, so a match nearer the root on the same branch
// wins. Names are compared down to seven levels below the starting window, which leaves room for
// the frames a window manager puts around a program's window.
Window FindWindow(Display* display, Window root, const std::string& title, int depth) {
    if (WindowName(display, root) == title)
        return root;
    if (depth > 6)
        return 0;
    Window parent = 0, rootOut = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &rootOut, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i)
        found = FindWindow(display, children[i], title, depth + 1);
    // The server's child list belongs to the caller, and it is freed on the way out whether or not
    // a match ended the loop early.
    if (children)
        XFree(children);
    return found;
}

namespace {

// Sends a message of the type about the window: to the window itself, or to the root window, where
// the manager takes it.
void SendMessage(Display* display, Window window, bool toManager, const char* type, std::initializer_list<long> data) {
    XEvent event;
    // Zeroing the whole event leaves the data items that a caller does not pass at 0.
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    // With format 32 Xlib takes the items from the array of longs, which has room for five; the
    // callers here pass at most four.
    event.xclient.format = 32;
    int k = 0;
    for (long value : data)
        event.xclient.data.l[k++] = value;
    // A window manager listens on the root for these two substructure masks. With an empty mask
    // the event goes to the client that created the window instead.
    if (toManager)
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    else
        XSendEvent(display, window, False, NoEventMask, &event);
    // Without the flush the message could stay in Xlib's output buffer while the caller waits for
    // its effect.
    XFlush(display);
}

}  // namespace

// This only asks: the program handles the message in its own event loop and may ignore it, which
// is why CloseAndWait repeats it.
void SendDelete(Display* display, Window window) {
    SendMessage(display, window, false, "WM_PROTOCOLS",
                {static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False)), CurrentTime});
}

void SetMaximised(Display* display, Window window, bool maximised) {
    // _NET_WM_STATE_ADD or _REMOVE, both ways, asked as a pager asks.
    SendMessage(display, window, true, "_NET_WM_STATE",
                {maximised ? 1 : 0, static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                 static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 2});
}

namespace {

// The window the manager holds active (_NET_ACTIVE_WINDOW of the root), or 0.
Window ActiveWindow(Display* display) {
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    Window window = 0;
    // Xlib hands over 32-bit items as an array of longs, even where a long has 64 bits, so the
    // value is read below as an unsigned long.
    if (XGetWindowProperty(display, DefaultRootWindow(display), active, 0, 1, False, XA_WINDOW, &type, &format, &n,
                           &after, &data) == Success && data) {
        if (n == 1)
            window = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return window;
}

}  // namespace

namespace {

// True when the X keyboard focus is the window or one of its descendants.
bool FocusWithin(Display* display, Window window) {
    // Walks upwards from the focused window, because a toolkit may give the focus to a child of
    // its top-level window. None and PointerRoot are not real windows and end the walk with false.
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    for (int depth = 0; focus != 0 && focus != PointerRoot && depth < 64; ++depth) {
        if (focus == window)
            return true;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, focus, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        // The focused window's topmost ancestor has been compared by now, so the window looked for
        // is not on this path.
        if (parent == root)
            return false;
        focus = parent;
    }
    return false;
}

}  // namespace

bool ClickAt(Display* display, int x, int y) {
    // The pointer is moved first because the button events carry no position; -1 means the screen
    // the pointer is on.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    // The manager's grab holds the pointer until it passes the press on, and the program's own
    // until the release: once this connection can grab the pointer, both have reached the program.
    return rstest::WaitUntil(
        [&] {
            // The server refuses this grab while another client holds the pointer, so its success
            // is the sign that the earlier grabs are over.
            const int grabbed = XGrabPointer(display, DefaultRootWindow(display), False, ButtonPressMask, GrabModeAsync,
                                             GrabModeAsync, None, None, CurrentTime);
            if (grabbed != GrabSuccess)
                return false;
            // The probe's own grab is released at once, and the sync makes sure the server has
            // done so before the caller goes on; otherwise this connection would withhold later
            // pointer events from the program.
            XUngrabPointer(display, CurrentTime);
            XSync(display, False);
            return true;
        },
        "the window manager lets the click through", kProgramDeadline);
}

// A single chord of one key, so it goes through the same activation and focus waits as longer
// typing.
bool PressKey(Display* display, Window window, KeySym key) { return TypeKeys(display, window, {{key}}); }

bool TypeKeys(Display* display, Window window, const std::vector<std::vector<KeySym>>& chords) {
    // Asked as a pager asks (source 2), the manager obeys at once.
    SendMessage(display, window, true, "_NET_ACTIVE_WINDOW", {2, CurrentTime});
    if (!rstest::WaitUntil([&] { return ActiveWindow(display) == window; }, "the window is active", kProgramDeadline))
        return false;
    // The manager marks the window active before the program has taken the keyboard focus in it
    // (GTK takes it itself when asked); a key sent meanwhile goes to the window that had it.
    if (!rstest::WaitUntil([&] { return FocusWithin(display, window); }, "the window has the keyboard focus",
                           kProgramDeadline))
        return false;
    for (const std::vector<KeySym>& chord : chords) {
        // The codes of a chord are looked up before its first press, so an unknown key cannot
        // leave a modifier held down. Chords before it have already been sent when false is
        // returned.
        std::vector<KeyCode> codes;
        for (KeySym key : chord) {
            // This yields the physical key only, without its modifiers: a capital letter gives the
            // same code as the small one, so Shift has to be in the chord.
            const KeyCode code = XKeysymToKeycode(display, key);
            if (code == 0)
                return false;
            codes.push_back(code);
        }
        for (KeyCode code : codes)
            XTestFakeKeyEvent(display, code, True, CurrentTime);
        // Releasing backwards keeps the modifier down around the key: for Alt and F the order is
        // Alt down, F down, F up, Alt up.
        for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            XTestFakeKeyEvent(display, *code, False, CurrentTime);
    }
    XFlush(display);
    // True means the keys were sent, not that the program has handled them.
    return true;
}

bool SaveShot(Display* display, Window window, const std::string& name) {
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display, window, &attrs) || attrs.width <= 0 || attrs.height <= 0)
        return false;
    XImage* shot = XGetImage(display, window, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
    if (!shot)
        return false;
    wxImage image(attrs.width, attrs.height);
    for (int y = 0; y < attrs.height; ++y)
        for (int x = 0; x < attrs.width; ++x) {
            const unsigned long p = XGetPixel(shot, x, y);
            // Takes the pixel as 8 bits each of red, green and blue from the top down: 0xFF8000
            // becomes 255, 128, 0.
            image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    XDestroyImage(shot);
    return image.SaveFile(rstest::ArtifactPath(name), wxBITMAP_TYPE_PNG);
}

std::string Pixels(Display* display, Window window) {
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display, window, &attrs) || attrs.width <= 0 || attrs.height <= 0)
        return std::string();
    XImage* shot = XGetImage(display, window, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
    if (!shot)
        return std::string();
    // Copies the raw rows, including padding, with an explicit length because pixel data contains
    // zero bytes. The result serves for comparing two looks at a window, not for reading colours.
    std::string bytes(shot->data, static_cast<size_t>(shot->bytes_per_line) * attrs.height);
    XDestroyImage(shot);
    return bytes;
}

pid_t Start(const std::string& program, const std::vector<std::string>& args, const std::string& settingsHome,
            const std::string& errorsPath, const std::string& displayName) {
    // A failed fork returns -1 to the caller, who has to check it before waiting for the process.
    pid_t pid = fork();
    if (pid == 0) {
        // Set after the fork, so the variables change for the program alone and not for the test
        // process.
        setenv("XDG_CONFIG_HOME", settingsHome.c_str(), 1);
        if (!displayName.empty())
            setenv("DISPLAY", displayName.c_str(), 1);
        // If the file cannot be opened, the program still starts and writes to the test's own
        // standard error.
        const int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (errors >= 0) {
            dup2(errors, 2);
            close(errors);
        }
        // execv wants an array that ends in a null pointer. The pointers refer to the caller's
        // strings, which stay valid until the exec replaces the process.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when the exec failed. _exit skips the exit handlers and buffered output
        // copied from the test process; WaitExit then reports 127.
        _exit(127);
    }
    return pid;
}

namespace {

// The process's viewable splash window at or below window (a window manager puts it in a frame).
bool SplashAtOrBelow(Display* display, Window window, pid_t pid, int depth) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const Atom typeAtom = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom splash = XInternAtom(display, "_NET_WM_WINDOW_TYPE_SPLASH", False);
    XWindowAttributes attrs;
    // Viewable means that the window and its ancestors are all mapped, so a hidden window rules
    // out the whole subtree below it.
    if (!XGetWindowAttributes(display, window, &attrs) || attrs.map_state != IsViewable)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool ours = false;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                           &data) == Success && data) {
        ours = n == 1 && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid);
        XFree(data);
    }
    // The first buffer has been freed, so the pointer is cleared before the second request.
    data = nullptr;
    if (ours && XGetWindowProperty(display, window, typeAtom, 0, 8, False, XA_ATOM, &type, &format, &n, &after,
                                   &data) == Success && data) {
        bool shown = false;
        // The type property is a list in order of preference, so the splash type may stand at any
        // of the up to eight places read.
        for (unsigned long k = 0; k < n; ++k)
            shown = shown || reinterpret_cast<Atom*>(data)[k] == splash;
        XFree(data);
        if (shown)
            return true;
    }
    // SplashShown starts at depth 1 with the root's children, so the search covers those and their
    // direct children: a frame and the window inside it.
    if (ours || depth >= 2)
        return false;  // a program's own top-level window holds no other top-level window
    Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &rootOut, &parent, &children, &count))
        return false;
    bool shown = false;
    for (unsigned i = 0; i < count && !shown; ++i)
        shown = SplashAtOrBelow(display, children[i], pid, depth + 1);
    if (children)
        XFree(children);
    return shown;
}

}  // namespace

bool SplashShown(Display* display, pid_t pid) {
    Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &rootOut, &parent, &children, &count))
        return false;
    bool shown = false;
    for (unsigned i = 0; i < count && !shown; ++i)
        shown = SplashAtOrBelow(display, children[i], pid, 1);
    if (children)
        XFree(children);
    return shown;
}

// Xlib's default handler ends the process on an error such as a window that is gone. With this one
// installed, the failing request just returns its failure value, which the functions here check.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// The pid must be a child of this process that nobody has waited for yet, since a process can be
// collected only once.
int WaitExit(pid_t pid, std::chrono::milliseconds deadline, const std::function<void()>& meanwhile) {
    int status = 0;
    const bool ended = rstest::WaitUntil(
        [&] {
            // WNOHANG makes this a look without waiting. When the process has ended, the call also
            // collects it and fills in the status used below.
            if (waitpid(pid, &status, WNOHANG) == pid)
                return true;
            if (meanwhile)
                meanwhile();
            return false;
        },
        "the program ends", deadline);
    // An exit code is returned as it is, and a death by signal as 128 plus the signal, as shells
    // do: SIGKILL, number 9, gives 137.
    if (ended)
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    kill(pid, SIGKILL);
    // SIGKILL cannot be ignored, so this wait ends soon; it collects the process so that no zombie
    // stays behind.
    waitpid(pid, nullptr, 0);
    return -1;
}

void WaitPastSplash(Display* display, pid_t pid, Window window) {
    EXPECT_TRUE(rstest::WaitUntil([&] { return !SplashShown(display, pid); }, "the splash screen goes",
                                  kProgramDeadline));
    WaitDrawn(display, window);
}

void WaitDrawn(Display* display, Window window) {
    std::string last;
    auto stillSince = std::chrono::steady_clock::now();
    EXPECT_TRUE(rstest::WaitUntil(
        [&] {
            std::string now = Pixels(display, window);
            // An unreadable window counts as a change, so failed looks never add up to stillness.
            // The clock restarts with each change: if the last one is seen at 0.4 s, the wait ends
            // at the first look from 0.7 s on.
            if (now.empty() || now != last) {
                last = std::move(now);
                stillSince = std::chrono::steady_clock::now();
                return false;
            }
            return std::chrono::steady_clock::now() - stillSince >= std::chrono::milliseconds(300);
        },
        "the window is drawn", kProgramDeadline));
}

int CloseAndWait(Display* display, pid_t pid, Window window) {
    // Starting at the present moment makes the first look send a request; later ones follow at
    // least 500 ms apart, however often WaitExit polls.
    auto nextAsk = std::chrono::steady_clock::now();
    return WaitExit(pid, kProgramDeadline, [&] {
        if (std::chrono::steady_clock::now() < nextAsk)
            return;
        SendDelete(display, window);
        nextAsk = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    });
}

std::vector<std::string> ToolkitComplaints(const std::string& errorsPath) {
    std::vector<std::string> complaints;
    std::ifstream errors(errorsPath);
    // A typical match is "(Rungsmith:4242): Gtk-WARNING **: ...", where the domain stands before
    // the hyphen. Lines of GLib's lower levels, such as messages, are left out.
    for (std::string line; std::getline(errors, line);) {
        // GLib's log lines read "(Program:pid): Domain-LEVEL **: ..."; pixman's errors come as
        // "*** BUG ***" followed by the function and its complaint.
        const bool glib = line.find("-CRITICAL **") != std::string::npos ||
                          line.find("-WARNING **") != std::string::npos;
        const bool pixman = line.find("*** BUG ***") != std::string::npos || line.find("pixman") != std::string::npos;
        if (glib || pixman)
            complaints.push_back(line);
    }
    return complaints;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---- own desktop -------------------------------------------------------------------------------

namespace {

// A process that does not outlive the test program, even when the test program dies.
void DieWithParent() { prctl(PR_SET_PDEATHSIG, SIGKILL); }

void EndProcess(pid_t pid) {
    // kill treats such values as groups: 0 would signal the test's own process group and -1 nearly
    // everything the user runs. The members start at -1, so a process that was never started ends
    // here.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    WaitExit(pid, std::chrono::seconds(10));  // killed when it does not end in time
}

// The window the root's _NET_SUPPORTING_WM_CHECK names, when that window names itself too: a
// window manager that follows the desktop conventions runs.
bool WindowManagerRuns(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    auto named = [&](Window window) -> Window {
        Atom type = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        Window found = 0;
        if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data) ==
                Success && data) {
            if (n == 1)
                found = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
            XFree(data);
        }
        return found;
    };
    const Window wm = named(DefaultRootWindow(display));
    // The root's property can outlive the manager that set it. Requiring the named window to carry
    // its own id rules out such a leftover.
    return wm != 0 && named(wm) == wm;
}

}  // namespace

OwnDesktop::OwnDesktop(int width, int height) {
    // The window manager needs the server's display name, so it is started only after the server
    // is up. The cleared name marks the failure, while error_ keeps the reason and the destructor
    // ends whatever was started.
    if (!StartServer(width, height) || !StartWindowManager())
        displayName_.clear();
}

OwnDesktop::~OwnDesktop() {
    // The order matters: the connection closes while its server still runs, since Xlib ends the
    // process when a connection breaks, and openbox goes before the server it draws on. home_ is
    // destroyed after this body, when openbox has ended.
    if (display_)
        XCloseDisplay(display_);
    EndProcess(windowManager_);
    EndProcess(server_);
}

bool OwnDesktop::StartServer(int width, int height) {
    int numberPipe[2];
    if (pipe(numberPipe) != 0) {
        error_ = "no pipe for the display number";
        return false;
    }
    // Xvfb is given the pipe's write end by number and picks a free display itself, so desktops
    // running side by side do not clash.
    const std::string fd = std::to_string(numberPipe[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server_ = fork();
    if (server_ == 0) {
        // The setting survives the exec, so it holds for Xvfb itself.
        DieWithParent();
        close(numberPipe[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
            close(quiet);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // The child must be the last holder of the write end. Then read returns 0 as soon as Xvfb
    // ends, instead of the loop running on to the deadline.
    close(numberPipe[1]);
    if (server_ < 0) {
        close(numberPipe[0]);
        error_ = "Xvfb could not be started";
        return false;
    }
    // Xvfb writes its display number once it takes connections.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kProgramDeadline;
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{numberPipe[0], POLLIN, 0};
        // The short poll lets the loop look at the deadline again every 100 ms, even when nothing
        // arrives.
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char chunk[16];
        const ssize_t got = read(numberPipe[0], chunk, sizeof chunk);
        if (got <= 0)
            break;  // Xvfb ended
        // The number may come in pieces, so they are collected until the newline shows that it is
        // complete: "99\n" becomes ":99".
        number.append(chunk, static_cast<size_t>(got));
    }
    close(numberPipe[0]);
    if (number.find('\n') == std::string::npos) {
        error_ = "Xvfb gave no display number";
        return false;
    }
    displayName_ = ":" + number.substr(0, number.find('\n'));
    display_ = XOpenDisplay(displayName_.c_str());
    if (!display_) {
        error_ = "cannot open the display " + displayName_;
        return false;
    }
    return true;
}

bool OwnDesktop::StartWindowManager() {
    const std::string log = home_.File("openbox.log");
    windowManager_ = fork();
    if (windowManager_ == 0) {
        DieWithParent();
        // Its settings and caches stay in the desktop's own folder.
        setenv("DISPLAY", displayName_.c_str(), 1);
        setenv("HOME", home_.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
        setenv("XDG_CACHE_HOME", home_.path().c_str(), 1);
        setenv("XDG_DATA_HOME", home_.path().c_str(), 1);
        // The log takes both output streams, so that a failed start can quote it in error_.
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
            close(out);
        }
        execlp("openbox", "openbox", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (windowManager_ < 0) {
        error_ = "openbox could not be started";
        return false;
    }
    bool ended = false;
    const bool runs = rstest::WaitUntil(
        [&] {
            int status = 0;
            // Looking for an early end first stops the wait at once when openbox is not installed
            // and the exec fails.
            if (waitpid(windowManager_, &status, WNOHANG) == windowManager_) {
                ended = true;
                return true;
            }
            return WindowManagerRuns(display_);
        },
        "openbox manages the screen", kProgramDeadline);
    if (ended || !runs) {
        // The process has already been collected here and its number may be given to another one,
        // so the destructor must not signal it. After a mere timeout the pid is kept, and the
        // destructor ends the process.
        if (ended)
            windowManager_ = -1;
        error_ = "openbox did not start (is it installed?): " + ReadText(log);
        return false;
    }
    return true;
}

}  // namespace progtest
