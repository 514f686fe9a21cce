/*
 * Runs CDlogTool against data logs written to a temporary folder, and checks the report text, the
 * descriptor rows, the page tables and the arithmetic that steps from page to page. The fixture
 * builds records whose values follow from their index, so an expected cell can be worked out from
 * the record number. A test opens its file first and then reads pages, because ReadPage works on
 * the file the tool currently holds. Formats are text files in the program folder, which the
 * fixture points at a temporary folder; PutFormat has to write one before SelectFormat can use it.
 */
#include "dlogtool/dlog_tool.h"

#include "base/app_folders.h"
#include "dlog_file_builder.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

using dlogtest::Append;
using dlogtest::DlogBuilder;
using dlogtest::Stamp;

wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// Values: VW100, VW102 (uint_16), AIW4 (int_16), MD8 (float); date-and-time stamps.
DlogBuilder Builder() {
    // One record takes 16 bytes: 6 for the stamp, 2 x 2 for the VW pair, 2 for AIW4 and 4 for MD8.
    // The report test expects this number, so a change to the channels here changes that text too.
    DlogBuilder b;
    b.stampKind = kDlogStampDateTime;
    b.period = 250;
    b.Add(kDlogMemVB, kDlogUint16, 100, 2).Add(kDlogMemAIW, kDlogInt16, 4, 1).Add(kDlogMemMB, kDlogFloat, 8, 1);
    return b;
}

class DlogTool : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolderOverride(W(program_.path())); }
    // The override is set through a free function and is not held by the fixture. It is withdrawn
    // here because TearDown runs before the members, program_ among them, are destroyed.
    void TearDown() override { SetProgramFolderOverride(wxString()); }

    // A file of n records (record i holds i, 253, −i, i + 0.5) and extra trailing bytes.
    std::string Write(uint32_t n, size_t extra = 0, const std::string& name = "log.dat") {
        DlogBuilder b = Builder();
        std::vector<uint8_t> f = b.Header();
        // The seconds are i % 60, so record 25 is stamped 03:04:25 and stamps repeat after 60
        // records.
        for (uint32_t i = 0; i < n; ++i)
            Append(&f, b.Record(Stamp(24, 1, 2, 3, 4, int(i % 60)), {double(i), 253, -double(i), i + 0.5}));
        // Fewer than 16 extra bytes make an incomplete last record; 16 or more would count as
        // further records.
        f.insert(f.end(), extra, 0xAB);
        std::string path = dir_.File(name);
        // ASSERT_ macros need a function that returns void, so a failed write is recorded with
        // EXPECT_ and the path is returned all the same.
        EXPECT_TRUE(rstest::WriteBytes(path, f));
        return path;
    }
    // Leaves the outcome in report_ and drops the system's error text; a test that needs that text
    // calls OpenFile itself.
    int Open(const std::string& path) {
        wxString openError;
        return tool_.OpenFile(W(path), &report_, &openError);
    }
    void PutFormat(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(program_.path() + "/sdexcelCfg");
        // A failed ASSERT_ leaves this helper but not the test that called it.
        ASSERT_TRUE(rstest::WriteBytes(program_.path() + "/sdexcelCfg/" + name + ".txls",
                                       std::vector<uint8_t>(text.begin(), text.end())));
    }

    rstest::TempDir program_;
    rstest::TempDir dir_;
    rstest::ScopedSettingsHome home_;
    CDlogTool tool_;
    wxString report_;
};

TEST_F(DlogTool, PagingWalksFortyFiveRecordsByTwenty) {
    ASSERT_EQ(Open(Write(45)), kDlogCheckOk);
    uint32_t next = 0;
    std::vector<uint32_t> offsets = {0};
    // Steps 0, 20, 40 and then stops, since 40 + 20 = 60 lies past the 45 records.
    while (DlogNextPageOffset(offsets.back(), 20, tool_.File().RecordCount(), &next)) {
        // Ends the test if the offsets never run out, which would otherwise keep the loop going
        // forever.
        ASSERT_LT(offsets.size(), 10u);
        offsets.push_back(next);
    }
    EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 20, 40}));
    DlogRecordPage page;
    ASSERT_TRUE(tool_.ReadPage(40, 20, &page));
    // The first row holds the headings; records 40 to 44 follow.
    EXPECT_EQ(page.rows.size(), 1u + 5u);
    EXPECT_EQ(page.rows.back()[0], "44");
    EXPECT_EQ(tool_.File().PageOffset(), 40u);

    struct Case {
        uint32_t offset, step;
        bool moves;
        uint32_t to;
    };
    // A step back that would pass the start is cut to 0, as for 15 - 20. At 0 there is no earlier
    // page, so the call returns false.
    for (const Case& c : {Case{15, 20, true, 0}, Case{0, 20, false, 0}, Case{40, 20, true, 20}, Case{20, 20, true, 0},
                          Case{1, 1, true, 0}}) {
        uint32_t prev = 999;
        EXPECT_EQ(DlogPrevPageOffset(c.offset, c.step, &prev), c.moves) << c.offset;
        if (c.moves) {
            EXPECT_EQ(prev, c.to) << c.offset;
        }
    }
    // Near the top of the 32-bit range the next page is not computed by wrapping around.
    EXPECT_FALSE(DlogNextPageOffset(UINT32_MAX - 5, 20, UINT32_MAX, &next));
}

