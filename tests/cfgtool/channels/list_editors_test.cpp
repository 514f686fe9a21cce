// The static IP list, router entries and CLF2500 commands without a window: entry parsing,
// caps, sorting, the entry text round trip, the holder rule, Add All and the group payloads.
#include "cfgtool/app_settings.h"
#include "cfgtool/channels/clf_cmd.h"
#include "cfgtool/channels/router_entry.h"
#include "cfgtool/channels/static_ip_list.h"
#include "cfgtool/doc_category.h"
#include "cfgtool/value_parsers.h"
#include "cfgtool/machine_info.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

// Takes ints so that a table can mix decimal and hex freely. The cast keeps the low eight bits, so
// an entry outside 0 to 255 would change silently.
std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
    std::vector<uint8_t> b;
    for (int x : v) b.push_back(static_cast<uint8_t>(x));
    return b;
}

TEST(StaticIpList, EntryTextsAndTheCap) {
    const struct {
        const char* text;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"  192.168.1.100  ", true, 0x6401A8C0}, {"192.168.1", false, 0}, {"192.168.1.300", false, 0},
        {"", false, 0},                          {"0.0.0.0", true, 0},
    };
    for (const auto& c : cases) {
        uint32_t v = 7;
        EXPECT_EQ(ParseStaticIpEntry(c.text, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 7u) << c.text;
    }
    IpAddressListModel m;
    const struct {
        int machineMax;
        int cap;
    } caps[] = {{4, 4}, {8, 8}, {12, 8}, {-1, 0}};
    // The machine's maximum is held between 0 and 8: 12 becomes 8, and -1 becomes 0, a list that
    // takes no rows.
    for (const auto& c : caps) {
        m.SetMaxCount(c.machineMax);
        EXPECT_EQ(m.MaxCount(), c.cap);
    }
    m.SetMaxCount(4);
    m.SetRows({1, 2, 3});
    EXPECT_TRUE(m.CanAdd());
    m.Append(4);
    EXPECT_FALSE(m.CanAdd());
    // The enable rule of the list's controls follows CanAdd, so at four rows of four both say no.
    EXPECT_FALSE(m.IsEnabled(ListEnable::kCanAdd));
}

TEST(StaticIpList, RowsSortAndDeleteOnlyTheCurrent) {
    IpAddressListModel m;
    uint32_t a = 0, b = 0, c = 0;
    ParseIpAddress("192.168.1.1", &a);
    ParseIpAddress("10.0.0.2", &b);
    ParseIpAddress("10.0.0.1", &c);
    m.SetRows({b, a, c});
    // Column 0 is the row's position counted from one, not stored data, which is why a click on it
    // does not sort.
    EXPECT_EQ(m.CellText(1, 0), "2");
    EXPECT_EQ(m.CellText(1, 1), "192.168.1.1");
    EXPECT_FALSE(m.ClickColumn(0));
    ASSERT_TRUE(m.ClickColumn(1));  // the last number weighs most
    EXPECT_EQ(m.Rows(), (std::vector<uint32_t>{c, a, b}));
    ASSERT_TRUE(m.ClickColumn(1));
    // A second click on the same column turns the order round.
    EXPECT_EQ(m.Rows(), (std::vector<uint32_t>{b, a, c}));
    m.SetCurrent(1);
    m.SetSelection({0, 1, 2});
    ASSERT_TRUE(m.DeleteRows());
    EXPECT_EQ(m.Rows(), (std::vector<uint32_t>{b, c}));
    EXPECT_EQ(m.Current(), -1);
    std::vector<ListMenuItem> items;
    // The Clear All entry is found in the menu but carries no command.
    EXPECT_EQ(m.FindMenuItem(kMenuIpClearAll, &items)->command, ListCommand::kNone);
}

// A machine with two router master ports and a router slave channel.
class RouterMachine : public ::testing::Test {
protected:
    void SetUp() override {
        // The machine info is one shared object handed out by reference. The whole of it is copied
        // here and put back in TearDown, otherwise these channels would leak into tests that run
        // later.
        saved = GetMachineInfo();
        MachineInfo& m = GetMachineInfo();
        m.uartCount = 2;
        m.uart[0].id = 0x11;
        m.uart[0].name = "COM1";
        m.uart[0].offersMaster = true;
        m.uart[1].id = 0x12;
        m.uart[1].name = "COM2";
        m.uart[1].offersMaster = true;
        m.tcpCount = 1;
        m.tcp[0].id = 0x21;
        m.tcp[0].name = "TCP1";
        m.tcp[0].offersMaster = true;
    }
    void TearDown() override { GetMachineInfo() = saved; }
    MachineInfo saved;
};

