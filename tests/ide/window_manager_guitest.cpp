// Both programs under a real window manager (openbox) on a 1600 × 1000 screen of their own, each
// started with a fresh settings folder: the main window comes up maximised in the manager's frame,
// F1 there opens the help window where the program has one (which keeps its place in the
// settings folder when it closes), the configuration tool's menus and dialogs serve a main window
// given back its own size, and the program writes no toolkit complaint to its standard error. A
// decorated window's first show waits for the manager's border sizes, which no test without a
// window manager goes through. Rungsmith started with a project, as a file manager starts it,
// takes the ladder keys after a click.
#include "base/app_folders.h"
#include "model/element.h"
#include "model/instruction_table.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/rung.h"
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
#include <vector>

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

// Has the manager maximise the window or give it back its own size, and waits until the screen
// shows it so: narrower than the maximised width when given back.
::testing::AssertionResult MaximiseAndWait(Display* display, Window window, bool maximised, int maximisedWidth) {
    SetMaximised(display, window, maximised);
    const ::testing::AssertionResult done = rstest::WaitUntil(
        [&] {
            XWindowAttributes shown{};
            return Maximised(display, window) == maximised && XGetWindowAttributes(display, window, &shown) &&
                   (shown.width >= maximisedWidth) == maximised;
        },
        maximised ? "the window is maximised" : "the window has its own size again", kProgramDeadline);
    if (done)
        WaitDrawn(display, window);
    return done;
}

int WidthOf(Display* display, Window window) {
    XWindowAttributes shown{};
    return XGetWindowAttributes(display, window, &shown) ? shown.width : 0;
}

// One program started on a desktop of its own with a fresh settings folder, its standard error
// kept for the toolkit's complaints.
class ProgramRun {
public:
    ProgramRun() : desktop_(kScreenWidth, kScreenHeight), errorsPath_(work_.File("stderr.txt")) {
        XSetErrorHandler(IgnoreXErrors);
    }
    // A program left running by a failed step is ended.
    ~ProgramRun() {
        if (pid_ > 0)
            WaitExit(pid_, std::chrono::milliseconds(0));
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Starts the program and waits until its main window is on the screen, maximised, and the
    // splash screen has gone: the user sees the window then, and it must take keys (it may still be
    // drawing); false (with the failure added) when it is not.
    ::testing::AssertionResult Start(const char* name, const char* title, const std::vector<std::string>& args = {}) {
        if (desktop_.DisplayName().empty())
            return ::testing::AssertionFailure() << desktop_.Error();
        const std::string program = (GetProgramFolder() + "/" + name).ToStdString();
        pid_ = progtest::Start(program, args, settings_.path(), errorsPath_, desktop_.DisplayName());
        if (pid_ <= 0)
            return ::testing::AssertionFailure() << name << " did not start";
        if (!rstest::WaitUntil(
                [&] { return (window_ = FindWindow(display(), DefaultRootWindow(display()), title)) != 0; },
                std::string("a window titled ") + title, kProgramDeadline)) {
            WaitExit(pid_, std::chrono::milliseconds(0));
            pid_ = -1;
            return ::testing::AssertionFailure() << "no window titled " << title << "; standard error:\n"
                                                 << ReadText(errorsPath_);
        }
        EXPECT_TRUE(rstest::WaitUntil([&] { return Maximised(display(), window_); }, "the window is maximised",
                                      kProgramDeadline));
        EXPECT_TRUE(rstest::WaitUntil([&] { return !SplashShown(display(), pid_); }, "the splash screen goes",
                                      kProgramDeadline));
        return ::testing::AssertionSuccess();
    }

    // Closes the main window, checks that the program ends well and fails on every toolkit
    // complaint it wrote to its standard error.
    void CloseAndCheck(const char* name) {
        EXPECT_EQ(CloseAndWait(display(), pid_, window_), 0);
        pid_ = -1;
        for (const std::string& line : ToolkitComplaints(errorsPath_))
            ADD_FAILURE() << name << ": " << line;
    }

    Display* display() const { return desktop_.display(); }
    Window window() const { return window_; }
    const rstest::TempDir& settings() const { return settings_; }

private:
    OwnDesktop desktop_;
    rstest::TempDir settings_;  // empty: the program's first start
    rstest::TempDir work_;
    std::string errorsPath_;
    pid_t pid_ = -1;
    Window window_ = 0;
};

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
    ProgramRun run;
    ASSERT_TRUE(run.Start(row.program, row.title));
    Display* display = run.display();
    const Window window = run.window();