TEST_F(DlogTool, OffsetBeyondTheEndShowsNothingAndKeepsThePageToTheWindow) {
    ASSERT_EQ(Open(Write(45)), kDlogCheckOk);
    DlogRecordPage page;
    // A marker row, to show that a failed read leaves the caller's page as it was.
    page.rows = {{"kept"}};
    EXPECT_FALSE(tool_.ReadPage(100, 20, &page));
    EXPECT_EQ(page.rows.size(), 1u);
    // The offset asked for is remembered although no record is there.
    EXPECT_EQ(tool_.File().PageOffset(), 100u);
    EXPECT_EQ(CDlogTool::NoRecordMessage(100), "pos 100 is no Record, the resone is unknow.");
    // With 45 records the last index is 44, so 45 is the first offset refused.
    EXPECT_FALSE(tool_.ReadPage(45, 20, &page));
}

TEST_F(DlogTool, ReadFailureNamesTheFirstRecordThatCouldNotBeRead) {
    const std::string path = Write(45);
    ASSERT_EQ(Open(path), kDlogCheckOk);
    // The file loses its last records after the check.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(tool_.File().RecordOffset(30))), 0);
    DlogRecordPage page;
    uint32_t failed = 0;
    // The cut at record 30 leaves records 0 to 29. This page wants 20 to 39, so it gets ten
    // records in before it fails, and the index reported counts from the start of the file and not
    // of the page.
    EXPECT_FALSE(tool_.ReadPage(20, 20, &page, &failed));
    EXPECT_EQ(failed, 30u);
    // Records 10 to 29 end exactly at the cut, and the earlier failure does not stop later reads.
    EXPECT_TRUE(tool_.ReadPage(10, 20, &page, &failed));
}