TEST_F(RouterMachine, EntryTextRoundTrip) {
    const struct {
        RouterEntry entry;
        const char* text;
    } cases[] = {
        {{255, 0}, "0000-0000 0000-0000 0000-0000 0000-0000|0x00000000|<None>"},
        {{0x12, 0x80000001}, "1000-0000 0000-0000 0000-0000 0000-0001|0x80000001|COM2"},
        {{0x21, 0x0000000F}, "1111-0000 0000-0000 0000-0000 0000-0000|0x0000000F|TCP1"},
        {{0x11, 0x12345678}, "0001-1110 0110-1010 0010-1100 0100-1000|0x12345678|COM1"},
    };
    for (const auto& c : cases) {
        // The digits run from bit 0 on the left to bit 31 on the right, the reverse of the hex
        // form. The low digit 8 of 0x12345678 is 1000 in binary and opens the line as 0001; the
        // high digit 1 closes it as 1000.
        EXPECT_EQ(RouterEntryText(c.entry), c.text);
        EXPECT_EQ(RouterEntryFromText(c.text), c.entry) << c.text;
    }
    // A fresh entry is channel 255 with an empty mask, and 255 is shown as <None>.
    EXPECT_EQ(DefaultRouterEntryText(), cases[0].text);
    // Reading: the mask digits are not read back; a missing or bad item gives its default.
    const struct {
        const char* text;
        uint32_t mask;
        const char* name;
    } reads[] = {
        {"1111-1111|0x10|COM1", 0x10, "COM1"},
        {"x|  ff  |  COM2  ", 0xFF, "COM2"},
        {"x|zz|COM2", 0, "COM2"},
        {"x|0x10", 0x10, "<None>"},
        {"", 0, "<None>"},
        {"x|0x1FFFFFFFF|COM1", 0, "COM1"},
    };
    for (const auto& r : reads) {
        // Starts at 1, which no row expects, so the rows ending in 0 prove that the default is
        // really written.
        uint32_t mask = 1;
        wxString name;
        // Items are split at the bars and trimmed, and the hex mask may come with or without 0x.
        // 0x1FFFFFFFF needs 33 bits and gives 0 instead of being cut to 0xFFFFFFFF; the name
        // beside a bad mask is still read.
        ReadRouterEntryText(r.text, &mask, &name);
        EXPECT_EQ(mask, r.mask) << r.text;
        EXPECT_EQ(name, r.name) << r.text;
    }
    // A name that is no channel stores no channel.
    EXPECT_EQ(RouterEntryFromText("x|0x3|COM9").channel, 255);
}

// The entry line is the entry's text form, read back on store: the same in Chinese.
TEST_F(RouterMachine, EntryTextIsNotTranslated) {
    rstest::ScopedToolkitLanguage toolkitLanguage;
    ASSERT_TRUE(InstallToolTranslations(kLanguageChinese));
    const wxString none = RouterEntryText({255, 0});
    const wxString fresh = DefaultRouterEntryText();
    const RouterEntry back = RouterEntryFromText(none);
    // The three results were made under Chinese. English comes back before they are compared, so
    // the tests that follow find the texts they expect.
    InstallToolTranslations(kLanguageEnglish);
    EXPECT_EQ(none, "0000-0000 0000-0000 0000-0000 0000-0000|0x00000000|<None>");
    EXPECT_EQ(fresh, none);
    EXPECT_EQ(back, (RouterEntry{255, 0}));
}

TEST(RouterEntry, TableBytesRoundTrip) {
    // Six bytes for each entry: the channel, the mask with its low byte first, then a zero. 1, 0,
    // 0, 0x80 therefore reads as 0x80000001. The second and fourth entries are unused and hold
    // channel 255.
    const std::vector<uint8_t> table = Bytes({0x11, 1, 0, 0, 0x80, 0, 255, 0, 0, 0, 0, 0, 0x21, 0xFF, 0xFF, 0xFF, 0xFF,
                                              0, 255, 0, 0, 0, 0, 0});
    RouterEntry entries[kRouterEntryCount];
    DecodeRouterTable(table.data(), entries);
    EXPECT_EQ(entries[0], (RouterEntry{0x11, 0x80000001}));
    EXPECT_EQ(entries[2], (RouterEntry{0x21, 0xFFFFFFFF}));
    uint8_t back[kRouterTableRecordSize];
    EncodeRouterTable(entries, back);
    // Comparing with the full record size also fixes that size at 24 bytes, four entries of six,
    // and shows that encoding writes the closing zero of each entry.
    EXPECT_EQ(std::vector<uint8_t>(back, back + kRouterTableRecordSize), table);
}

