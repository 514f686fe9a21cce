// Help: the book shipped in the program folder loads and shows; a folder without it refuses; a
// help window's remembered place is fitted onto the screens there are now.
#include "platform/gui/html_help.h"

#include "base/app_folders.h"
#include "platform/gui/first_show.h"

#include "support/test_support.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/helpbase.h>

#include <vector>

namespace {

TEST(HtmlHelp, ShippedBookLoadsAndShowsItsContents) {
    CHtmlHelp help;
    // Asked before a book is loaded, the call must return false rather than show an empty window.
    EXPECT_FALSE(help.DisplayContents());
    ASSERT_TRUE(help.Initialize(CHtmlHelp::BookPath(GetProgramFolder())));
    EXPECT_TRUE(help.IsReady());
    EXPECT_TRUE(help.DisplayContents());
    rstest::PumpEvents();
    // The window is closed through the controller while the help object still exists, and events
    // are pumped again so the closing is handled before the test ends.
    help.GetController()->Quit();
    rstest::PumpEvents();
}

TEST(HtmlHelp, MissingBookIsRefused) {
    rstest::TempDir dir;
    CHtmlHelp help;
    EXPECT_FALSE(help.Initialize(CHtmlHelp::BookPath(dir.path())));
    EXPECT_FALSE(help.IsReady());
    EXPECT_FALSE(help.DisplayContents());
    // The controller exists even after a failed load, so a non-null pointer does not mean help can
    // be shown; IsReady tells that.
    EXPECT_NE(help.GetController(), nullptr);
}

// The screen is chosen by overlap, not by the frame's top left corner. The frame at x 1200, 700
// wide, has 80 columns on the first screen and 620 on the second, so it moves to x 1280.
TEST(HtmlHelp, ARememberedPlaceIsFittedWhollyOntoTheScreenItLiesMostOn) {
    // Two screens side by side, the second lower and smaller; work areas below a 30-pixel panel.
    const std::vector<wxRect> areas = {wxRect(0, 30, 1280, 994), wxRect(1280, 230, 1024, 738)};
    struct Case {
        const char* what;
        wxRect frame;
        // The frame moves no further than needed: the second area ends at 1280 + 1024 = 2304, so a
        // 700-wide frame past that edge lands at 2304 - 700 = 1604 and keeps its y. An empty rect
        // means that no screen holds any of it.
        wxRect fit;
    } const cases[] = {
        {"wholly on the first: stays", wxRect(100, 80, 700, 500), wxRect(100, 80, 700, 500)},
        {"wholly on the second: stays", wxRect(1400, 300, 700, 500), wxRect(1400, 300, 700, 500)},
        {"title bar under the panel: moved down", wxRect(100, 0, 700, 500), wxRect(100, 30, 700, 500)},
        {"past the right edge: moved left", wxRect(2000, 400, 700, 500), wxRect(1604, 400, 700, 500)},
        {"half off the first's left edge", wxRect(-350, 80, 700, 500), wxRect(0, 80, 700, 500)},
        {"mostly on the second: moved onto it", wxRect(1200, 300, 700, 500), wxRect(1280, 300, 700, 500)},
        {"larger than the second: cut to it", wxRect(1300, 240, 1200, 900), wxRect(1280, 230, 1024, 738)},
        {"larger than any screen: cut to the first", wxRect(-10, 10, 4000, 3000), wxRect(0, 30, 1280, 994)},
        {"on no screen now", wxRect(5000, 4000, 700, 500), wxRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FitOnWorkArea(c.frame, areas), c.fit);
    }
    EXPECT_EQ(FitOnWorkArea(wxRect(0, 0, 10, 10), {}), wxRect()) << "no screen";
}

// Both functions shift a rect that could fit and keep its size; they differ only for one larger
// than the area. The area ends at 1024 across and 768 down, so 700 x 500 moves back to 324, 268.
// For 1100 x 800 the left and top edges win: moving leaves it overhanging right and below, fitting
// cuts it to 1024 x 738.
TEST(FirstShow, ARectIsMovedAndIfNeedBeCutOntoAnArea) {
    const wxRect area(0, 30, 1024, 738);  // below a 30-pixel panel
    struct Case {
        const char* what;
        wxRect rect;
        wxRect moved;  // MoveOntoArea
        wxRect fit;    // FitOntoArea
    } const cases[] = {
        {"inside: stays", wxRect(100, 80, 700, 500), wxRect(100, 80, 700, 500), wxRect(100, 80, 700, 500)},
        {"past the bottom right: moved back", wxRect(600, 500, 700, 500), wxRect(324, 268, 700, 500),
         wxRect(324, 268, 700, 500)},
        {"above the panel: moved down", wxRect(10, 0, 700, 500), wxRect(10, 30, 700, 500), wxRect(10, 30, 700, 500)},
        {"wider and taller: its top left corner kept on the area, or cut to it", wxRect(-5, 10, 1100, 800),
         wxRect(0, 30, 1100, 800), wxRect(0, 30, 1024, 738)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MoveOntoArea(c.rect, area), c.moved);
        EXPECT_EQ(FitOntoArea(c.rect, area), c.fit);
    }
}

}  // namespace
