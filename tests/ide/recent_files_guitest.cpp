// The recent-projects list also hands each project to the toolkit's recent-files list, which GTK
// writes into the user's data folder. A test run keeps it in the run's own scratch folders: the
// recent files of whoever runs the tests never change.
#include "ide/file_history.h"

#include "support/test_support.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Text(const std::string& path) {
    const std::vector<uint8_t> bytes = rstest::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(RecentFilesOfTheTests, StayInTheRunsOwnFolders) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(dataHome, nullptr) << "the user's data folder is not the run's own";
    // GLib, and so GTK, took its folders from the run's, not from the account's.
    EXPECT_EQ(std::string(g_get_user_data_dir()), dataHome);
    EXPECT_NE(std::string(g_get_home_dir()), rstest::AccountHome());

    rstest::TempDir dir;
    const std::string project = dir.File("recent.rgx");
    ASSERT_TRUE(rstest::WriteBytes(project, {1}));
    gchar* made = g_filename_to_uri(project.c_str(), nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    const std::string uri = made;
    g_free(made);
    {
        CFileHistory history;
        history.AddFileToHistory(project);
    }
    const std::string own = std::string(dataHome) + "/recently-used.xbel";
    EXPECT_TRUE(rstest::PumpUntil([&] { return Text(own).find(uri) != std::string::npos; },
                                  "the toolkit writes the project into the run's own recent files"));
    EXPECT_EQ(Text(rstest::AccountHome() + "/.local/share/recently-used.xbel").find(uri), std::string::npos);
}

}  // namespace
