// Choosing a channel's protocol pages from the page rows, and which page a stored code shows.
#include "cfgtool/channels/protocol_registry.h"

#include <gtest/gtest.h>

namespace {

// Two tables as the UART and TCP pages have them; names the protocol table lacks are rows too.
const ProtocolPageRow kFirst[] = {{"mbm", nullptr}, {"mbs", nullptr}, {"modbus", nullptr}};
const ProtocolPageRow kSecond[] = {{"mbsr", nullptr}, {"mbs", nullptr}, {nullptr, nullptr}};
const ProtocolPageTable kTables[] = {{kFirst, 3}, {kSecond, 3}};

std::vector<const ProtocolPageRow*> For(const std::vector<wxString>& allowed) {
    return ProtocolPagesFor({kTables[0], kTables[1]}, allowed);
}

TEST(ProtocolPagesFor, FollowsTheAllowedListNotTheTables) {
    const struct {
        std::vector<wxString> allowed;
        std::vector<const ProtocolPageRow*> rows;
    } cases[] = {
        {{"mbm", "mbsr"}, {&kFirst[0], &kSecond[0]}},
        // No page for "mbs_usb" or a name without a row; the rest still appear in list order.
        {{"mbs_usb", "mbsr", "Tcp_Upx1", "mbm"}, {&kSecond[0], &kFirst[0]}},
        // Two rows under one name both come, in table order; a name listed twice comes twice.
        {{"mbs"}, {&kFirst[1], &kSecond[1]}},
        {{"mbm", "mbm"}, {&kFirst[0], &kFirst[0]}},
        {{"modbus"}, {&kFirst[2]}},
        {{"MBM"}, {}},  // case counts
        {{""}, {}},     // a row without a name is never chosen
        {{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(For(c.allowed), c.rows);
    EXPECT_TRUE(ProtocolPagesFor({}, {"mbm"}).empty());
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
