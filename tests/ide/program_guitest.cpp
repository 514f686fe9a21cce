// The Rungsmith program itself: started with a temporary settings folder and a project path with
// blanks on its command line, it shows the project in its title, closes when the window manager
// asks it to, and leaves the project as the newest entry of Edit.dat.
#include "base/app_folders.h"
#include "model/ladder_doc.h"

#include "support/test_support.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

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

// Depth-first search for a window whose name is exactly the title.
Window FindWindow(Display* display, Window root, const std::string& title, int depth = 0) {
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
    if (children)
        XFree(children);
    return found;
}

// Asks a window to close as a window manager does.
void SendDelete(Display* display, Window window) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Saves what the X server shows of a window (the program's own window, from outside) as a PNG.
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
            image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    XDestroyImage(shot);
    return image.SaveFile(rstest::ArtifactPath(name), wxBITMAP_TYPE_PNG);
}

// The window's pixels as the X server holds them (empty when it cannot be read).
std::string Pixels(Display* display, Window window) {
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display, window, &attrs) || attrs.width <= 0 || attrs.height <= 0)
        return std::string();
    XImage* shot = XGetImage(display, window, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
    if (!shot)
        return std::string();
    std::string bytes(shot->data, static_cast<size_t>(shot->bytes_per_line) * attrs.height);
    XDestroyImage(shot);
    return bytes;
}

// The program's standard error goes to errorsPath.
pid_t Start(const std::string& program, const std::vector<std::string>& args,
            const std::string& settingsHome, const std::string& errorsPath) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", settingsHome.c_str(), 1);
        const int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (errors >= 0) {
            dup2(errors, 2);
            close(errors);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// True while a shown splash window of the process is on the screen.
bool SplashShown(Display* display, pid_t pid) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const Atom typeAtom = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom splash = XInternAtom(display, "_NET_WM_WINDOW_TYPE_SPLASH", False);
    Window rootOut = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &rootOut, &parent, &children, &count))
        return false;
    bool shown = false;
    for (unsigned i = 0; i < count && !shown; ++i) {
        XWindowAttributes attrs;
        if (!XGetWindowAttributes(display, children[i], &attrs) || attrs.map_state != IsViewable)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        bool ours = false;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                               &data) == Success && data) {
            ours = n == 1 && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid);
            XFree(data);
        }
        data = nullptr;
        if (ours && XGetWindowProperty(display, children[i], typeAtom, 0, 8, False, XA_ATOM, &type, &format, &n,
                                       &after, &data) == Success && data) {
            for (unsigned long k = 0; k < n; ++k)
                shown = shown || reinterpret_cast<Atom*>(data)[k] == splash;
            XFree(data);
        }
    }
    if (children)
        XFree(children);
    return shown;
}

// How long the program may take for a step: a sanitizer build on a loaded machine takes over 20 s
// to show its main window.
constexpr std::chrono::seconds kProgramDeadline(120);

