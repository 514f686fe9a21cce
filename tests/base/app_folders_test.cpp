/*
 * Checks where settings and program files are looked for, and which names count as plain file
 * names, with expected paths worked out from the environment and the executable's own path.
 */
#include "base/app_folders.h"

#include "support/test_support.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

TEST(AppFolders, SettingsFolderFollowsXdg) {
    rstest::ScopedSettingsHome home;
    wxString dir = GetSettingsFolder("Rungsmith");
    EXPECT_EQ(dir, wxString::FromUTF8(home.path().c_str()) + "/Rungsmith");
    EXPECT_TRUE(EnsureFolder(JoinPath(dir, "cfg_Edit")));
    EXPECT_TRUE(wxFileName::DirExists(JoinPath(dir, "cfg_Edit")));
}

TEST(AppFolders, SettingsFolderDefaultsToHomeConfig) {
    rstest::ScopedSettingsHome home;
    // With the variable gone, the expected path has to be built from HOME and its .config folder.
    unsetenv("XDG_CONFIG_HOME");
    wxString home_dir;
    wxGetEnv("HOME", &home_dir);
    EXPECT_EQ(GetSettingsFolder("TavikConfig"), home_dir + "/.config/TavikConfig");
}

TEST(AppFolders, ProgramFolderIsExecutableFolder) {
    wxFileName exe(GetExecutablePath());
    EXPECT_EQ(GetProgramFolder(), exe.GetPath());
    SetProgramFolderOverride("/tmp/elsewhere");
    EXPECT_EQ(GetProgramFolder(), wxString("/tmp/elsewhere"));
    // An empty string drops the override, which would otherwise outlast this test within the
    // process.
    SetProgramFolderOverride(wxString());
    EXPECT_EQ(GetProgramFolder(), exe.GetPath());
}

TEST(AppFolders, PlainFileNames) {
    // "..\\x" must fail even though Linux allows a backslash inside a name.
    const struct { const char* name; bool ok; } cases[] = {
        {"QX5-A", true}, {"m.dat", true}, {"", false}, {".", false}, {"..", false},
        {"a/b", false}, {"..\\x", false}, {"/etc", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPlainFileName(c.name), c.ok) << c.name;
}
