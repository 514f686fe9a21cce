// Start-up pieces without a window: the command line, the settings folders, the timer period.
#include "ide/ladder_app.h"
#include "platform/timer_resolution.h"

#include "support/test_support.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

namespace {

TEST(CommandLine, ArgumentsAreJoinedEachFollowedByABlank) {
    wxArrayString args;
    args.Add("Rungsmith");
    EXPECT_EQ(CLadderApp::JoinCommandLine(args), "");
    args.Add("/tmp/my");
    args.Add("project.rgx");
    EXPECT_EQ(CLadderApp::JoinCommandLine(args), "/tmp/my project.rgx ");
}

TEST(ConfigFolders, SettingsFolderAndItsTwoSubfoldersAreCreated) {
    rstest::ScopedSettingsHome home;
    const wxString folder = CreateConfigFolders("Rungsmith Studio");
    EXPECT_EQ(folder, wxString(home.path()) + "/Rungsmith Studio");
    EXPECT_TRUE(wxFileName::DirExists(folder + "/cfg_locale"));
    EXPECT_TRUE(wxFileName::DirExists(folder + "/cfg_Edit"));
    EXPECT_EQ(CreateConfigFolders("Rungsmith Studio"), folder);  // existing folders are fine
}

TEST(TimerResolution, PeriodIsAtLeastOneAndAtMostTheMaximum) {
    struct Case {
        unsigned min, max, expected;
    };
    const Case cases[] = {{0, 1000000, 1}, {1, 10, 1}, {5, 100, 5}, {20, 10, 10}, {0, 0, 0}};
    for (const Case& c : cases) {
        TimerCaps caps;
        caps.minPeriod = c.min;
        caps.maxPeriod = c.max;
        EXPECT_EQ(ChooseTimerPeriod(caps), c.expected) << c.min << ".." << c.max;
    }
    CTimerResolution raised;
    EXPECT_GE(raised.period(), 1u);
}

}  // namespace
