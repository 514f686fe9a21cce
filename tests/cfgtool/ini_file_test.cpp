// The INI reader of the machine files: literal values, comments, sections and GBK text.
#include "cfgtool/ini_file.h"

#include "base/text.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

// Text is parsed from a string or loaded from a file, then looked up by "/section/key" paths, with
// a fallback for keys that are missing or not numeric.
TEST(IniFile, ReadsLiteralValuesBySectionAndKey) {
    CIniFile ini;
    // Backslashes and quotes stay as written, since nothing is unescaped. The malformed lines at
    // the end must not disturb the keys before them.
    ini.Parse("top=1\n; comment\n# other\n[COMM]\n  uart0 = 0|COM1|mbs  \npath=C:\\data\\\"x\"\n"
              "[Machine]\nMCU_EN=1\nMCU_EN=2\nbroken line\n[empty\n=novalue\n");
    EXPECT_EQ(ini.Read("/top"), "1");
    EXPECT_EQ(ini.Read("/COMM/uart0"), "0|COM1|mbs");
    EXPECT_EQ(ini.Read("/COMM/path"), "C:\\data\\\"x\"");
    EXPECT_EQ(ini.ReadLong("/MACHINE/mcu_en"), 1);  // first wins, case does not matter
    EXPECT_EQ(ini.ReadLong("/COMM/uart0", 7), 7);   // not a number
    EXPECT_EQ(ini.ReadLong("/COMM/none", 9), 9);
    EXPECT_FALSE(ini.Has("/COMM/none"));
    EXPECT_EQ(ini.Read("/x/y", "def"), "def");
}

TEST(IniFile, DecodesGbkAndReportsMissingFiles) {
    rstest::TempDir dir;
    const std::string gbk = ToGbk(U8("[SOE]\ndiChannelNameProp=输入,8\n"));
    rstest::WriteBytes(dir.File("d.dat"), std::vector<uint8_t>(gbk.begin(), gbk.end()));
    CIniFile ini;
    ASSERT_TRUE(ini.Load(dir.File("d.dat")));
    EXPECT_EQ(ini.Read("/SOE/diChannelNameProp"), U8("输入,8"));
    EXPECT_FALSE(ini.Load(dir.File("missing.dat")));
    // A failed load also drops what the earlier one had read, so no old key survives it.
    EXPECT_FALSE(ini.Has("/SOE/diChannelNameProp"));
}

}  // namespace
