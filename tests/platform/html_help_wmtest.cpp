// The help window under a window manager, moved, sized and closed through the manager as a user
// does it: it comes up centred over the window that asks for it (the screen's top-left corner is
// where the manager put it by itself), and afterwards where the user left it, at the size the
// user gave it, on the next opening and in the next run; a place on no screen now comes back onto
// the screen.
#include "platform/gui/html_help.h"

#include "base/app_folders.h"

#include "support/test_support.h"
#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
// After GTK: Xlib's macros clash with names in other headers.
#include <X11/Xlib.h>

namespace {

Window XidOf(wxTopLevelWindow* window) {
    GtkWidget* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    GdkWindow* shown = widget ? gtk_widget_get_window(widget) : nullptr;
    return shown && GDK_IS_X11_WINDOW(shown) ? gdk_x11_window_get_xid(shown) : 0;
}

Display* XDisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

// A message to the window manager about the window, as a pager or the user's mouse sends it.
void AskManager(wxTopLevelWindow* window, const char* message, long l0, long l1 = 0, long l2 = 0, long l3 = 0,
                long l4 = 0) {
    Display* display = XDisplay();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = XidOf(window);
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

// The size of the window's inside as the X server has it.
wxSize InsideOf(wxTopLevelWindow* window) {
    Display* display = XDisplay();
    XSync(display, False);
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XidOf(window) || !XGetGeometry(display, XidOf(window), &root, &x, &y, &width, &height, &border, &depth))
        return wxSize();
    return wxSize(static_cast<int>(width), static_cast<int>(height));
}

std::string Text(const wxRect& r) {
    return std::to_string(r.x) + ", " + std::to_string(r.y) + " size " + std::to_string(r.width) + " x " +
           std::to_string(r.height);
}

struct MainWindowRow {
    const char* name;
    bool maximised;  // as the program shows its main window
};
void PrintTo(const MainWindowRow& row, std::ostream* out) { *out << row.name; }

class HelpWindowUnderManager : public rstest::MainWindowInFront<::testing::TestWithParam<MainWindowRow>> {
protected:
    void SetUp() override {
        MainWindowInFront::SetUp();
        if (HasFatalFailure()) return;
        if (GetParam().maximised) {
            frame_->Maximize();
            const wxRect area = wxDisplay(0u).GetClientArea();
            ASSERT_TRUE(rstest::PumpUntil([&] { return rstest::ScreenRectOf(frame_).GetSize() == area.GetSize(); },
                                          "the main window fills the screen"));
        } else {
            ASSERT_TRUE(rstest::MoveByWindowManager(frame_, wxPoint(260, 170)));
        }
        help_ = NewHelp();
    }
    void TearDown() override {
        help_.reset();  // closes the help window
        rstest::PumpEvents();
        MainWindowInFront::TearDown();
    }

    // Help over the main window, keeping its place in the test's own file.
    std::unique_ptr<CHtmlHelp> NewHelp() {
        auto help = std::make_unique<CHtmlHelp>();
        help->KeepPlaceIn(wxString::FromUTF8(placeFile_));
        EXPECT_TRUE(help->Initialize(CHtmlHelp::BookPath(GetProgramFolder()), frame_));
        return help;
    }
    wxHtmlHelpFrame* HelpFrame() {
        auto* controller = help_ ? dynamic_cast<wxHtmlHelpController*>(help_->GetController()) : nullptr;
        return controller ? controller->GetFrame() : nullptr;
    }
    // Help > contents: waits until the manager has framed and shown the help window.
    wxHtmlHelpFrame* Open() {
        EXPECT_TRUE(help_->DisplayContents());
        wxHtmlHelpFrame* shown = nullptr;
        EXPECT_TRUE(rstest::PumpUntil(
            [&] {
                shown = HelpFrame();
                return shown && shown->IsShown() && rstest::FrameExtentsOf(shown).top > 0 &&
                       !rstest::ScreenRectOf(shown).IsEmpty();
            },
            "the help window shows"));
        return shown;
    }
    // The user drags the window there and its corner until its inside has that size.
    ::testing::AssertionResult MoveAndSize(wxHtmlHelpFrame* frame, const wxPoint& to, const wxSize& inside) {
        // _NET_MOVERESIZE_WINDOW from a pager, as MoveByWindowManager sends it, with the size too.
        const rstest::FrameExtents extents = rstest::FrameExtentsOf(frame);
        AskManager(frame, "_NET_MOVERESIZE_WINDOW", StaticGravity | (0xF << 8) | (2 << 12),
                   to.x + std::max(extents.left, 0), to.y + std::max(extents.top, 0), inside.x, inside.y);
        ::testing::AssertionResult done = rstest::PumpUntil(
            [&] {
                return InsideOf(frame) == inside && rstest::ScreenRectOf(frame).GetPosition() == to &&
                       frame->GetPosition() == to && frame->GetSize() == rstest::ScreenRectOf(frame).GetSize();
            },
            "the manager moves and sizes the help window and the program hears of it");
        if (!done)
            done << " (the screen shows it at " << Text(rstest::ScreenRectOf(frame)) << ", inside "
                 << Text(wxRect(InsideOf(frame))) << "; the program has it at " << Text(frame->GetRect()) << ")";
        return done;
    }
    // The user closes the window with the manager's close button.
    ::testing::AssertionResult CloseByManager(wxHtmlHelpFrame* frame) {
        AskManager(frame, "_NET_CLOSE_WINDOW", 0, 2);
        return rstest::PumpUntil([&] { return HelpFrame() == nullptr; }, "the help window closes");
    }
    // Waits until the help window lies there at that inside size, as the screen shows it.
    ::testing::AssertionResult PumpUntilAt(wxHtmlHelpFrame* frame, const wxPoint& at, const wxSize& inside) {
        ::testing::AssertionResult there = rstest::PumpUntil(
            [&] { return rstest::ScreenRectOf(frame).GetPosition() == at && InsideOf(frame) == inside; },
            "the help window comes up where the user left it, at the size the user gave it");
        if (!there)
            there << " (it lies at " << Text(rstest::ScreenRectOf(frame)) << ", inside " << InsideOf(frame).x << " x "
                  << InsideOf(frame).y << ")";
        return there;
    }

