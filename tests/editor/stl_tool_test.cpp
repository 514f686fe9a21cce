// The statement-list tool's commands: an old program file becomes a hex dump, a statement list
// and its listings in the folder the user chose; unreadable files change nothing; the statement
// list's networks are placed into the seat listing and bad ones are reported.
#include <gtest/gtest.h>

#include <wx/filename.h>

#include "base/text.h"
#include "editor/stl_tool.h"
#include "support/fake_prompt.h"
#include "support/test_support.h"

namespace {

using rstest::FakePrompt;
using rstest::ScopedPrompt;

uint8_t Op(int operation, int bit) { return static_cast<uint8_t>(operation * 8 + bit); }

std::string ReadText(const std::string& path) {
    const std::vector<uint8_t> bytes = rstest::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

class StlToolTest : public ::testing::Test {
protected:
    rstest::TempDir dir;
    FakePrompt prompt;
    ScopedPrompt scoped{&prompt};
    CStlTool tool{"/nonexistent/offered"};
};

TEST_F(StlToolTest, ProgramFileBecomesDumpStatementListAndListings) {
    const std::string bin = dir.File("prog.bin");
    ASSERT_TRUE(rstest::WriteBytes(bin, {'Q', '1', Op(1, 0), 20, Op(5, 0), 3}));
    prompt.paths = {bin, wxString(dir.path())};
    ASSERT_TRUE(tool.OpenProgram());
    EXPECT_EQ(wxString(bin), tool.ProgramPath());
    EXPECT_EQ(wxString(dir.path()), tool.ListingFolder());
    EXPECT_TRUE(tool.HexDump().StartsWith("adrr 0-1  2-3  4-5  6-7  8-9  a-b  c-d  e-f\n0000 5131 0814 2803 \n"));
    EXPECT_TRUE(tool.StatementText().Contains("LD       V20.0\nOUT      V3.0\n"));
    EXPECT_EQ("NetWork 1\nLD       V20.0\nOUT      V3.0\n", ReadText(dir.File("aa80.txt")));
    EXPECT_EQ(std::string(tool.StatementText().utf8_str()), ReadText(dir.File("aa.txt")));
    EXPECT_EQ(ReadText(dir.File("aa.txt")), ReadText(dir.File("stl.txt")));
    // Every line of the conversion is a known instruction: no question was asked.
    for (const auto& s : prompt.shown) EXPECT_NE("okcancel", s.kind) << s.text;

    // The same statement list placed: every network is placed and listed.
    EXPECT_EQ(3, tool.Place());
    EXPECT_TRUE(ReadText(dir.File("PrintRungSeat.txt")).find("(total,col:") != std::string::npos);
}

TEST_F(StlToolTest, UnreadableFilesChangeNothing) {
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing file", dir.File("missing.bin")},
        {"folder", dir.path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.shown.clear();
        EXPECT_FALSE(tool.LoadProgram(c.path));
        ASSERT_EQ(1u, prompt.shown.size());
        EXPECT_EQ("open bin file", prompt.shown[0].text);
        EXPECT_EQ("Could not open this file for reading.", prompt.shown[0].caption);
        EXPECT_TRUE(tool.ProgramPath().empty());
        EXPECT_TRUE(tool.HexDump().empty());
    }
    EXPECT_FALSE(tool.LoadStatementList(dir.File("missing.txt")));
    EXPECT_TRUE(tool.StatementListPath().empty());
}

TEST_F(StlToolTest, ListingsAreNotWrittenWithoutAChosenFolder) {
    const std::string bin = dir.File("prog.bin");
    ASSERT_TRUE(rstest::WriteBytes(bin, {Op(1, 0), 1, Op(5, 0), 2}));
    prompt.paths = {wxString()};  // the folder chooser is cancelled
    ASSERT_TRUE(tool.LoadProgram(bin));
    EXPECT_TRUE(tool.ListingFolder().empty());
    EXPECT_FALSE(wxFileName::FileExists(dir.File("aa.txt")));
    EXPECT_FALSE(tool.StatementText().empty());
}

TEST_F(StlToolTest, ClassifyAndPlaceReportUnknownLinesAndBadNetworks) {
    const std::string stl = dir.File("prog.txt");
    const std::string text = "NETWORK 1\nLD I0.0\nFOO 1\nTON T37 10\nNETWORK 2\nOR I0.1\nOUT Q0.0\n";
    ASSERT_TRUE(rstest::WriteBytes(stl, std::vector<uint8_t>(text.begin(), text.end())));
    ASSERT_TRUE(tool.LoadStatementList(stl));
    EXPECT_EQ(wxString(stl), tool.StatementListPath());

    wxString result;
    ASSERT_TRUE(tool.Classify(&result));
    EXPECT_EQ("5,0\n0,0\n3,38\n5,0\n1,0\n3,0\n", result);  // TON is kind 93: index 38 of the boxes
    ASSERT_EQ(1u, prompt.shown.size());
    EXPECT_EQ("command not match?\nFOO 1", prompt.shown[0].text);

    prompt.shown.clear();
    prompt.paths = {wxString(dir.path())};
    EXPECT_EQ(1, tool.Place());  // network 2 opens with OR: no block to add it to
    bool reported = false;
    for (const auto& s : prompt.shown)
        if (s.text == "preCheck error?") reported = true;
    EXPECT_TRUE(reported);
    EXPECT_TRUE(tool.SeatListing().Contains("preCheck error? no open block for this line: OR I0.1"));
}

}  // namespace
