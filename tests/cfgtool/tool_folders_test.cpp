// Settings folders, installation of the shipped machine database and config.dat.
#include "cfg_test_support.h"

#include "base/app_folders.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace {

// Points HOME at a scratch folder so the documents folder is ours.
class ScopedHome {
public:
    // Remembers whether HOME was set at all, since an unset variable and an empty one are restored
    // differently.
    ScopedHome() {
        had_ = wxGetEnv("HOME", &old_);
        wxSetEnv("HOME", wxString(dir.path()));
    }
    ~ScopedHome() {
        if (had_) wxSetEnv("HOME", old_);
        else wxUnsetEnv("HOME");
    }
    // Destroyed after the destructor's body has run, so HOME no longer points at the folder by
    // then.
    rstest::TempDir dir;

private:
    wxString old_;
    bool had_ = false;
};

TEST(ToolFolders, SettingsFolderIsNamedAfterTheTool) {
    rstest::ScopedSettingsHome home;
    // The paths can be asked for before the folders exist; EnsureToolFolders below creates them.
    EXPECT_EQ(GetToolSettingsFolder(), JoinPath(home.path(), "TavikConfig"));
    EXPECT_EQ(GetMachineDescriptionPath("Tavik52"),
              JoinPath(home.path(), "TavikConfig/cfg_machine/dat/Tavik52.dat"));
    ASSERT_TRUE(EnsureToolFolders());
    for (const char* sub : {"cfg_locale", "cfg_machine/dat", "cfg_config"})
        EXPECT_TRUE(wxFileName::DirExists(JoinPath(GetToolSettingsFolder(), sub))) << sub;
}

TEST(ToolFolders, InstallsTheShippedDatabaseOnlyWhereFilesAreMissing) {
    rstest::ScopedSettingsHome home;
    LoadMachineList();  // the first start installs the database
    EXPECT_EQ(GetMachineList().names.size(), 2u);
    EXPECT_TRUE(wxFileName::FileExists(GetMachineDescriptionPath("Tavik52Lite")));

    // The user's own files stay as they are; a deleted description comes back.
    cfgtest::MachineSandbox::Write(GetMachineListPath(), "[MACHINEINFO]\nmachine=Tavik52\n");
    // One file changed and one removed: installing again must keep the first and bring back the
    // second.
    wxRemoveFile(GetMachineDescriptionPath("Tavik52Lite"));
    ASSERT_TRUE(InstallMachineDatabase());
    LoadMachineList();
    // Still the single name written above, although both descriptions are on disk, so the list was
    // not replaced.
    EXPECT_EQ(GetMachineList().names, (std::vector<wxString>{"Tavik52"}));
    EXPECT_TRUE(wxFileName::FileExists(GetMachineDescriptionPath("Tavik52Lite")));
}

TEST(ToolFolders, ToolConfigDefaultsToTheUserDataFolderAndRoundTrips) {
    // Two scratch places: the settings folder takes the tool's own files, HOME the documents
    // folder that the default save folder lies in.
    rstest::ScopedSettingsHome settings;
    ScopedHome home;
    ASSERT_TRUE(EnsureToolFolders());
    LoadToolConfig();
    ToolConfig& c = GetToolConfig();
    EXPECT_TRUE(c.DlogSaveDir.EndsWith(wxString("Tavik") + wxFILE_SEP_PATH)) << c.DlogSaveDir;
    EXPECT_TRUE(c.DlogSaveDir.StartsWith(wxString(home.dir.path())));
    EXPECT_TRUE(c.DlogSaveName.empty());
    EXPECT_TRUE(wxFileName::DirExists(c.DlogSaveDir));

    c.DlogSaveDir = wxString(home.dir.path()) + "/logs/";
    c.DlogSaveName = U8("现场1");
    ASSERT_TRUE(SaveToolConfig());
    // c refers to the shared configuration, so this wipes the values in memory and the ones
    // checked next must come from the saved file.
    c = ToolConfig();
    LoadToolConfig();
    EXPECT_EQ(c.DlogSaveName, U8("现场1"));
    // The save path is the folder followed by the name, which is why the folder above ends in a
    // separator.
    EXPECT_EQ(c.DlogSavePath, wxString(home.dir.path()) + "/logs/" + U8("现场1"));
    EXPECT_TRUE(wxFileName::DirExists(c.DlogSavePath));
}

}  // namespace
