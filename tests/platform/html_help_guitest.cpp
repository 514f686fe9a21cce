// Help: the book shipped in the program folder loads and shows; a folder without it refuses.
#include "platform/gui/html_help.h"

#include "base/app_folders.h"

#include "support/test_support.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/helpbase.h>

namespace {

TEST(HtmlHelp, ShippedBookLoadsAndShowsItsContents) {
    CHtmlHelp help;
    EXPECT_FALSE(help.DisplayContents());
    ASSERT_TRUE(help.Initialize(CHtmlHelp::BookPath(GetProgramFolder())));
    EXPECT_TRUE(help.IsReady());
    EXPECT_TRUE(help.DisplayContents());
    rstest::PumpEvents();
    help.GetController()->Quit();
    rstest::PumpEvents();
}

TEST(HtmlHelp, MissingBookIsRefused) {
    rstest::TempDir dir;
    CHtmlHelp help;
    EXPECT_FALSE(help.Initialize(CHtmlHelp::BookPath(dir.path())));
    EXPECT_FALSE(help.IsReady());
    EXPECT_FALSE(help.DisplayContents());
    EXPECT_NE(help.GetController(), nullptr);
}

}  // namespace
