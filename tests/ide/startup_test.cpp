// Start-up pieces without a window: the command line and the settings folders.
#include "ide/ladder_app.h"

#include "support/test_support.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

namespace {

TEST(CommandLine, ArgumentsAreJoinedEachFollowedByABlank) {
    wxArrayString args;
    args.Add("Rungsmith");
    // The first argument, the program's own name, is left out, so alone it gives an empty text.
    EXPECT_EQ(CLadderApp::JoinCommandLine(args), "");
    args.Add("/tmp/my");
    args.Add("project.rgx");
    // A path split at its blank comes back whole, but with one blank more at its end.
    EXPECT_EQ(CLadderApp::JoinCommandLine(args), "/tmp/my project.rgx ");
}

TEST(ConfigFolders, SettingsFolderAndItsTwoSubfoldersAreCreated) {
    // Must be declared before the call: the folder is expected under this home's path.
    rstest::ScopedSettingsHome home;
    const wxString folder = CreateConfigFolders("Rungsmith Studio");
    EXPECT_EQ(folder, wxString(home.path()) + "/Rungsmith Studio");
    EXPECT_TRUE(wxFileName::DirExists(folder + "/cfg_locale"));
    EXPECT_TRUE(wxFileName::DirExists(folder + "/cfg_Edit"));
    EXPECT_EQ(CreateConfigFolders("Rungsmith Studio"), folder);  // existing folders are fine
}

}  // namespace
