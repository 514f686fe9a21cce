// Edit.dat: defaults, width clamping, colour masking, the nickname rule and writing the file.
#include "ide/edit_settings.h"

#include "support/test_support.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/textfile.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The temporary stream is destroyed at the end of its statement, which flushes and closes the file
// before OpenEditSettingsFile reads it. The directory belongs to the caller and has to outlive the
// returned config.
std::unique_ptr<wxFileConfig> ConfigFrom(const rstest::TempDir& dir, const std::string& text) {
    const std::string path = dir.File("Edit.dat");
    std::ofstream(path) << text;
    return OpenEditSettingsFile(path);
}

// Runs text through a real file and ReadEditSettings. The config is a temporary that lasts until
// the call returns, so it is gone before the directory is, and the settings go back by value.
EditSettings Read(const std::string& text) {
    rstest::TempDir dir;
    EditSettings settings;
    ReadEditSettings(*ConfigFrom(dir, text), &settings);
    return settings;
}

TEST(EditSettings, MissingFileGivesTheDefaults) {
    rstest::TempDir dir;
    EditSettings read;
    ReadEditSettings(*OpenEditSettingsFile(dir.File("none/Edit.dat")), &read);
    // Sized by the count constant: a width added without a value here is expected to be 0, so a
    // new entry needs its default in this list. The colours below work the same way.
    const int lower[kEditWidthCount] = {50, 120, 100, 140};
    for (int i = 0; i < kEditWidthCount; ++i) EXPECT_EQ(read.widths[i], lower[i]) << i;
    const uint32_t colours[kEditColourCount] = {0,       32768, 0,        16744576, 0,     4227200, 255,
                                                12615680, 33023, 32768, 16711935, 65280, 255};
    for (int i = 0; i < kEditColourCount; ++i) EXPECT_EQ(read.colours[i], colours[i]) << i;
    EXPECT_TRUE(read.showSymbol);
    EXPECT_TRUE(read.showNickname);  // follows the symbol switch
    EXPECT_FALSE(read.showDescription);
    EXPECT_FALSE(read.showWiring);
}

TEST(EditSettings, WidthsAreClampedToTheirBounds) {
    struct Case {
        int index;
        const char* value;
        int expected;
    };
    // Values outside the bounds go to the nearer one: for index 0, 200 gives 90 and 10 gives 50.
    // Text that is no number gives the default, which equals the lower bound.
    const Case cases[] = {
        {0, "200", 90},  {0, "10", 50},   {0, "70", 70},  {0, "-5", 50},  {0, "abc", 50},
        {1, "500", 170}, {1, "119", 120}, {1, "150", 150},
        {2, "131", 130}, {2, "0", 100},   {2, "115", 115},
        {3, "10", 140},  {3, "201", 200}, {3, "160", 160},
    };
    for (const Case& c : cases) {
        // The key comes with its group path. Only the part after the last slash belongs under the
        // group line in the file.
        const wxString key = EditWidthKey(c.index);
        const std::string text = "[ElemWidth]\n" + key.AfterLast('/').ToStdString() + "=" + c.value + "\n";
        EXPECT_EQ(Read(text).widths[c.index], c.expected) << key << "=" << c.value;
    }
}

TEST(EditSettings, ColoursLoseTheirTopByteAndBadValuesReadAsDefault) {
    // 4278190335 is 0xFF0000FF, so dropping the top byte leaves 255. The default at index 0 is 0,
    // so 255 can only come from the file.
    const EditSettings read = Read(
        "[ElemColor]\nCOLOR_ID_Default=4278190335\nCOLOR_ID_Error=oops\nCOLOR_ID_Symbols=65280\n");
    EXPECT_EQ(read.colours[0], 255u);       // 0xFF0000FF
    EXPECT_EQ(read.colours[6], 255u);       // default of COLOR_ID_Error
    EXPECT_EQ(read.colours[3], 65280u);

    rstest::TempDir dir;
    EditSettings dirty;
    dirty.colours[0] = 0xFF0000FFu;
    auto config = ConfigFrom(dir, "");
    WriteEditSettings(*config, dirty);
    long written = 0;
    // Read straight from the config, because ReadEditSettings masks too and would hide an unmasked
    // value. A missing key would leave the 0.
    config->Read("/ElemColor/COLOR_ID_Default", &written);
    EXPECT_EQ(written, 255);
}

TEST(EditSettings, NicknameFollowsTheSymbolSwitch) {
    const EditSettings read =
        Read("[LadderShow]\nShow_Nickname=1\nShow_Symbol=0\nShow_Description=1\nShow_Wiring=1\n");
    EXPECT_FALSE(read.showSymbol);
    EXPECT_FALSE(read.showNickname);
    EXPECT_TRUE(read.showDescription);
    EXPECT_TRUE(read.showWiring);

    rstest::TempDir dir;
    auto config = ConfigFrom(dir, "");
    WriteEditSettings(*config, read);
    // The file said 1, but the value written is the one already forced off by the symbol switch.
    // The "?" fallback tells a missing key from a stored 0.
    EXPECT_EQ(config->Read("/LadderShow/Show_Nickname", "?"), "0");
    EXPECT_EQ(config->Read("/LadderShow/Show_Wiring", "?"), "1");
}

