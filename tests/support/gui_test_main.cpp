// Main of GUI test programs: starts wxWidgets on the X display (Xvfb in the test run) and
// fails clearly when there is none. Listing the tests needs no display. A wxWidgets assertion fails
// the test in which it came instead of waiting in a box, and a modal dialog nobody answers is ended
// (support/fail_safe.h); one outside any test fails the program. Toolkit warnings and criticals
// are recorded (support/toolkit_log.h); under a window manager one fails the test in which it
// came, and one outside any test the program. The user's own folders are scratch ones for the
// whole run, the programs the tests start included.
#include "gui/widgets/scroll_bars.h"
#include "support/fail_safe.h"
#include "support/test_support.h"
#include "support/toolkit_log.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>

#include <cstdlib>
#include <cstring>

namespace {
class GuiTestApp : public wxApp {
public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        return true;
    }
};
}  // namespace

int main(int argc, char** argv) {
    rstest::ScopedUserFolders userFolders;
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        fprintf(stderr, "GUI tests need an X display: run them under xvfb-run.\n");
        return 1;
    }
    // A window manager does to the windows what users' desktops do (border sizes told late, sizes
    // set by the manager); a toolkit complaint there is a fault users see.
    const char* manager = std::getenv("RS_WINDOW_MANAGER");
    const bool managed = manager && *manager;
    // Recorded in every window test program, so a test can check its own run for them.
    rstest::RecordToolkitWarnings();
    rstest::ToolkitWarningListener* complaints = nullptr;
    if (managed) {
        complaints = new rstest::ToolkitWarningListener;
        ::testing::UnitTest::GetInstance()->listeners().Append(complaints);
    }
    rstest::FailTestsOnAsserts();
    // As both programs do, so the pictures show their scroll bars.
    UseClassicScrollBars();
    wxApp::SetInstance(new GuiTestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
        fprintf(stderr, "wxWidgets could not start on display %s\n", display);
        return 1;
    }
    // Under own_display.sh --wm the manager starts beside the program: the tests need it in charge.
    if (managed && !rstest::WaitForWindowManager()) {
        fprintf(stderr, "no window manager took display %s\n", display);
        return 1;
    }
    if (managed && !rstest::SettleManagerKeyBindings()) {
        fprintf(stderr, "the window manager on display %s did not take its key bindings again\n", display);
        return 1;
    }
    int rc = 0;
    {
        rstest::ModalWatchdog watchdog;
        rc = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    if (rstest::AssertsOutsideTests() > 0)
        rc = 1;
    if (complaints) {
        const std::vector<std::string> outside = complaints->OutsideTests();
        for (const std::string& message : outside)
            fprintf(stderr, "the toolkit complained outside any test: %s\n", message.c_str());
        if (!outside.empty())
            rc = 1;
    }
    return rc;
}