TEST_F(RouterMachine, PortListWithoutTheOwner) {
    // The owner is left out by name, the rest keep machine order with serial ports before TCP. An
    // empty owner matches no name and drops nothing.
    EXPECT_EQ(RouterPortNames("COM2"), (std::vector<wxString>{"COM1", "TCP1"}));
    EXPECT_EQ(RouterPortNames("TCP1"), (std::vector<wxString>{"COM1", "COM2"}));
    EXPECT_EQ(RouterPortNames(""), (std::vector<wxString>{"COM1", "COM2", "TCP1"}));
}

TEST_F(RouterMachine, HolderRule) {
    DocCat_chnuart mine(nullptr, 0x30000, 0);
    DocCat_chntcp other(nullptr, 0x30200, 0);
    mine.name = "COM1";
    other.name = "TCP1";
    // Both channels point at table 2, which is also the index into the machine's owner list. The
    // steps below change only who is entered there.
    mine.routerTable = other.routerTable = 2;
    wxString line;
    EXPECT_FALSE(RouterTableHeldByOther(&mine, &line));  // free
    GetMachineInfo().routerOwners[2] = &mine;
    EXPECT_FALSE(RouterTableHeldByOther(&mine, &line));  // its own
    GetMachineInfo().routerOwners[2] = &other;
    ASSERT_TRUE(RouterTableHeldByOther(&mine, &line));
    // The asking channel is named first and the holder second; the sentence itself is in Chinese
    // here without any language being installed.
    EXPECT_EQ(line, wxString::FromUTF8("COM1,TCP1,配置冲突,不能同时配置为路由模式."));
    // Table 2 still belongs to the other channel, but a channel without a table, marked -1, cannot
    // collide with it.
    mine.routerTable = -1;
    EXPECT_FALSE(RouterTableHeldByOther(&mine, &line));
    // The owner list holds plain pointers, and both channels are locals that end with this test,
    // so the entry is cleared while they still exist.
    GetMachineInfo().routerOwners[2] = nullptr;
}

TEST(ClfCommands, AddAllListsAndStoresThePartsBytes) {
    ClfCmdListModel m;
    ASSERT_TRUE(m.SetBaseText(" 40001 "));
    m.AddAll();
    // 13 read rows come first, then 13 write rows. Each address is the base plus the row's slot:
    // reads use slots 0 to 9 and 13 to 15, writes 0 to 12. With base 40001 the reads therefore
    // jump from 4x40010 to 4x40014.
    ASSERT_EQ(m.RowCount(), 26u);
    std::vector<wxString> readAddresses, writeAddresses;
    for (size_t i = 0; i < 13; ++i) readAddresses.push_back(m.CellText(i, 2));
    for (size_t i = 13; i < 26; ++i) writeAddresses.push_back(m.CellText(i, 2));
    EXPECT_EQ(readAddresses, (std::vector<wxString>{"4x40001", "4x40002", "4x40003", "4x40004", "4x40005", "4x40006",
                                                    "4x40007", "4x40008", "4x40009", "4x40010", "4x40014", "4x40015",
                                                    "4x40016"}));
    EXPECT_EQ(writeAddresses.front(), "4x40001");
    EXPECT_EQ(writeAddresses.back(), "4x40013");
    EXPECT_EQ(m.CellText(0, 0), "GP");
    EXPECT_EQ(m.CellText(0, 1), "poll read 2000(ms)");
    EXPECT_EQ(m.CellText(0, 3), "0x03");
    EXPECT_EQ(m.CellText(12, 1), "poll read 20(ms)");
    EXPECT_EQ(m.CellText(13, 0), "SPxxxx");
    EXPECT_EQ(m.CellText(13, 1), "router write");
    EXPECT_EQ(m.CellText(13, 3), "0x06,0x10");
    EXPECT_EQ(m.CellText(25, 4), "RECALL JOB NUMBER");
    // A read row carries a poll time that can be edited; a write row has none and is locked.
    EXPECT_TRUE(m.IsEditable(0));
    EXPECT_FALSE(m.IsEditable(13));

    std::vector<uint8_t> record;
    wxString error;
    ASSERT_TRUE(EncodeClfCommands(0x13, m.Rows(), &record, &error));
    // Only the 13 read rows are stored, 8 bytes each: 13 * 8 = 104 after the 4 header bytes.
    ASSERT_EQ(record.size(), 4u + 104);
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 4), Bytes({0x13, 13, 104, 0}));
    // A stored command is a zero for read, the slot, four zero bytes and the poll time in
    // milliseconds, low byte first: 0xD0, 0x07 is 0x07D0, or 2000.
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 4, record.begin() + 12), Bytes({0, 0, 0, 0, 0, 0, 0xD0, 0x07}));
    EXPECT_EQ(std::vector<uint8_t>(record.end() - 8, record.end()), Bytes({0, 15, 0, 0, 0, 0, 20, 0}));

    // Deleting every write row changes nothing that is stored.
    std::vector<ClfCmdRecord> readsOnly(m.Rows().begin(), m.Rows().begin() + 13);
    std::vector<uint8_t> again;
    ASSERT_TRUE(EncodeClfCommands(0x13, readsOnly, &again, &error));
    EXPECT_EQ(again, record);
}

