// Both programs under a real window manager (openbox) on a 1600 × 1000 screen of their own, each
// started with a fresh settings folder: the main window comes up maximised in the manager's frame,
// F1 there opens the help window where the program has one (which keeps its place in the
// settings folder when it closes), and the program writes no toolkit complaint to its standard
// error. A decorated window's first show waits for the manager's border
// sizes, which no test without a window manager goes through.
#include "base/app_folders.h"
#include "platform/help_window_place.h"

#include "program_windows.h"
#include "support/test_support.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <ostream>
#include <string>

namespace {

using namespace progtest;

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;

// True when the window manager holds the window maximised both ways.
bool Maximised(Display* display, Window window) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom horizontal = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    const Atom vertical = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool wide = false, tall = false;
    if (XGetWindowProperty(display, window, state, 0, 32, False, XA_ATOM, &type, &format, &n, &after, &data) ==
            Success && data) {
        for (unsigned long k = 0; k < n; ++k) {
            wide = wide || reinterpret_cast<Atom*>(data)[k] == horizontal;
            tall = tall || reinterpret_cast<Atom*>(data)[k] == vertical;
        }
        XFree(data);
    }
    return wide && tall;
}

struct ProgramRow {
    const char* program;
    const char* title;    // of the main window when no document is open
    const char* picture;  // the whole screen, window manager's frame included
    const char* helpTitle;    // of the window F1 opens; null: the program has none
    const char* helpPicture;  // the whole screen with the help window
    const char* smallHelpPicture;  // the same with the help window made small
};

void PrintTo(const ProgramRow& row, std::ostream* out) { *out << row.program; }

class ProgramUnderWindowManager : public ::testing::TestWithParam<ProgramRow> {};

TEST_P(ProgramUnderWindowManager, StartsMaximisedWithoutToolkitComplaints) {
    const ProgramRow& row = GetParam();
    OwnDesktop desktop(kScreenWidth, kScreenHeight);
    ASSERT_FALSE(desktop.DisplayName().empty()) << desktop.Error();
    Display* display = desktop.display();
    XSetErrorHandler(IgnoreXErrors);

    rstest::TempDir settings;  // empty: the program's first start
    rstest::TempDir work;
    const std::string errorsPath = work.File("stderr.txt");
    const std::string program = (GetProgramFolder() + "/" + row.program).ToStdString();
    const pid_t pid = Start(program, {}, settings.path(), errorsPath, desktop.DisplayName());
    ASSERT_GT(pid, 0);

    Window window = 0;
    if (!rstest::WaitUntil(
            [&] { return (window = FindWindow(display, DefaultRootWindow(display), row.title)) != 0; },
            std::string("a window titled ") + row.title, kProgramDeadline)) {
        WaitExit(pid, std::chrono::milliseconds(0));
        FAIL() << "no window titled " << row.title << "; standard error:\n" << ReadText(errorsPath);
    }
    EXPECT_TRUE(rstest::WaitUntil([&] { return Maximised(display, window); }, "the window is maximised",
                                  kProgramDeadline));
    WaitPastSplash(display, pid, window);
    EXPECT_TRUE(SaveShot(display, DefaultRootWindow(display), row.picture));

    if (row.helpTitle) {
        EXPECT_TRUE(PressKey(display, window, XK_F1)) << "the main window did not become active";
        Window help = 0;
        const ::testing::AssertionResult opened = rstest::WaitUntil(
            [&] { return (help = FindWindow(display, DefaultRootWindow(display), row.helpTitle)) != 0; },
            std::string("F1 opens a window titled ") + row.helpTitle, kProgramDeadline);
        EXPECT_TRUE(opened);
        if (opened) {
            WaitDrawn(display, help);
            EXPECT_TRUE(SaveShot(display, DefaultRootWindow(display), row.helpPicture));
            // Made as small as the manager lets it, it still has room for its controls.
            XWindowAttributes shown{};
            XGetWindowAttributes(display, help, &shown);
            XResizeWindow(display, help, 100, 100);
            XFlush(display);
            EXPECT_TRUE(rstest::WaitUntil(
                [&] {
                    XWindowAttributes now{};
                    return XGetWindowAttributes(display, help, &now) && now.width < shown.width;
                },
                "the help window gets smaller", kProgramDeadline));
            WaitDrawn(display, help);
            EXPECT_TRUE(SaveShot(display, DefaultRootWindow(display), row.smallHelpPicture));
            SendDelete(display, help);
            EXPECT_TRUE(rstest::WaitUntil(
                [&] { return FindWindow(display, DefaultRootWindow(display), row.helpTitle) == 0; },
                "the help window closes", kProgramDeadline));
            // Where it was left is kept in the settings folder for the next run.
            HelpWindowPlace kept;
            EXPECT_TRUE(ReadHelpWindowPlace(
                wxString::FromUTF8(settings.File("Rungsmith Studio/HelpWindow.ini")), &kept));
        }
    }
    EXPECT_EQ(CloseAndWait(display, pid, window), 0);

    for (const std::string& line : ToolkitComplaints(errorsPath))
        ADD_FAILURE() << row.program << ": " << line;
}

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, ProgramUnderWindowManager,
    ::testing::Values(ProgramRow{"Rungsmith", "Rungsmith Studio", "rungsmith_window_manager.png",
                                 "Help: Rungsmith Studio", "rungsmith_help_window_manager.png",
                                 "rungsmith_small_help_window_manager.png"},
                      ProgramRow{"Tavik52Config", "wxMSW Tavik52 Config Tools", "config_tool_window_manager.png",
                                 nullptr, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<ProgramRow>& info) { return std::string(info.param.program); });

}  // namespace
