// Shell open through its opener program: the path reaches it as its one argument, and an opener
// that cannot be started is reported instead of taken for started.
#include "platform/shell_open.h"

#include "support/test_support.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

class ShellOpenTest : public ::testing::Test {
protected:
    ~ShellOpenTest() override { SetShellOpenProgram(wxString()); }
    rstest::TempDir dir;
};

}  // namespace

TEST_F(ShellOpenTest, AnOpenerThatCannotStartIsReported) {
    SetShellOpenProgram(wxString::FromUTF8(dir.File("no-xdg-open")));
    EXPECT_FALSE(ShellOpen(wxString::FromUTF8(dir.File("manual.pdf"))));
}

TEST_F(ShellOpenTest, TheOpenerGetsThePathAsItsOneArgument) {
    const std::string opener = dir.File("opener"), seen = dir.File("seen");
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << seen << ".part'\nmv '" << seen << ".part' '"
                          << seen << "'\n";
    ASSERT_EQ(0, chmod(opener.c_str(), 0755));
    EXPECT_EQ("xdg-open", SetShellOpenProgram(wxString::FromUTF8(opener)));
    const std::string manual = dir.File("help/Tavik52 manual (v2).pdf");
    ASSERT_TRUE(ShellOpen(wxString::FromUTF8(manual)));
    ASSERT_TRUE(rstest::WaitUntil([&] { return access(seen.c_str(), F_OK) == 0; }, "the opener runs"));
    std::ifstream in(seen);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ("1|" + manual, text.str());
}
