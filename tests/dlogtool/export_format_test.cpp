/*
 * Checks how export formats are found, loaded, merged with a file's values and saved. Formats are
 * .txls files with one [colN] group per column, taken from the program folder and from the user's
 * settings folder. LoadExportFormat fills Columns and Scripts, BuildFormatRows joins the columns
 * with the values into editable Rows, and SaveExportFormat writes those rows to the user's folder.
 * That gives the order the tests follow: load, build rows, edit, save, then load again with a
 * second object to see what reached the disk.
 */
#include "dlogtool/export_format.h"

#include "base/app_folders.h"
#include "base/text.h"
#include "dlogtool/dlog_file.h"
#include "dlogtool/dlog_types.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::string S(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }
std::vector<uint8_t> B(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A program folder and a settings home of their own for each test.
class ExportFormats : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolderOverride(wxString::FromUTF8(program_.path().c_str()));
        std::filesystem::create_directories(ProgramFormats());
    }
    void TearDown() override { SetProgramFolderOverride(wxString()); }

    std::string ProgramFormats() const { return program_.path() + "/sdexcelCfg"; }
    // SetUp does not create this folder. Tests that write into it directly create it first, while
    // SaveExportFormat has to manage without that.
    std::string UserFormats() const { return home_.path() + "/TavikConfig/sdexcelCfg"; }
    void PutProgramFormat(const std::string& name, const std::string& text) {
        ASSERT_TRUE(rstest::WriteBytes(ProgramFormats() + "/" + name + ".txls", B(text)));
    }

    // Makes n values of two bytes each, named VW0, VW2, VW4 and so on, so a row's expected names
    // follow from its index.
    static DlogValueList Values(int n) {
        DlogValueList v(n);
        for (int i = 0; i < n; ++i) {
            v[i].defName = wxString::Format("def0.%d", i);
            v[i].valueName = wxString::Format("VW%d", 2 * i);
            v[i].dataType = kDlogUint16;
        }
        return v;
    }

    rstest::TempDir program_;
    rstest::ScopedSettingsHome home_;
};

TEST_F(ExportFormats, MenuListsNoneThenFormatsAscendingAndPicksTheFirstFile) {
    PutProgramFormat("b", "[colinfo]\ncols=1\n");
    PutProgramFormat("a", "[colinfo]\ncols=2\n[col1]\nen=0\n");
    // An empty file still counts as a format.
    PutProgramFormat("B", "");
    ASSERT_TRUE(rstest::WriteBytes(ProgramFormats() + "/notes.txt", B("x")));
    // A folder whose name ends like a format must not be listed, nor must the text file above.
    std::filesystem::create_directories(ProgramFormats() + "/dir.txls");
    CDlogExportFormats f;
    std::vector<wxString> names;
    // The result is the menu position to check. Position 0 is "None", so 1 is the first file.
    EXPECT_EQ(f.BuildFormatMenu(&names), 1);
    // Upper case sorts before lower case, which puts "B" ahead of "a".
    EXPECT_EQ(names, (std::vector<wxString>{"None", "B", "a", "b"}));
    EXPECT_EQ(f.CurrentName(), "B");

    // A remembered name that is listed stays checked and is loaded.
    f.SetCurrentName("a");
    EXPECT_EQ(f.BuildFormatMenu(&names), 2);
    // Two columns prove that the file was loaded as well as checked in the menu; "b" has one.
    ASSERT_EQ(f.Columns().size(), 2u);
    EXPECT_FALSE(f.Columns()[1].enabled);

    // One that is gone gives way to the first format file.
    f.SetCurrentName("gone");
    EXPECT_EQ(f.BuildFormatMenu(&names), 1);
    EXPECT_EQ(f.CurrentName(), "B");
}

