// Version values, the about description and the built-in start page.
#include "base/text.h"
#include "gui/core/builtin_texts.h"
#include "gui/core/tool_launch.h"

#include "support/test_support.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/regex.h>
#include <wx/tokenzr.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

TEST(BuiltinTexts, VersionKeepsItsTrailingBlank) {
    EXPECT_EQ(GetProductVersion(), "Ver1.04 ");
    EXPECT_EQ(GetAboutAppName(), "Rungsmith Studio");
    EXPECT_EQ(GetAboutIconName(), "AWXICO_APP");
}

TEST(BuiltinTexts, BuildStampsHaveTheCompilerForms) {
    EXPECT_TRUE(wxRegEx("^[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}$").Matches(GetBuildDate()))
        << GetBuildDate();
    EXPECT_TRUE(wxRegEx("^[0-9]{2}:[0-9]{2}:[0-9]{2}$").Matches(GetBuildTime())) << GetBuildTime();
    EXPECT_EQ(FormatDateStamp(2017, 9, 4), "Sep  4 2017");
    EXPECT_EQ(FormatDateStamp(2017, 12, 25), "Dec 25 2017");
    EXPECT_TRUE(FormatDateStamp(2017, 13, 1).empty());
}

// The about box's build date follows the tool's language: the catalog names the month and orders
// the parts; without a catalog it keeps the compiler's form.
TEST(BuiltinTexts, DateStampInTheCatalogsLanguage) {
    struct Case {
        const char* stamp;
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {
        {"Sep  4 2017", "Sep  4 2017", "2017年9月4日"},   {"Jan  1 2024", "Jan  1 2024", "2024年1月1日"},
        {"May 31 2026", "May 31 2026", "2026年5月31日"},  {"Dec 25 2026", "Dec 25 2026", "2026年12月25日"},
        // Not the compiler's form: as it stands.
        {"Sept 4 2017", "Sept 4 2017", "Sept 4 2017"},    {"Xyz  4 2017", "Xyz  4 2017", "Xyz  4 2017"},
        {"Sep 4 2017", "Sep 4 2017", "Sep 4 2017"},       {"", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TranslateDateStamp(U8(c.stamp)), U8(c.english)) << c.stamp;
    EXPECT_EQ(TranslateDateStamp(GetBuildDate()), GetBuildDate());

    rstest::ScopedChineseCatalog zh;
    ASSERT_TRUE(zh.Loaded());
    for (const Case& c : cases) EXPECT_EQ(TranslateDateStamp(U8(c.stamp)), U8(c.chinese)) << c.stamp;
    // Every month of this build's date has its name.
    for (int month = 1; month <= 12; ++month) {
        const wxString shown = TranslateDateStamp(FormatDateStamp(2026, month, 9));
        EXPECT_EQ(shown, wxString::Format(U8("2026年%d月9日"), month));
    }
}

TEST(BuiltinTexts, DescriptionHasItsFourLines) {
    const wxString text = FormatAboutDescription("Credit", "Sep  4 2017", "21:54:22",
                                                 GetSupportedDeviceVersion(),
                                                 GetAboutClosingSentence());
    const wxArrayString lines = wxSplit(text, '\n', 0);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Credit Sep  4 2017 21:54:22");
    EXPECT_EQ(lines[1], U8("适用于Tavik V19c及低版本。"));
    EXPECT_TRUE(lines[2].empty());
    EXPECT_EQ(lines[3], U8("本软件界面简洁，使用方便。"));
}

TEST(BuiltinTexts, StartPageHoldsItsPartsInOrder) {
    const wxString html = GetStartPageHtml();
    const char* const parts[] = {
        "<html>", "<body>", "<h3 align=\"center\">Rungsmith Studio Ver1.0.4 Beta</h3>",
        "Edited Data:2017年09月03<br><br>", "<b>简介</b>", "<p>Rungsmith Studio Ver1.0.4  ",
        "</body>", "</html>",
    };
    size_t from = 0;
    for (const char* part : parts) {
        const size_t at = html.find(U8(part), from);
        ASSERT_NE(at, wxString::npos) << part;
        from = at + 1;
    }
    EXPECT_EQ(html.find("<img"), wxString::npos);
    EXPECT_EQ(html.find("<a "), wxString::npos);
}

TEST(ToolLaunch, ConfigToolIsLookedUpBesideTheProgram) {
    rstest::TempDir dir;
    EXPECT_EQ(GetConfigToolPath(dir.path()), wxString(dir.File("Tavik52Config")));
    EXPECT_FALSE(LaunchConfigTool(dir.path()));  // not there: nothing is started
}

// A configuration tool that is there but cannot run (a damaged copy, another machine's build) is
// reported, not taken for started.
TEST(ToolLaunch, AToolThatCannotRunIsReported) {
    rstest::TempDir dir;
    ASSERT_TRUE(rstest::WriteBytes(dir.File("Tavik52Config"), {0x7F, 'E', 'L', 'F', 2, 1, 1, 0}));
    ASSERT_EQ(0, chmod(dir.File("Tavik52Config").c_str(), 0755));
    EXPECT_FALSE(LaunchConfigTool(dir.path()));
}

// A Ctrl+C in the terminal that started us reaches our session's foreground group, not the
// configuration tool, which may hold an unsaved configuration.
TEST(ToolLaunch, TheConfigToolRunsInASessionOfItsOwn) {
    rstest::TempDir dir;
    const std::string tool = dir.File("Tavik52Config"), seen = dir.File("session");
    std::ofstream(tool) << "#!/bin/sh\nsed 's/.*) //' /proc/$$/stat | cut -d' ' -f4 > '" << seen << ".part'\nmv '"
                        << seen << ".part' '" << seen << "'\n";
    ASSERT_EQ(0, chmod(tool.c_str(), 0755));
    ASSERT_TRUE(LaunchConfigTool(dir.path()));
    ASSERT_TRUE(rstest::WaitUntil([&] { return wxFileName::FileExists(wxString(seen)); }, "the tool records its session"));
    long session = 0;
    ASSERT_TRUE(std::ifstream(seen) >> session);
    EXPECT_NE(session, static_cast<long>(getsid(0)));
}

TEST(ToolLaunch, DiagnosticsChangeNoFolder) {
    const wxString before = wxGetCwd();
    const std::vector<wxString> lines = CollectDiagnosticsLines();
    EXPECT_EQ(wxGetCwd(), before);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_TRUE(lines[0].empty());
    EXPECT_EQ(lines[2], before);
}