TEST_F(DlogTool, OffsetTextIsAnUnsignedDecimalNumber) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t value;
    };
    // Blanks around the number are accepted, a sign is not, not even a plus. 4294967296 is one
    // more than 32 bits hold and has to be refused, not wrapped to 0.
    for (const Case& c : {Case{"0", true, 0}, Case{" 15 ", true, 15}, Case{"4294967295", true, UINT32_MAX},
                          Case{"4294967296", false, 0}, Case{"-1", false, 0}, Case{"+3", false, 0},
                          Case{"12a", false, 0}, Case{"", false, 0}, Case{"0x10", false, 0}}) {
        uint32_t v = 7;
        EXPECT_EQ(ParseDlogPageOffset(c.text, &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST_F(DlogTool, ReportAndPagesOfAGoodFile) {
    std::string path = Write(3);
    ASSERT_EQ(Open(path), kDlogCheckOk);
    EXPECT_EQ(report_, W(path) + "\nsd file check ok.\nversion: 2\nstamp:YYMMDD-HHMMSS\nsample_period:250 ms\n"
                                 "one record bytes: 16\ntotal records: 3\n");
    EXPECT_TRUE(tool_.IsLoaded());
    EXPECT_EQ(tool_.OpenFolder(), W(dir_.path()));
    std::vector<std::vector<wxString>> desc = tool_.DescriptorRows();
    ASSERT_EQ(desc.size(), 3u);
    // The last cell is the channel's share of a record in bytes: 2 values x 2 bytes here, 1 x 4
    // for the float below.
    EXPECT_EQ(desc[0], (std::vector<wxString>{"VB", "100", "2", "uint_16", "4"}));
    EXPECT_EQ(desc[2], (std::vector<wxString>{"MB", "8", "1", "float", "4"}));

    DlogRecordPage page;
    ASSERT_TRUE(tool_.ReadPage(1, 20, &page));
    // A page of 20 from offset 1 is cut short by the end of the file: headings plus records 1 and
    // 2.
    ASSERT_EQ(page.rows.size(), 3u);
    // The first row shows aliases, which are blank as no format is selected; the value names are
    // in the column headings.
    EXPECT_EQ(page.rows[0], (std::vector<wxString>{"RecIdx", "Time Stamp", "", "", "", ""}));
    EXPECT_EQ(page.rows[1], (std::vector<wxString>{"1", "2024-01-02 03:04:01\n", "1", "253", "-1", "1.5"}));
    ASSERT_EQ(page.columns.size(), 6u);
    EXPECT_EQ(page.columns[2].heading, "VW100");
    // "VW100" has 5 characters, and 2 are added as margin.
    EXPECT_EQ(page.columns[2].widthChars, 5 + 2);
}

TEST_F(DlogTool, PartialRecordFileIsShownAndPagedLikeAGoodOne) {
    // Seven bytes are less than a 16-byte record, so they are reported but do not become record
    // 45.
    ASSERT_EQ(Open(Write(45, 7)), kDlogCheckPartialRecord);
    EXPECT_NE(report_.Find("sd file detection problem, data record is not complete, try to transform.\n"), wxNOT_FOUND);
    EXPECT_NE(report_.Find("total records: 45\n"), wxNOT_FOUND);
    EXPECT_TRUE(tool_.IsLoaded());
    DlogRecordPage page;
    ASSERT_TRUE(tool_.ReadPage(40, 20, &page));
    EXPECT_EQ(page.rows.size(), 6u);
}

TEST_F(DlogTool, RefusedFileIsReportedWithItsCodeAndLeavesNothingToPage) {
    ASSERT_EQ(Open(Write(5)), kDlogCheckOk);
    std::string bad = dir_.File("bad.dat");
    ASSERT_TRUE(rstest::WriteBytes(bad, {'N', 'o', 'p', 'e', 0, 0, 0}));
    EXPECT_EQ(Open(bad), kDlogCheckNoMagic);
    // Equality, not a search: the report of the good file opened before must be gone.
    EXPECT_EQ(report_, W(bad) + "\n" + DlogCheckReport(kDlogCheckNoMagic));
    // The refused file also displaces the good one, so there is nothing left to page through.
    EXPECT_FALSE(tool_.IsLoaded());
    DlogRecordPage page;
    EXPECT_FALSE(tool_.ReadPage(0, 20, &page));

    wxString openError;
    // A missing file gives the same code as one that is too short; the open error, which names the
    // file, tells them apart.
    EXPECT_EQ(tool_.OpenFile(W(dir_.File("missing.dat")), &report_, &openError), kDlogCheckTooShort);
    EXPECT_NE(openError.Find("missing.dat"), wxNOT_FOUND);
}

TEST_F(DlogTool, FormatDecidesColumnsAliasesAndScripts) {
    // Value 1 disabled; value 0 through a script; the alias of value 2 is wider than its name.
    PutFormat("Boiler", "[colinfo]\ncols=3\n[col0]\nen=1\nalias=T\nparas=x/10\n[col1]\nen=0\n"
                        "[col2]\nen=1\nalias=Pressure in\nparas=\n");
    ASSERT_EQ(Open(Write(30)), kDlogCheckOk);
    tool_.SelectFormat("Boiler");
    DlogRecordPage page;
    ASSERT_TRUE(tool_.ReadPage(25, 20, &page));
    // Disabled VW102 has no column at all, which leaves five. The format describes three columns
    // for four values, so the last value is shown with a blank alias.
    EXPECT_EQ(page.rows[0], (std::vector<wxString>{"RecIdx", "Time Stamp", "T", "Pressure in", ""}));
    // The script x/10 turns 25 into 2.5; the other values come through as stored.
    EXPECT_EQ(page.rows[1], (std::vector<wxString>{"25", "2024-01-02 03:04:25\n", "2.5", "-25", "25.5"}));
    ASSERT_EQ(page.columns.size(), 5u);
    EXPECT_EQ(page.columns[3].heading, "AIW4");
    // The width follows the longer of heading and alias: "Pressure in" has 11 characters against 4
    // in "AIW4".
    EXPECT_EQ(page.columns[3].widthChars, 11 + 2);
}

TEST_F(DlogTool, ViewerResetDropsTablesButKeepsFileAndFormatName) {
    PutFormat("a", "[colinfo]\ncols=1\n");
    ASSERT_EQ(Open(Write(3)), kDlogCheckOk);
    tool_.SelectFormat("a");
    tool_.ResetViewerState();
    EXPECT_FALSE(tool_.IsLoaded());
    EXPECT_TRUE(tool_.Values().empty());
    EXPECT_TRUE(tool_.Formats().Rows().empty());
    // The file stays open although IsLoaded is now false, so the two do not mean the same.
    EXPECT_TRUE(tool_.File().IsOpen());
    EXPECT_EQ(tool_.Formats().CurrentName(), "a");
}

}  // namespace