TEST(EditSettings, SavedFileReadsBackAndKeepsOtherKeys) {
    rstest::TempDir dir;
    const wxString path = GetEditSettingsPath(dir.path());
    EXPECT_TRUE(path.EndsWith("/cfg_Edit/Edit.dat"));
    auto config = OpenEditSettingsFile(path);
    EditSettings settings;
    // Each value set here differs from its default (50, 255 and true), so a save that lost one
    // would show up when read back.
    settings.widths[0] = 77;
    settings.colours[12] = 0x123456;
    settings.showSymbol = false;
    WriteEditSettings(*config, settings);
    config->Write("/FileHistory/file0", "/tmp/a b/c.rgx");
    wxString error;
    ASSERT_TRUE(SaveEditSettingsFile(*config, path, &error)) << error;

    EditSettings back;
    auto again = OpenEditSettingsFile(path);
    ReadEditSettings(*again, &back);
    EXPECT_EQ(back.widths[0], 77);
    EXPECT_EQ(back.colours[12], 0x123456u);
    EXPECT_FALSE(back.showSymbol);
    EXPECT_EQ(again->Read("/FileHistory/file0", ""), "/tmp/a b/c.rgx");
}

TEST(EditSettings, NulInAGroupLineLosesNoKeyWhenSavedBack) {
    rstest::TempDir dir;
    const wxString path = GetEditSettingsPath(dir.path());
    std::filesystem::create_directories(dir.File("cfg_Edit"));
    // The length is given because a plain C string would end at the NUL, after "[Elem". The 57
    // bytes are 13 + 17 + 13 + 14 for the four lines; change it along with the text.
    const std::string text("[Elem\0Width]\nCONTACT_WIDTH=77\n[LadderShow]\nShow_Symbol=0\n", 57);
    std::ofstream(path.ToStdString(), std::ios::binary) << text;
    auto config = OpenEditSettingsFile(path);
    EXPECT_EQ(config->ReadLong("/ElemWidth/CONTACT_WIDTH", 0), 77);
    wxString error;
    ASSERT_TRUE(SaveEditSettingsFile(*config, path, &error)) << error;
    const std::vector<uint8_t> saved = rstest::ReadBytes(path.ToStdString());
    EXPECT_EQ(std::find(saved.begin(), saved.end(), 0), saved.end());
    EditSettings back;
    ReadEditSettings(*OpenEditSettingsFile(path), &back);
    EXPECT_EQ(back.widths[0], 77);
    EXPECT_FALSE(back.showSymbol);
}

TEST(EditSettings, AFileFarLargerThanTheSettingsReadsAsDefaults) {
    std::string text = "[ElemWidth]\nCONTACT_WIDTH=77\n[Junk]\n";
    while (text.size() <= (64u << 10)) text += "k" + std::to_string(text.size()) + "=1\n";
    EXPECT_EQ(Read(text).widths[0], 50);
    // The same key in a small file is honoured, so the 50 above comes from the size.
    EXPECT_EQ(Read("[ElemWidth]\nCONTACT_WIDTH=77\n").widths[0], 77);
}

TEST(EditSettings, EnvironmentVariablesStayAsWritten) {
    // With HOME unset, expansion would have nothing to put in and the checks below would prove
    // nothing.
    ASSERT_NE(std::getenv("HOME"), nullptr);
    rstest::TempDir dir;
    auto config = ConfigFrom(dir, "[FileHistory]\nfile0=$HOME/a.rgx\n");
    EXPECT_EQ(config->Read("/FileHistory/file0", ""), "$HOME/a.rgx");
    const wxString path = dir.File("Edit.dat");
    ASSERT_TRUE(SaveEditSettingsFile(*config, path, nullptr));
    EXPECT_EQ(OpenEditSettingsFile(path)->Read("/FileHistory/file0", ""), "$HOME/a.rgx");
}

TEST(EditSettings, SaveIntoAnUnwritablePlaceFailsAndSaysWhy) {
    rstest::TempDir dir;
    std::ofstream(dir.File("blocker")) << "x";  // a file where the folder should be
    // A regular file cannot hold a folder, so the save fails whatever the user's permissions are.
    const wxString path = dir.File("blocker") + "/cfg_Edit/Edit.dat";
    auto config = OpenEditSettingsFile(path);
    WriteEditSettings(*config, EditSettings());
    wxString error;
    EXPECT_FALSE(SaveEditSettingsFile(*config, path, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
