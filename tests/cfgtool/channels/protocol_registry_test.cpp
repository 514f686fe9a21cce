// The protocol page registry: order by code with ties in registration order, names missing from
// the protocol table, the rows of a channel's book, and which page a stored code shows.
#include "cfgtool/channels/protocol_registry.h"

#include <gtest/gtest.h>

namespace {

// Rows registered by this program, in definition order (static initialisers of one file run so).
const ProtocolPageInfo g_mbm(nullptr, "mbm");
const ProtocolPageInfo g_mbs(nullptr, "mbs");
const ProtocolPageInfo g_unknown(nullptr, "modbus");
const ProtocolPageInfo g_mbsr(nullptr, "mbsr");
const ProtocolPageInfo g_mbsAgain(nullptr, "mbs");
const ProtocolPageInfo g_null(nullptr, nullptr);

TEST(ProtocolPageInfo, RowsAreOrderedByCodeWithTiesInRegistrationOrder) {
    std::vector<const ProtocolPageInfo*> rows;
    for (const ProtocolPageInfo* row = ProtocolPageList(); row; row = row->next) rows.push_back(row);
    const std::vector<const ProtocolPageInfo*> expected = {&g_mbs, &g_mbsAgain, &g_mbsr, &g_mbm, &g_unknown, &g_null};
    EXPECT_EQ(rows, expected);
}

TEST(ProtocolPageInfo, CodeAndDescriptionComeFromTheTable) {
    const struct {
        const ProtocolPageInfo* row;
        const char* name;
        uint8_t code;
        const char* description;
    } cases[] = {
        {&g_mbm, "mbm", 0x80, "Uart Modbus Master"},
        {&g_mbsr, "mbsr", 0x04, "Uart Modbus Slave Router"},
        {&g_unknown, "modbus", 255, ""},
        {&g_null, "", 255, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.row->name, c.name);
        EXPECT_EQ(c.row->code, c.code) << c.name;
        EXPECT_EQ(c.row->description, c.description) << c.name;
        EXPECT_EQ(c.row->value, 2);
    }
}

TEST(ProtocolPagesFor, FollowsTheAllowedListNotTheCodes) {
    const struct {
        std::vector<wxString> allowed;
        std::vector<const ProtocolPageInfo*> rows;
    } cases[] = {
        {{"mbm", "mbsr"}, {&g_mbm, &g_mbsr}},
        // No page for "mbs_usb" or a name nobody registered; the rest still appear in list order.
        {{"mbs_usb", "mbsr", "Tcp_Upx1", "mbm"}, {&g_mbsr, &g_mbm}},
        // Two rows under one name both come; a name listed twice comes twice.
        {{"mbs"}, {&g_mbs, &g_mbsAgain}},
        {{"mbm", "mbm"}, {&g_mbm, &g_mbm}},
        {{"MBM"}, {}},  // case counts
        {{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ProtocolPagesFor(c.allowed), c.rows);
}

TEST(SelectPageIndex, StoredCodeWithItsOptionBit) {
    const std::vector<uint8_t> book = {0x80, 0x02, 0x04, 0x02};
    const struct {
        int shown;
        uint8_t stored;
        int expect;
        const char* what;
    } cases[] = {
        {0, 0x05, 2, "option bit ignored: 0x05 shows the 0x04 page"},
        {0, 0x04, 2, "another code: first page with it"},
        {0, 0x81, 0, "shown page already has the code"},
        {3, 0x02, 3, "shown page has it although an earlier page has it too"},
        {2, 0x03, 1, "first page in book order"},
        {2, 0x0E, 2, "no page has the code: shown page stays"},
        {1, 0xFF, 1, "no page has 0xFE: shown page stays"},
        {-1, 0x02, 1, "nothing shown yet"},
        {7, 0x40, -1, "shown index outside the book and no match"},
    };
    for (const auto& c : cases) EXPECT_EQ(SelectPageIndex(book, c.shown, c.stored), c.expect) << c.what;
    EXPECT_EQ(SelectPageIndex({}, -1, 0x02), -1);
}

}  // namespace
