// The page table against the configuration image it describes: codes in order, image blocks
// that cover the image exactly once, each named block at its offset with its record size and
// count and the description's limit, and a category for exactly the rows whose pages are
// counted one per instance of an image block.
#include "cfgtool/config_pages.h"

#include "cfgtool/config_image.h"
#include "cfgtool/device_param.h"
#include "cfgtool/machine_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

const ConfigPageRow& Row(uint32_t code) {
    static const ConfigPageRow kNone{};
    const ConfigPageRow* row = ConfigPages().Find(code);
    EXPECT_NE(row, nullptr) << std::hex << code;
    return row ? *row : kNone;
}

TEST(ConfigPages, CodesAscendOnceEachWithAnEmptyInstanceByte) {
    uint32_t last = 0;
    bool first = true;
    for (const ConfigPageRow& row : ConfigPages()) {
        EXPECT_EQ(row.code & 0xFF, 0u) << row.label;
        if (!first) {
            EXPECT_GT(row.code, last) << row.label;
        }
        first = false;
        last = row.code;
        EXPECT_NE(row.label, nullptr);
    }
}

TEST(ConfigPages, ImageBlocksCoverTheImageExactlyOnce) {
    std::vector<const ConfigPageRow*> blocks;
    for (const ConfigPageRow& row : ConfigPages())
        if (row.bytes > 0) blocks.push_back(&row);
    std::sort(blocks.begin(), blocks.end(), [](const ConfigPageRow* a, const ConfigPageRow* b) { return a->block < b->block; });
    size_t at = 0;
    for (const ConfigPageRow* row : blocks) {
        EXPECT_EQ(row->block, at) << row->label;
        EXPECT_GT(row->instances, 0) << row->label;
        EXPECT_EQ(row->bytes % static_cast<size_t>(row->instances), 0u) << row->label;
        EXPECT_NE(row->leaf, nullptr) << row->label;
        at = row->block + row->bytes;
    }
    EXPECT_EQ(at, ConfigImage::kSize);
}

TEST(ConfigPages, RowsAgreeWithTheImageLayout) {
    const struct {
        uint32_t code;
        const char* label;
        size_t block;
        size_t recordBytes;
        int instances;
        int limit;  // what the description may declare
    } cases[] = {
        {kParamMcuBasics, "mcu", ConfigImage::kMcuBasics, 6, 1, 1},
        {kParamRetentive, "retentiverange", ConfigImage::kRetentive, 100, 1, 1},
        {kParamInputFilter, "inputfillter", ConfigImage::kInputFilter, 8, 1, 1},
        {kParamOutputFreeze, "outputfreeze", ConfigImage::kOutputFreeze, 18, 1, 1},
        {kParamProtection, "SecretProtect", ConfigImage::kProtection, 10, 1, 1},
        {kParamUartChannel, "chnuart", ConfigImage::kUartChannels, 6, 8, kMaxUartChannels},
        {kParamEthernet, "ethNethw", ConfigImage::kEthernet, 54, 1, 1},
        {kParamTcpChannel, "chntcp", ConfigImage::kTcpChannels, 10, 16, kMaxTcpChannels},
        {kParamAddressGroup, "addressGroups", ConfigImage::kAddressGroups, 34, 8, kMaxAddressGroups},
        {kParamRouterTable, "RouterTableCross", ConfigImage::kRouterTables, 24, 9, kMaxRouterTables},
        {kParamCmdArea, "MasterCMDCross", ConfigImage::kCmdArea, 516, 16, kMaxCmdEntries},
        {kParamMailAccount, "emailsend", ConfigImage::kMailAccount, 114, 1, 1},
        {kParamMailSignature, "mailSignature", ConfigImage::kMailSignature, 200, 1, 0},
        {kParamMailRecipients, "mailRecipients", ConfigImage::kMailRecipients, 242, 1, 0},
        {kParamDlog, "dlog", ConfigImage::kDlogs, 104, 16, kMaxDlogs},
        {kParamSoeDi, "soedi", ConfigImage::kSoeDi, 12, 1, 1},
        {kParamSoeAi, "soeai", ConfigImage::kSoeAi, 144, 1, 1},
    };
    for (const auto& c : cases) {
        const ConfigPageRow& row = Row(c.code);
        EXPECT_STREQ(row.label, c.label);
        EXPECT_EQ(row.block, c.block) << c.label;
        EXPECT_EQ(row.instances, c.instances) << c.label;
        EXPECT_EQ(row.bytes, c.recordBytes * static_cast<size_t>(c.instances)) << c.label;
        // A description's count may not pass what the image holds.
        if (c.limit > 0) {
            EXPECT_NE(row.countKey, nullptr) << c.label;
            EXPECT_EQ(row.instances, c.limit) << c.label;
        }
    }
    // The state groups, the device type and the status are parameters without an image block.
    for (uint32_t code : {kParamDeviceType, kParamStatus, kParamDeviceState, kParamCommState}) {
        EXPECT_EQ(Row(code).bytes, 0u) << std::hex << code;
        EXPECT_NE(Row(code).leaf, nullptr) << std::hex << code;
    }
}

TEST(ConfigPages, CategoriesBelongToPagesCountedPerInstanceOfABlock) {
    for (const ConfigPageRow& row : ConfigPages()) {
        const bool perInstanceBlock = row.hasPage && row.mode == PageCount::Each && row.bytes > 0;
        EXPECT_EQ(row.category != nullptr, perInstanceBlock) << row.label;
        // Every count comes from the description under a key of the row's index.
        if (row.count) {
            ASSERT_NE(row.countKey, nullptr) << row.label;
            static const char* const kSections[] = {"", "/MCU/", "/PUBLIC/", "/COMM/", "/EMAIL/", "/SOE/", "/DLOGFS/"};
            ASSERT_GE(row.Index(), 1) << row.label;
            ASSERT_LE(row.Index(), 6) << row.label;
            EXPECT_EQ(wxString(row.countKey).StartsWith(kSections[row.Index()]), true) << row.label;
        }
    }
}

}  // namespace