TEST_F(ExportFormats, WithoutFormatFilesTheMenuHoldsNoneOnly) {
    // Removes the folder itself, so listing has to cope with a missing folder and not just an
    // empty one.
    std::filesystem::remove_all(ProgramFormats());
    CDlogExportFormats f;
    std::vector<wxString> names;
    EXPECT_EQ(f.BuildFormatMenu(&names), 0);
    EXPECT_EQ(names, std::vector<wxString>{"None"});
    EXPECT_EQ(f.CurrentName(), "None");
    EXPECT_EQ(f.LoadExportFormat("None"), -1);
    // Rows come from the values even without a format, enabled and with neither alias nor script.
    f.BuildFormatRows(Values(3));
    ASSERT_EQ(f.Rows().size(), 3u);
    for (const DlogFormatRow& r : f.Rows()) {
        EXPECT_TRUE(r.enabled);
        EXPECT_TRUE(r.alias.empty());
        EXPECT_TRUE(r.script.empty());
    }
}

TEST_F(ExportFormats, MenuServesAtMostOneHundredFiles) {
    for (int i = 0; i < 120; ++i) PutProgramFormat(wxString::Format("f%03d", i).ToStdString(), "");
    CDlogExportFormats f;
    std::vector<wxString> names = f.ListExportFormats();
    // "None" comes on top of the hundred files.
    ASSERT_EQ(names.size(), 101u);
    // The cut is made in sorted order: f000 to f099 stay and f100 to f119 are dropped.
    EXPECT_EQ(names[100], "f099");
}

TEST_F(ExportFormats, UserFormatsJoinTheListAndWinOverShippedOnes) {
    PutProgramFormat("Boiler", "[colinfo]\ncols=1\n[col0]\nalias=shipped\n");
    PutProgramFormat("Pump", "[colinfo]\ncols=1\n[col0]\nalias=pump\n");
    std::filesystem::create_directories(UserFormats());
    ASSERT_TRUE(rstest::WriteBytes(UserFormats() + "/Boiler.txls", B("[colinfo]\ncols=1\n[col0]\nalias=mine\n")));
    ASSERT_TRUE(rstest::WriteBytes(UserFormats() + "/Fan.txls", B("")));
    CDlogExportFormats f;
    // "Boiler" exists in both folders but is listed once.
    EXPECT_EQ(f.ListExportFormats(), (std::vector<wxString>{"None", "Boiler", "Fan", "Pump"}));
    ASSERT_EQ(f.LoadExportFormat("Boiler"), 0);
    EXPECT_EQ(f.Columns()[0].alias, "mine");
    ASSERT_EQ(f.LoadExportFormat("Pump"), 0);
    EXPECT_EQ(f.Columns()[0].alias, "pump");
    EXPECT_EQ(f.LoadExportFormat("Nothing"), -1);
    // A failed load clears the columns; those of "Pump" must not linger under another name.
    EXPECT_TRUE(f.Columns().empty());
}