    if (row.helpTitle) {
        // At once: the window takes keys as soon as the user sees it, drawn to the end or not.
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
                wxString::FromUTF8(run.settings().File("Rungsmith Studio/HelpWindow.ini")), &kept));
        }
    }
    WaitDrawn(display, window);
    EXPECT_TRUE(SaveShot(display, DefaultRootWindow(display), row.picture));
    run.CloseAndCheck(row.program);
}

// A menu command of the configuration tool typed on the keyboard, and the dialog it opens.
struct MenuDialogRow {
    const char* command;
    std::vector<std::vector<KeySym>> keys;
    const char* title;
    const char* picture;  // the whole screen with the dialog over the main window
};

// The configuration tool's main window given back its own size (the program starts maximised; its
// own size is its smallest): every field of the status bar, which menu help writes into, and
// every dialog the menus open have room, and maximising and restoring again lay nothing out below
// its size. The toolkit complains of anything laid out at a negative size on the program's
// standard error: GTK through GLib's log, pixman, under cairo, by a line of its own.
TEST(ConfigToolNotMaximised, MenusDialogsAndMaximisingWithoutToolkitComplaints) {
    const MenuDialogRow rows[] = {
        {"File > New", {{XK_Alt_L, XK_f}, {XK_n}}, "dlg_fileNew", "config_tool_restored_file_new.png"},
        // Alt+T is also the log area's "Clear &Txt": F10 opens the menu bar at File, and a menu
        // reached by Right has no item chosen yet.
        {"Tools > Option...", {{XK_F10}, {XK_Right}, {XK_Right}, {XK_Down}, {XK_Return}}, "qx5OptionsDialog",
         "config_tool_restored_options.png"},
        // "Off line" is disabled while the link is closed: Down goes from "On line" to this one.
        {"Controller > PC Communication Set...", {{XK_Alt_L, XK_c}, {XK_Down}, {XK_Return}}, "communication settings",
         "config_tool_restored_comm_settings.png"},
    };
    ProgramRun run;
    ASSERT_TRUE(run.Start("Tavik52Config", "wxMSW Tavik52 Config Tools"));
    Display* display = run.display();
    const Window window = run.window();
    WaitDrawn(display, window);
    const int maximisedWidth = WidthOf(display, window);
    ASSERT_TRUE(MaximiseAndWait(display, window, false, maximisedWidth));
    EXPECT_TRUE(SaveShot(display, DefaultRootWindow(display), "config_tool_restored.png"));

    for (const MenuDialogRow& row : rows) {
        SCOPED_TRACE(row.command);
        ASSERT_TRUE(TypeKeys(display, window, row.keys)) << "the main window did not become active";
        Window dialog = 0;
        ASSERT_TRUE(rstest::WaitUntil(
            [&] { return (dialog = FindWindow(display, DefaultRootWindow(display), row.title)) != 0; },
            std::string("the command opens ") + row.title, kProgramDeadline));
        WaitDrawn(display, dialog);
        EXPECT_TRUE(SaveShot(display, DefaultRootWindow(display), row.picture));
        ASSERT_TRUE(PressKey(display, dialog, XK_Escape)) << "the dialog did not become active";
        ASSERT_TRUE(rstest::WaitUntil(
            [&] { return FindWindow(display, DefaultRootWindow(display), row.title) == 0; },
            std::string("Escape closes ") + row.title, kProgramDeadline));
    }

    EXPECT_TRUE(MaximiseAndWait(display, window, true, maximisedWidth));
    EXPECT_TRUE(MaximiseAndWait(display, window, false, maximisedWidth));
    run.CloseAndCheck("Tavik52Config");
}

