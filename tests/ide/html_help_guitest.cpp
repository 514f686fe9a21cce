// Help: the book shipped in the program folder loads and shows; a folder without it refuses.
#include "platform/gui/html_help.h"

#include "base/app_folders.h"

#include "support/test_support.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/helpbase.h>

namespace {

TEST(HtmlHelp, ShippedBookLoadsAndShowsItsContents) {
    CHtmlHelp help;
    // Before a book is loaded there is nothing to show, so the call must report failure.
    EXPECT_FALSE(help.DisplayContents());
    ASSERT_TRUE(help.Initialize(CHtmlHelp::BookPath(GetProgramFolder())));
    EXPECT_TRUE(help.IsReady());
    EXPECT_TRUE(help.DisplayContents());
    for (int i = 0; i < 5; ++i) wxYield();
    help.GetController()->Quit();
    // Quit closes the help window, but the toolkit deletes closed windows only in idle time, so
    // idle passes run here while help still exists.
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessIdle();
        wxYield();
    }
}

TEST(HtmlHelp, MissingBookIsRefused) {
    rstest::TempDir dir;
    CHtmlHelp help;
    EXPECT_FALSE(help.Initialize(CHtmlHelp::BookPath(dir.path())));
    EXPECT_FALSE(help.IsReady());
    EXPECT_FALSE(help.DisplayContents());
    // A refused book still leaves a controller, so callers get a non-null pointer even when
    // IsReady is false.
    EXPECT_NE(help.GetController(), nullptr);
}

}  // namespace