// The tool's one formats object outlives a program folder or settings home pointed elsewhere:
// it lists, loads and saves in the folders as they are now, not the first ones it saw.
TEST_F(ExportFormats, FoldersFollowTheProgramFolderAndSettingsHomeOfTheMoment) {
    PutProgramFormat("Boiler", "[colinfo]\ncols=1\n[col0]\nalias=first\n");
    CDlogExportFormats f;
    EXPECT_EQ(f.ListExportFormats(), (std::vector<wxString>{"None", "Boiler"}));
    EXPECT_EQ(f.GetExportFormatFolder().utf8_string(), ProgramFormats());

    rstest::TempDir otherProgram;
    const std::string otherFormats = otherProgram.path() + "/sdexcelCfg";
    std::filesystem::create_directories(otherFormats);
    ASSERT_TRUE(rstest::WriteBytes(otherFormats + "/Pump.txls", B("[colinfo]\ncols=1\n[col0]\nalias=second\n")));
    SetProgramFolderOverride(wxString::FromUTF8(otherProgram.path().c_str()));
    EXPECT_EQ(f.GetExportFormatFolder().utf8_string(), otherFormats);
    EXPECT_EQ(f.ListExportFormats(), (std::vector<wxString>{"None", "Pump"}));
    EXPECT_EQ(f.LoadExportFormat("Boiler"), -1) << "read from the earlier program folder";
    ASSERT_EQ(f.LoadExportFormat("Pump"), 0);
    EXPECT_EQ(f.Columns()[0].alias, "second");

    {
        // The inner scope limits the life of the second settings home; when it closes, the first
        // one applies again.
        rstest::ScopedSettingsHome otherHome;
        const std::string otherUser = otherHome.path() + "/TavikConfig/sdexcelCfg";
        EXPECT_EQ(f.GetUserExportFormatFolder().utf8_string(), otherUser);
        // Saving writes the rows, so there has to be one before the call.
        f.BuildFormatRows(Values(1));
        ASSERT_TRUE(f.SaveExportFormat("Fan"));
        EXPECT_TRUE(std::filesystem::exists(otherUser + "/Fan.txls"));
        EXPECT_FALSE(std::filesystem::exists(UserFormats() + "/Fan.txls")) << "saved into the earlier home";
    }
    EXPECT_EQ(f.GetUserExportFormatFolder().utf8_string(), UserFormats());
    // "Fan" went into the other home and is therefore not listed. The program folder is still the
    // second one, which is why "Pump" is.
    EXPECT_EQ(f.ListExportFormats(), (std::vector<wxString>{"None", "Pump"}));
}

TEST_F(ExportFormats, ReadsTheKeysWithTheirDefaults) {
    // Column 0 has its keys filled in, column 1 has them present but blank, and column 2 leaves
    // two of them out.
    PutProgramFormat("Boiler",
                     "[colinfo]\ncols=3\n[col0]\nen=1\nalias=Boiler temp\nparas=x/10\n"
                     "[col1]\nen=0\nalias=\nparas=\n"
                     "[col2]\nalias=C:\\temp\\a\n");
    CDlogExportFormats f;
    ASSERT_EQ(f.LoadExportFormat("Boiler"), 0);
    ASSERT_EQ(f.Columns().size(), 3u);
    EXPECT_TRUE(f.Columns()[0].enabled);
    EXPECT_EQ(f.Columns()[0].alias, "Boiler temp");
    EXPECT_EQ(f.Columns()[0].script, "x/10");
    EXPECT_FALSE(f.Columns()[1].enabled);
    EXPECT_TRUE(f.Columns()[2].enabled);             // "en" missing
    EXPECT_EQ(f.Columns()[2].alias, "C:\\temp\\a");  // no escape characters
    EXPECT_TRUE(f.Scripts().HasScript(0));
    // A blank "paras" means no script, not a script that yields nothing.
    EXPECT_FALSE(f.Scripts().HasScript(1));
}