TEST(ClfCommands, LoadAddsTheWriteRowsAndRefusesBadRecords) {
    // Three commands of 8 bytes give the length 24; loading checks these two numbers against each
    // other.
    CmdGroupHeader h{0x13, 3, 24};
    std::vector<uint8_t> payload = Bytes({0, 0, 0, 0, 0, 0, 100, 0, 0, 9, 0, 0, 0, 0, 50, 0, 0, 13, 0, 0, 0, 0, 20, 0});
    std::vector<ClfCmdRecord> list;
    wxString error;
    ASSERT_TRUE(DecodeClfCommands(h, payload, &list, &error));
    // The 3 stored reads keep their order at the front, then the 13 write rows are made anew,
    // since a record never holds them. Row 3 is therefore write slot 0 and row 15 write slot 12.
    ASSERT_EQ(list.size(), 16u);
    EXPECT_EQ(list[1], (ClfCmdRecord{0, 9, 50}));
    EXPECT_EQ(list[3], (ClfCmdRecord{1, 0, 0}));
    EXPECT_EQ(list[15], (ClfCmdRecord{1, 12, 0}));

    const struct {
        CmdGroupHeader header;
        std::vector<uint8_t> payload;
    } bad[] = {
        {{0x13, 2, 8}, Bytes({0, 0, 0, 0, 0, 0, 100, 0})},            // count and length disagree
        {{0x13, 1, 8}, Bytes({0, 10, 0, 0, 0, 0, 100, 0})},           // slot 10 has no read command
        {{0x13, 1, 8}, Bytes({0, 16, 0, 0, 0, 0, 100, 0})},           // slot past the table
        {{0x13, 1, 8}, Bytes({1, 0, 0, 0, 0, 0, 0, 0})},              // a stored write command
        {{0x13, 1, 8}, Bytes({0, 0, 0, 0})},                          // payload cut short
    };
    for (const auto& b : bad) {
        // One row to begin with, so a decoder that cleared the list before checking the group
        // would be caught.
        std::vector<ClfCmdRecord> kept = {{0, 1, 5}};
        EXPECT_FALSE(DecodeClfCommands(b.header, b.payload, &kept, &error));
        EXPECT_EQ(kept.size(), 1u) << "a refused group leaves the list";
    }
}

TEST(ClfCommands, BaseTextAndEditorText) {
    const struct {
        const char* text;
        bool ok;
        unsigned base;
    } cases[] = {{"100", true, 100}, {" 0 ", true, 0}, {"65534", true, 65534}, {"65535", false, 0},
                 {"12a", false, 0},  {"", false, 0},   {"-1", false, 0},       {"000100", false, 0}};
    for (const auto& c : cases) {
        ClfCmdListModel m;
        m.SetBaseText("7");
        // Spaces around the number are allowed, and 65534 is accepted where 65535 is not. "000100"
        // is refused although 100 itself is fine, so the check looks at the text as well as its
        // value. A refusal keeps the earlier base, 7.
        EXPECT_EQ(m.SetBaseText(c.text), c.ok) << c.text;
        EXPECT_EQ(m.Base(), c.ok ? c.base : 7u) << c.text;
    }
    // Slot 13 on base 100 gives register 113, padded to five digits.
    EXPECT_EQ(ClfEditText({0, 13, 20}, 100),
              "Instruction:WE\r\nGET LAST WELD ENERGY\r\ndata map to HoldReg Adress:4x00113\r\npoll scan time:20ms");
}

}  // namespace