// The kind of each of the first three cells of the first network's first row of the main block, as
// the project file holds them; empty when the file cannot be read.
std::vector<int> FirstCellKinds(const wxString& path) {
    CLadderDoc doc;
    if (!doc.OnOpenDocument(path))
        return {};
    CRung* first = doc.GetLadderManager()->MainBlocks()[0]->GetLadder()->GetRung(0);
    std::vector<int> kinds;
    for (int column = 0; column < 3; ++column)
        kinds.push_back(first->GetElementAt(0, column)->GetKind());
    return kinds;
}

// Rungsmith started with a project as a file manager starts it, the project opened while the
// splash screen holds the main window disabled: once the splash has gone, a click into the ladder
// gives it the keys. The click lands below the networks, so that no cell takes the cursor: the
// first arrow shows it on the first cell, the next moves it, Delete empties that cell and Ctrl+S
// saves what the keys did.
TEST(RungsmithUnderWindowManager, ProjectNamedOnTheCommandLineTakesKeysAfterAClick) {
    rstest::TempDir dir;
    const wxString path = wxString::FromUTF8(dir.File("keys.rgx"));
    {
        CLadderDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.SetCpuType(1);
        CRung* first = doc.GetLadderManager()->MainBlocks()[0]->GetLadder()->GetRung(0);
        for (int column = 0; column < 3; ++column) {
            CElement* cell = first->GetElementAt(0, column);
            cell->SetKind(ElementKind::CONTACT_NO);
            cell->ResetParams();
            cell->SetParamText(0, wxString::Format("I0.%d", column));
        }
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    ProgramRun run;
    const std::string title = "Rungsmith Studio - " + path.ToStdString();
    ASSERT_TRUE(run.Start("Rungsmith", title.c_str(), {path.ToStdString()}));
    Display* display = run.display();
    const Window window = run.window();
    WaitDrawn(display, window);

    // Right of the project tree, above the output bar and well below the one network there is.
    XWindowAttributes shown{};
    ASSERT_TRUE(XGetWindowAttributes(display, window, &shown));
    int x = 0, y = 0;
    Window child = 0;
    ASSERT_TRUE(XTranslateCoordinates(display, window, DefaultRootWindow(display), shown.width * 6 / 10,
                                      shown.height * 45 / 100, &x, &y, &child));
    ASSERT_TRUE(ClickAt(display, x, y));
    ASSERT_TRUE(TypeKeys(display, window, {{XK_Right}, {XK_Right}, {XK_Delete}}))
        << "the main window did not become active";
    // Save is there for a changed project only, and the menu learns of the change when the program
    // is idle, as the title does: a user sees the change before saving it.
    ASSERT_TRUE(rstest::WaitUntil([&] { return WindowName(display, window) == title + "*"; },
                                  "the title marks the project changed", kProgramDeadline));
    WaitDrawn(display, window);
    ASSERT_TRUE(TypeKeys(display, window, {{XK_Control_L, XK_s}}));
    const std::vector<int> expected = {ElementKind::CONTACT_NO, ElementKind::EMPTY, ElementKind::CONTACT_NO};
    const bool saved = rstest::WaitUntil([&] { return FirstCellKinds(path) == expected; },
                                         "the keys empty the second cell and save the project", kProgramDeadline);
    WaitDrawn(display, window);
    EXPECT_TRUE(SaveShot(display, DefaultRootWindow(display), "rungsmith_command_line_project_keys.png"));
    EXPECT_TRUE(saved) << "the first row of the first network holds (a contact is 20, an empty cell 0): "
                       << ::testing::PrintToString(FirstCellKinds(path));
    run.CloseAndCheck("Rungsmith");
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
