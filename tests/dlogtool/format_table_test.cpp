/*
 * Checks the in-memory table through which a user edits an export format, then the form that names
 * a format for saving. The fixture writes a two-column format file, selects it against three
 * logged values and lets each table work on a pointer to the resulting rows, so edits show up in
 * formats_ at once. Nothing reaches the disk until FinishFormatTable runs, which saves and
 * recompiles the scripts if the table was modified. The name checks at the end need no fixture.
 */
#include "dlogtool/format_table.h"

#include "base/app_folders.h"
#include "dlogtool/dlog_types.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

class FormatTable : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolderOverride(W(program_.path()));
        std::filesystem::create_directories(program_.path() + "/sdexcelCfg");
        const std::string text = "[colinfo]\ncols=2\n[col0]\nen=1\nalias=T\nparas=x/10\n[col1]\nen=1\n";
        ASSERT_TRUE(rstest::WriteBytes(program_.path() + "/sdexcelCfg/Boiler.txls",
                                       std::vector<uint8_t>(text.begin(), text.end())));
        // One value more than the file's cols=2, so row 2 has no [col2] section behind it. The
        // tests use that row to show that a format can grow.
        DlogValueList values(3);
        const int types[] = {kDlogUint16, kDlogInt8, kDlogFloat};
        for (int i = 0; i < 3; ++i) {
            values[i].defName = wxString::Format("def0.%d", i);
            values[i].valueName = wxString::Format("VW%d", 100 + 2 * i);
            values[i].dataType = types[i];
        }
        formats_.SelectExportFormat("Boiler", values);
    }
    void TearDown() override { SetProgramFolderOverride(wxString()); }
    // Lies under the settings home, not the program folder that SetUp fills, so a file found here
    // can only come from a save.
    std::string Saved() const { return home_.path() + "/TavikConfig/sdexcelCfg/Boiler.txls"; }

    // Members are built in this order and destroyed in reverse, so both temporary folders exist
    // for the whole life of formats_.
    rstest::TempDir program_;
    rstest::ScopedSettingsHome home_;
    CDlogExportFormats formats_;
};

TEST_F(FormatTable, CellsTypesAndLabels) {
    CDlogFormatTable t(&formats_.Rows());
    ASSERT_EQ(t.RowCount(), 3);
    EXPECT_EQ(t.Value(0, kFormatColTitle), "def0.0");
    EXPECT_EQ(t.Value(1, kFormatColValName), "VW102");
    EXPECT_EQ(t.Value(2, kFormatColFormat), "float");
    EXPECT_EQ(t.Value(0, kFormatColEnable), "1");
    EXPECT_EQ(t.Value(0, kFormatColAlias), "T");
    EXPECT_EQ(t.Value(0, kFormatColScript), "x/10");
    // Columns run from 0 to 5 and rows from 0 to 2, so both of these reads are one past the end
    // and must give empty text.
    EXPECT_EQ(t.Value(0, 6), "");
    EXPECT_EQ(t.Value(3, 0), "");
    // The same cell reads as a type name through Value and as the numeric type code here. A column
    // that is not offered as "long" answers -1.
    EXPECT_EQ(t.ValueAsLong(1, kFormatColFormat), kDlogInt8);
    EXPECT_EQ(t.ValueAsLong(1, kFormatColEnable), -1);

    const char* labels[] = {"Col Title", "Val Name", "Foramt", "Enabale", "Alias", "Parser Script"};
    for (int c = 0; c < kFormatTableColumns; ++c) {
        EXPECT_EQ(CDlogFormatTable::ColumnLabel(c), labels[c]);
        EXPECT_EQ(t.TypeName(0, c), c == kFormatColEnable ? "bool" : "string:80");
        EXPECT_TRUE(t.CanGetValueAs(0, c, "string"));
        EXPECT_EQ(t.CanGetValueAs(0, c, "bool"), c == kFormatColEnable);
        EXPECT_EQ(t.CanGetValueAs(0, c, "long"), c == kFormatColFormat);
        // Relies on the column order: title, value name and format come before kFormatColEnable,
        // and the editable columns start there.
        EXPECT_EQ(CDlogFormatTable::IsReadOnly(c), c < kFormatColEnable);
    }
    EXPECT_EQ(t.TypeName(0, 6), "");
}