    rstest::TempDir dir_;
    std::string placeFile_ = dir_.File("settings/HelpWindow.ini");
    std::unique_ptr<CHtmlHelp> help_;
};

TEST_P(HelpWindowUnderManager, FirstOpensCentredOverTheMainWindow) {
    wxHtmlHelpFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(rstest::PumpUntilCentredOver(frame, frame_));
    EXPECT_NE(rstest::ScreenRectOf(frame).GetPosition(), wxPoint(0, 0));
    EXPECT_TRUE(rstest::SaveDesktopShot(std::string("help_window_first_open_") + GetParam().name + ".png"));
}

TEST_P(HelpWindowUnderManager, ReopensWhereTheUserLeftItAtTheSizeTheUserGaveIt) {
    wxHtmlHelpFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    const wxPoint to(90, 60);
    const wxSize inside = InsideOf(frame) + wxSize(120, 90);
    ASSERT_TRUE(MoveAndSize(frame, to, inside));
    ASSERT_TRUE(CloseByManager(frame));
    frame = Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(PumpUntilAt(frame, to, inside));
    EXPECT_TRUE(rstest::SaveDesktopShot(std::string("help_window_reopened_") + GetParam().name + ".png"));
}

TEST_P(HelpWindowUnderManager, TheNextRunOpensItWhereThisOneLeftIt) {
    wxHtmlHelpFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    const wxPoint to(400, 300);
    const wxSize inside = InsideOf(frame) + wxSize(60, 40);
    ASSERT_TRUE(MoveAndSize(frame, to, inside));
    const wxSize client = frame->GetClientSize();
    // The program ends with the help window open.
    help_.reset();
    rstest::PumpEvents();
    HelpWindowPlace kept;
    ASSERT_TRUE(ReadHelpWindowPlace(wxString::FromUTF8(placeFile_), &kept));
    EXPECT_EQ(wxPoint(kept.x, kept.y), to);
    EXPECT_EQ(wxSize(kept.width, kept.height), client);
    help_ = NewHelp();
    frame = Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(PumpUntilAt(frame, to, inside));
}

TEST_P(HelpWindowUnderManager, APlaceOnNoScreenNowComesBackOntoTheScreen) {
    // Left on a second screen that is gone, further right and down than this one reaches.
    const wxSize inside(640, 420);  // of the inside the program lays out
    ASSERT_TRUE(WriteHelpWindowPlace(wxString::FromUTF8(placeFile_), {1500, 1200, inside.x, inside.y}));
    help_ = NewHelp();
    wxHtmlHelpFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    const wxRect area = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(rstest::PumpUntil([&] { return area.Contains(rstest::ScreenRectOf(frame)); },
                                  "the help window lies wholly on the screen"))
        << "it lies at " << Text(rstest::ScreenRectOf(frame)) << ", the screen's work area is " << Text(area);
    EXPECT_EQ(frame->GetClientSize(), inside) << "the size it was left at";
    EXPECT_TRUE(rstest::SaveDesktopShot(std::string("help_window_back_on_screen_") + GetParam().name + ".png"));
}

const MainWindowRow kMainWindows[] = {
    {"Window", false},
    {"Maximised", true},
};
INSTANTIATE_TEST_SUITE_P(MainWindows, HelpWindowUnderManager, ::testing::ValuesIn(kMainWindows),
                         [](const ::testing::TestParamInfo<MainWindowRow>& info) { return info.param.name; });

}  // namespace