TEST_F(ExportFormats, RoundTripWritesEveryRowIntoTheSettingsFolder) {
    PutProgramFormat("Boiler", "[colinfo]\ncols=2\n[col0]\nalias=a0\n[col1]\nalias=a1\n[other]\nkeep=yes\n");
    // Kept to prove below that saving did not write to the program folder.
    const std::vector<uint8_t> shipped = rstest::ReadBytes(ProgramFormats() + "/Boiler.txls");
    CDlogExportFormats f;
    ASSERT_EQ(f.LoadExportFormat("Boiler"), 0);
    // Four values against two columns: rows 2 and 3 are new and start with the defaults.
    f.BuildFormatRows(Values(4));
    ASSERT_EQ(f.Rows().size(), 4u);
    f.Rows()[1].enabled = false;
    f.Rows()[3].alias = "Druck";
    f.Rows()[3].script = "if(x>1, x*x*(x-1), 1)";
    wxString error;
    ASSERT_TRUE(f.SaveExportFormat("Boiler", &error)) << error;

    // The shipped file is untouched; the user's copy holds all four rows and the other keys.
    EXPECT_EQ(rstest::ReadBytes(ProgramFormats() + "/Boiler.txls"), shipped);
    std::string text = S(rstest::ReadBytes(UserFormats() + "/Boiler.txls"));
    // The count follows the rows, so it has gone from 2 to 4.
    EXPECT_NE(text.find("[colinfo]\ncols=4\n"), std::string::npos) << text;
    // Keys already in the file are updated in place and missing ones are added behind them, so
    // alias comes first here. The new group in the next check is written in the order en, alias,
    // paras.
    EXPECT_NE(text.find("[col1]\nalias=a1\nen=0\nparas=\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[col3]\nen=1\nalias=Druck\nparas=if(x>1, x*x*(x-1), 1)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("keep=yes"), std::string::npos) << text;

    CDlogExportFormats g;
    // Finds the user's copy, which wins over the shipped file of the same name.
    ASSERT_EQ(g.LoadExportFormat("Boiler"), 0);
    ASSERT_EQ(g.Columns().size(), 4u);
    EXPECT_EQ(g.Columns()[0].alias, "a0");
    EXPECT_FALSE(g.Columns()[1].enabled);
    EXPECT_EQ(g.Columns()[3].alias, "Druck");
    EXPECT_TRUE(g.Scripts().HasScript(3));
    // For x = 3 the condition holds, and 3 x 3 x (3 - 1) is 18.
    EXPECT_EQ(g.Scripts().Evaluate(3, 3.0), 18.0);
}

TEST_F(ExportFormats, AFileBeyondWhatAFormatHoldsIsNotRead) {
    // Four lines for each of the most values a record holds are read; more groups are not.
    std::string most = "[colinfo]\ncols=2\n";
    for (int i = 0; i < kDlogMaxValues; ++i) most += "[col" + std::to_string(i) + "]\nen=1\nalias=a\nparas=\n";
    PutProgramFormat("Most", most);
    std::string groups = "[colinfo]\ncols=2\n";
    // The header of this file is valid and asks for two columns, so its number of groups is the
    // reason for the refusal.
    for (int i = 0; i < 50000; ++i) groups += "[g" + std::to_string(i) + "]\n";
    PutProgramFormat("Groups", groups);
    CDlogExportFormats f;
    EXPECT_EQ(f.LoadExportFormat("Most"), 0);
    // "cols" decides how many columns are taken, however many groups follow.
    EXPECT_EQ(f.Columns().size(), 2u);
    EXPECT_EQ(f.LoadExportFormat("Groups"), -1);
    // The two columns of "Most" are gone after the failed load.
    EXPECT_TRUE(f.Columns().empty());
}

TEST_F(ExportFormats, ChineseAliasesAreStoredAsGbkAndReadBack) {
    const wxString alias = U8("锅炉温度");
    CDlogExportFormats f;
    f.BuildFormatRows(Values(1));
    f.Rows()[0].alias = alias;
    ASSERT_TRUE(f.SaveExportFormat("Kessel"));
    std::string text = S(rstest::ReadBytes(UserFormats() + "/Kessel.txls"));
    // Compares the raw bytes in the file, so the encoding is checked apart from the reading.
    EXPECT_NE(text.find("alias=" + ToGbk(alias)), std::string::npos);
    CDlogExportFormats g;
    ASSERT_EQ(g.LoadExportFormat("Kessel"), 0);
    EXPECT_EQ(g.Columns()[0].alias, alias);

    // Files in UTF-8 read as well; text GBK cannot hold keeps the file in UTF-8.
    PutProgramFormat("Utf", "[colinfo]\ncols=1\n[col0]\nalias=" + std::string(alias.utf8_str()) + "\n");
    ASSERT_EQ(g.LoadExportFormat("Utf"), 0);
    EXPECT_EQ(g.Columns()[0].alias, alias);
    // The snowman has no GBK code, which forces the file into UTF-8. The row built above is
    // reused.
    f.Rows()[0].alias = U8("温度 ☃");
    ASSERT_TRUE(f.SaveExportFormat("Snow"));
    ASSERT_EQ(g.LoadExportFormat("Snow"), 0);
    EXPECT_EQ(g.Columns()[0].alias, U8("温度 ☃"));
}

TEST_F(ExportFormats, SaveRefusesNamesThatAreNoPlainFileName) {
    CDlogExportFormats f;
    f.BuildFormatRows(Values(1));
    // Names that would lead out of the folder or into a subfolder are refused, and so is "None",
    // which the menu uses for no format.
    for (const char* name : {"", "..", "../escape", "a/b", "None"}) {
        wxString error;
        EXPECT_FALSE(f.SaveExportFormat(name, &error)) << name;
        EXPECT_FALSE(error.empty());
    }
    // "../escape" would have ended up here, one level above the formats folder.
    EXPECT_FALSE(std::filesystem::exists(home_.path() + "/TavikConfig/escape.txls"));
}

TEST_F(ExportFormats, SaveFailureKeepsTheOldFile) {
    std::filesystem::create_directories(UserFormats());
    // A bystander: the failed save of another format must not change it.
    ASSERT_TRUE(rstest::WriteBytes(UserFormats() + "/Boiler.txls", B("[colinfo]\ncols=0\n")));
    // A folder in place of the file cannot be replaced.
    std::filesystem::create_directories(UserFormats() + "/Locked.txls");
    CDlogExportFormats f;
    f.BuildFormatRows(Values(2));
    wxString error;
    EXPECT_FALSE(f.SaveExportFormat("Locked", &error));
    EXPECT_FALSE(error.empty());
    // The folder in the way is still there and has not been removed to make room.
    EXPECT_TRUE(std::filesystem::is_directory(UserFormats() + "/Locked.txls"));
    EXPECT_EQ(S(rstest::ReadBytes(UserFormats() + "/Boiler.txls")), "[colinfo]\ncols=0\n");
}

TEST_F(ExportFormats, RowsMergeValuesAndColumnsByPosition) {
    struct Case {
        int values;
        int columns;
    };
    // More values than columns, fewer values than columns, and neither.
    for (Case c : {Case{12, 10}, Case{8, 10}, Case{0, 0}}) {
        std::string text = "[colinfo]\ncols=" + std::to_string(c.columns) + "\n";
        // Every column is disabled, so an enabled row can only be one that has no column.
        for (int i = 0; i < c.columns; ++i)
            text += "[col" + std::to_string(i) + "]\nen=0\nalias=c" + std::to_string(i) + "\nparas=x+" +
                    std::to_string(i) + "\n";
        PutProgramFormat("F", text);
        CDlogExportFormats f;
        f.SelectExportFormat("F", Values(c.values));
        EXPECT_EQ(f.CurrentName(), "F");
        const auto& rows = f.Rows();
        // The longer side sets the number of rows. With 12 values and 10 columns, rows 10 and 11
        // have names and default settings; with 8 and 10, rows 8 and 9 have settings but no names.
        ASSERT_EQ(rows.size(), size_t(std::max(c.values, c.columns)));
        for (int i = 0; i < int(rows.size()); ++i) {
            SCOPED_TRACE(testing::Message() << c.values << "/" << c.columns << " row " << i);
            EXPECT_EQ(rows[i].defName, i < c.values ? wxString::Format("def0.%d", i) : wxString());
            EXPECT_EQ(rows[i].valueName, i < c.values ? wxString::Format("VW%d", 2 * i) : wxString());
            EXPECT_EQ(rows[i].enabled, i >= c.columns);
            EXPECT_EQ(rows[i].alias, i < c.columns ? wxString::Format("c%d", i) : wxString());
            EXPECT_EQ(rows[i].script, i < c.columns ? wxString::Format("x+%d", i) : wxString());
        }
        // Empties rows, columns and scripts together, so that none of them is left describing the
        // old format.
        f.ClearTables();
        EXPECT_TRUE(f.Rows().empty());
        EXPECT_TRUE(f.Columns().empty());
        EXPECT_EQ(f.Scripts().Count(), 0u);
    }
}

}  // namespace
