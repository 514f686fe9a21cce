// The Rungsmith program itself: started with a temporary settings folder and a project path with
// blanks on its command line, it shows the project in its title, closes when the window manager
// asks it to, and leaves the project as the newest entry of Edit.dat.
#include "base/app_folders.h"
#include "model/ladder_doc.h"

#include "program_windows.h"
#include "support/test_support.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include <X11/Xlib.h>

#include <chrono>
#include <string>

namespace {

using namespace progtest;

// No toolkit complaint (a window asking for a negative size, a widget used wrongly) in what the
// program wrote to its standard error.
void ExpectNoToolkitComplaints(const std::string& errorsPath) {
    for (const std::string& line : ToolkitComplaints(errorsPath))
        ADD_FAILURE() << line;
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
    ExpectNoToolkitComplaints(errorsPath);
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
    ExpectNoToolkitComplaints(errorsPath);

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