// A window that went away between a look and a request is no fault of the program.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Waits for the process to end; -1 when it has not ended in time (it is then killed).
int WaitExit(pid_t pid, std::chrono::milliseconds deadline, const std::function<void()>& meanwhile = nullptr) {
    int status = 0;
    const bool ended = rstest::WaitUntil(
        [&] {
            if (waitpid(pid, &status, WNOHANG) == pid)
                return true;
            if (meanwhile)
                meanwhile();
            return false;
        },
        "the program ends", deadline);
    if (ended)
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// Waits for the splash screen to go and for what lay under it to be drawn again: the window is
// then as the user sees it.
void WaitPastSplash(Display* display, pid_t pid, Window window) {
    EXPECT_TRUE(rstest::WaitUntil([&] { return !SplashShown(display, pid); }, "the splash screen goes",
                                  kProgramDeadline));
    std::string last;
    auto stillSince = std::chrono::steady_clock::now();
    EXPECT_TRUE(rstest::WaitUntil(
        [&] {
            std::string now = Pixels(display, window);
            if (now.empty() || now != last) {
                last = std::move(now);
                stillSince = std::chrono::steady_clock::now();
                return false;
            }
            return std::chrono::steady_clock::now() - stillSince >= std::chrono::milliseconds(300);
        },
        "the window is drawn", kProgramDeadline));
}

// Closes the window as a window manager does and returns the program's exit code. The window
// ignores a close until the going splash screen has released it: asked again while it stands.
int CloseAndWait(Display* display, pid_t pid, Window window) {
    auto nextAsk = std::chrono::steady_clock::now();
    return WaitExit(pid, kProgramDeadline, [&] {
        if (std::chrono::steady_clock::now() < nextAsk)
            return;
        SendDelete(display, window);
        nextAsk = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    });
}

// No toolkit complaint (a window asking for a negative size, a widget used wrongly) in what the
// program wrote to its standard error.
void ExpectNoGtkCritical(const std::string& errorsPath) {
    std::ifstream errors(errorsPath);
    for (std::string line; std::getline(errors, line);)
        EXPECT_EQ(std::string::npos, line.find("Gtk-CRITICAL")) << line;
}

// Started without a project (the welcome page) the program prints no toolkit complaint either.
TEST(RungsmithProgram, StartsWithTheWelcomePageWithoutToolkitComplaints) {
    rstest::TempDir settings;
    rstest::TempDir work;
    const std::string program = (GetProgramFolder() + "/Rungsmith").ToStdString();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const std::string errorsPath = work.path() + "/stderr.txt";
    const pid_t pid = Start(program, {}, settings.path(), errorsPath);
    ASSERT_GT(pid, 0);
    XSetErrorHandler(IgnoreXErrors);
    Window window = 0;
    EXPECT_TRUE(rstest::WaitUntil(
        [&] { return (window = FindWindow(display, DefaultRootWindow(display), "Rungsmith Studio")) != 0; },
        "the main window", kProgramDeadline));
    if (window) {
        // Past the splash screen, so that the enabled main window and the welcome page have drawn.
        WaitPastSplash(display, pid, window);
        EXPECT_EQ(CloseAndWait(display, pid, window), 0);
    } else {
        WaitExit(pid, std::chrono::milliseconds(0));
    }
    XCloseDisplay(display);
    ExpectNoGtkCritical(errorsPath);
}

TEST(RungsmithProgram, OpensTheCommandLineProjectAndRemembersItAtExit) {
    rstest::TempDir settings;
    rstest::TempDir work;
    const std::string folder = work.path() + "/my projects";
    ASSERT_TRUE(EnsureFolder(folder));
    const std::string project = folder + "/line one.rgx";
    {
        CLadderDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        ASSERT_TRUE(doc.OnSaveDocument(project));
    }
    const std::string program = (GetProgramFolder() + "/Rungsmith").ToStdString();
    ASSERT_TRUE(wxFileName::IsFileExecutable(program)) << program;

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // The shell split the path at its blanks.
    const std::string errorsPath = work.path() + "/stderr.txt";
    const pid_t pid = Start(program, {work.path() + "/my", "projects/line", "one.rgx"}, settings.path(), errorsPath);
    ASSERT_GT(pid, 0);

    const std::string title = "Rungsmith Studio - " + project;
    Window window = 0;
    XSetErrorHandler(IgnoreXErrors);
    if (!rstest::WaitUntil(
            [&] { return (window = FindWindow(display, DefaultRootWindow(display), title)) != 0; },
            "a window titled " + title, kProgramDeadline)) {
        WaitExit(pid, std::chrono::milliseconds(0));
        XCloseDisplay(display);
        FAIL() << "no window titled " << title;
    }
    WaitPastSplash(display, pid, window);
    EXPECT_TRUE(SaveShot(display, window, "rungsmith_program.png"));
    const int rc = CloseAndWait(display, pid, window);
    XCloseDisplay(display);
    EXPECT_EQ(rc, 0);
    ExpectNoGtkCritical(errorsPath);

    const wxString editDat = settings.path() + "/Rungsmith Studio/cfg_Edit/Edit.dat";
    ASSERT_TRUE(wxFileName::FileExists(editDat));
    wxFileConfig config(wxEmptyString, wxEmptyString, editDat, wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_NO_ESCAPE_CHARACTERS);
    EXPECT_EQ(config.Read("/FileHistory/file0", ""), wxString(project));
    EXPECT_EQ(config.Read("/FileHistory/file1", "?"), "");
    EXPECT_EQ(config.Read("/ElemWidth/CONTACT_WIDTH", 0L), 50);
    EXPECT_TRUE(config.HasEntry("/LadderShow/Show_Symbol"));
    EXPECT_TRUE(wxFileName::DirExists(settings.path() + "/Rungsmith Studio/cfg_locale"));
}

}  // namespace
