// Shell open through its opener program: the path reaches it as its one argument, and an opener
// that cannot be started, or that ends with a failure, is reported instead of taken for success.
#include "platform/shell_open.h"

#include "support/test_support.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <memory>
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

// xdg-open starts but finds no viewer (it ends with 3 or 4): that is reported too, not taken for
// an opened document.
TEST_F(ShellOpenTest, AnOpenerThatEndsWithAFailureIsReported) {
    const std::string opener = dir.File("opener");
    std::ofstream(opener) << "#!/bin/sh\nexit 4\n";
    ASSERT_EQ(0, chmod(opener.c_str(), 0755));
    SetShellOpenProgram(wxString::FromUTF8(opener));
    // Shared with the opener's thread, which may outlive a failed wait.
    const auto status = std::make_shared<std::atomic<int>>(-1);
    ASSERT_TRUE(ShellOpen(wxString::FromUTF8(dir.File("manual.pdf")), [status](int ended) { status->store(ended); }));
    ASSERT_TRUE(rstest::WaitUntil([&] { return status->load() >= 0; }, "the opener's failure is reported"));
    EXPECT_EQ(4, status->load());
}