TEST_F(FormatTable, OnlyEnabledAliasAndScriptAreEdited) {
    CDlogFormatTable t(&formats_.Rows());
    // Four edits that must be ignored: two on read-only columns, a bool written to a text column,
    // and a row past the end. None of them may set the modified flag, since that flag decides
    // whether closing writes a file.
    t.SetValue(0, kFormatColTitle, "x");
    t.SetValue(0, kFormatColFormat, "x");
    t.SetValueAsBool(0, kFormatColAlias, false);
    t.SetValueAsBool(7, kFormatColEnable, false);
    EXPECT_FALSE(t.IsModified());
    EXPECT_EQ(formats_.Rows()[0].defName, "def0.0");

    t.SetValue(2, kFormatColAlias, "Flow");
    EXPECT_TRUE(t.IsModified());
    t.SetValue(2, kFormatColScript, "x*2");
    t.SetValueAsBool(1, kFormatColEnable, false);
    EXPECT_EQ(formats_.Rows()[2].alias, "Flow");
    EXPECT_EQ(formats_.Rows()[2].script, "x*2");
    EXPECT_FALSE(formats_.Rows()[1].enabled);
    EXPECT_FALSE(t.ValueAsBool(1, kFormatColEnable));
    EXPECT_EQ(t.Value(1, kFormatColEnable), "0");
}

TEST_F(FormatTable, ClosingWritesOnlyAfterAnEditAndRecompilesTheScripts) {
    {
        CDlogFormatTable untouched(&formats_.Rows());
        wxString error;
        // False here means that nothing was saved, which is why the missing file is checked next.
        EXPECT_FALSE(FinishFormatTable(untouched, &formats_, &error));
        EXPECT_FALSE(std::filesystem::exists(Saved()));
    }
    CDlogFormatTable t(&formats_.Rows());
    t.SetValueAsBool(1, kFormatColEnable, false);
    // Row 2 is outside the two stored columns, so saving has to extend Columns() from 2 to 3
    // before this script has a place.
    t.SetValue(2, kFormatColScript, "x+1");
    wxString error;
    EXPECT_TRUE(FinishFormatTable(t, &formats_, &error));
    EXPECT_TRUE(error.empty()) << error;
    ASSERT_TRUE(std::filesystem::exists(Saved()));
    // The saved format grew to the table's three rows and its new script is compiled.
    ASSERT_EQ(formats_.Columns().size(), 3u);
    EXPECT_FALSE(formats_.Columns()[1].enabled);
    EXPECT_EQ(formats_.Columns()[2].script, "x+1");
    EXPECT_TRUE(formats_.Scripts().HasScript(2));
    // Evaluates column 2 with x = 4, so x+1 gives 5 only if the edited script was compiled.
    EXPECT_DOUBLE_EQ(formats_.Scripts().Evaluate(2, 4), 5);
}

TEST_F(FormatTable, TitleNamesTheFormat) { EXPECT_EQ(DlogFormatTableTitle("Boiler"), "Boiler Device"); }

TEST(FormatSaveName, MustBeOnePlainNonEmptyFileName) {
    struct Case {
        const char* name;
        bool ok;
    };
    for (const Case& c : {Case{"Boiler", true}, Case{"Boiler 2", true}, Case{"", false}, Case{"None", false},
                          Case{"a/b", false}, Case{"..", false}, Case{".", false}, Case{"../x", false}}) {
        // Fresh for each case, because the message must be empty exactly when the name is
        // accepted.
        wxString message;
        EXPECT_EQ(IsValidFormatSaveName(W(c.name), &message), c.ok) << c.name;
        EXPECT_EQ(message.empty(), c.ok) << c.name;
        // The name field is read-only: a refusal says how to change the name.
        if (!c.ok) {
            EXPECT_TRUE(message.Contains("\"ReName...\"")) << message;
        }
    }
    CFormatSaveForm form("Boiler");
    wxString message;
    EXPECT_TRUE(form.Validate(&message));
    // The empty name replaces "Boiler" rather than being dropped, so Validate refuses until
    // another Rename supplies a usable one.
    form.Rename("");  // the entry box was cancelled
    EXPECT_FALSE(form.Validate(&message));
    form.Rename("Mill");
    form.SetMode(CFormatSaveForm::kByMaxCount);
    EXPECT_TRUE(form.Validate(&message));
    EXPECT_EQ(form.DeviceName(), "Mill");
    EXPECT_EQ(form.Mode(), CFormatSaveForm::kByMaxCount);
}

}  // namespace
