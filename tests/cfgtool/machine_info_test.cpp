// Machine-type database: list syntaxes, channel and data-log descriptors, load-time checks and
// their messages, group tables, dumps and lookups.
#include "cfg_test_support.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/machine_choices.h"
#include "cfgtool/protocol_codes.h"

#include <gtest/gtest.h>

using cfgtest::MachineSandbox;

namespace {

// The tests write a machine description as INI text, load it, and check the load result, the
// global record behind GetMachineInfo() and the messages shown or logged. LoadText lists the name
// T as well as writing its file, because a load by name refuses names outside the list. Loads
// share that one record, so a check must follow its own load. The ShippedMachines tests use the
// installed machine files instead and follow them into dumps, page counts and choice lists.
MachineLoadResult LoadText(MachineSandbox& box, const std::string& text) {
    box.WriteList("T");
    box.WriteDescription("T", text);
    return LoadMachineDescription("T");
}

// One descriptor and the channel it must give. In router, group and cmd, -1 means that none is
// assigned.
struct ChannelCase {
    const char* descriptor;
    bool uart;
    int id;
    const char* name;
    size_t protocols;
    int router, group, baud, cmd;
    bool master, uart2tcp, clf;
};

TEST(MachineInfo, ParsesChannelDescriptors) {
    // The parts are id, name, protocols, routing table, a fourth number and command entry. The
    // fourth number is the baud count for a UART but the address group for a TCP channel, whose
    // baud count stays 2. As baud count, 12 becomes 8, 0 or a missing part becomes 2, and 5 stays
    // 5.
    const ChannelCase cases[] = {
        {"0|COM1|mbs,mbm", true, 0, "COM1", 2, -1, -1, 2, -1, true, false, false},
        {" 3 | COM4 | mbs , Uart2Tcp , mCLF2500 |1|12|2", true, 3, "COM4", 3, 1, -1, 8, 2, false, true, true},
        {"1|COM2|mbsr|-1|0", true, 1, "COM2", 1, -1, -1, 2, -1, false, false, false},
        {"1|COM2|mbsr|-1|5", true, 1, "COM2", 1, -1, -1, 5, -1, false, false, false},
        {"16|TCP1|mbsTcp,mbmTcp,mbm|2|1|3", false, 16, "TCP1", 3, 2, 1, 2, 3, true, false, false},
        {"17|TCP2|Uart2Tcp", false, 17, "TCP2", 1, -1, -1, 2, -1, false, false, false},
    };
    for (const ChannelCase& c : cases) {
        MachineSandbox box;
        // Four tables and groups are declared so that the indexes in the rows, at most 3, are in
        // range; an index outside the declared number would be reported and set to -1.
        std::string text = std::string("[COMM]\nrouterTbls=4\ndnsGroup=4\ncmdGroup=4\n") +
                           (c.uart ? "uartCount=1\nuart0=" : "tcpCount=1\ntcp0=") + c.descriptor + "\n";
        ASSERT_EQ(LoadText(box, text), kMachineLoaded) << c.descriptor;
        // The array position follows the key's number, not the id: COM4 with id 3 is stored in
        // uart[0] because its key is uart0.
        const ChannelInfo& ch = c.uart ? GetMachineInfo().uart[0] : GetMachineInfo().tcp[0];
        SCOPED_TRACE(c.descriptor);
        EXPECT_EQ(ch.id, c.id);
        EXPECT_EQ(ch.name, c.name);
        EXPECT_EQ(ch.protocols.size(), c.protocols);
        EXPECT_EQ(ch.routerTable, c.router);
        EXPECT_EQ(ch.addressGroup, c.group);
        EXPECT_EQ(ch.baudCount, c.baud);
        EXPECT_EQ(ch.cmdEntry, c.cmd);
        EXPECT_EQ(ch.offersMaster, c.master);
        EXPECT_EQ(ch.offersUart2Tcp, c.uart2tcp);
        EXPECT_EQ(ch.offersCLF2500, c.clf);
        EXPECT_TRUE(box.prompt.shown.empty());
    }
}

TEST(MachineInfo, ReadsListKeysWithTheirEdgeCases) {
    MachineSandbox box;
    // Each key mixes good items with a broken, empty or missing one, to pin down where parsing
    // stops, skips or falls back to a default.
    ASSERT_EQ(LoadText(box,
                       "[PUBLIC]\nvMtyProp=VB,100|MB,20|CNT 5|SMB,9\n"
                       "[COMM]\ncmd_romSize=2048\ncmd_run_bufSize=0\nupxNfmt=\nupxNUid=a | b\n"
                       "[EMAIL]\ntoEu=2,5\ntoEs=1,Power low|9,Ignored|x,Bad|3,Link\n"
                       "toTriggerProp=Edge,1,60|Period,60,3600|Broken|More,1,2\n"
                       "[SOE]\ndiChannelNameProp=I0.,8|I1.,8\naiDataAreaProp=AIW,2,64\n"
                       "[DLOGFS]\ncount=2\ndlog0=Period,1,3600@Edge,0,0|None,M1|Ring,Stop|12\ndlog1=Period,1,2\n"),
              kMachineLoaded);
    const MachineInfo& m = GetMachineInfo();
    // Parsing stops at "CNT 5", which has no comma: VB and MB are counted as parsed, SMB is not.
    // vMtyCount stays 0 after such a break, and MemoryTypeSize gives 0 even for MB, although its
    // size 20 was stored.
    EXPECT_EQ(m.vMtyParsed, 2);
    EXPECT_EQ(m.vMtyCount, 0);
    EXPECT_EQ(m.vMtySize[1], 20);
    EXPECT_EQ(m.MemoryTypeSize("MB"), 0);
    EXPECT_EQ(m.MemoryTypeSize("SMB"), 0);
    // A run buffer size of 0 takes over the ROM size, here 2048.
    EXPECT_EQ(m.cmd_run_bufSize, 2048);
    // An empty upxNfmt gives the single entry "Debug", and upxNProtocol, absent from the text,
    // gives "<None>".
    ASSERT_EQ(m.upxNfmt.size(), 1u);
    EXPECT_EQ(m.upxNfmt[0], "Debug");
    ASSERT_EQ(m.upxNProtocol.size(), 1u);
    EXPECT_EQ(m.upxNProtocol[0], "<None>");
    ASSERT_EQ(m.upxNUid.size(), 2u);
    EXPECT_EQ(m.upxNUid[1], "b");
    // toEu is a range with both ends included: "2,5" sets flags 2, 3, 4 and 5.
    for (int e = 0; e < 16; ++e) EXPECT_EQ(m.toEuFlag[e], e >= 2 && e <= 5 ? 1 : 0) << e;
    // Unlike vMtyProp, a bad item here is skipped and parsing goes on: 3 is still set after the
    // items for 9 and x. Flag 0 stays clear, so x was not taken as the number 0.
    EXPECT_EQ(m.toEsFlag[1], 1);
    EXPECT_EQ(m.toEsName[1], "Power low");
    EXPECT_EQ(m.toEsFlag[3], 1);
    EXPECT_EQ(m.toEsFlag[0], 0);
    // "Broken" ends this list, so "More" after it is not counted.
    EXPECT_EQ(m.toTriggerCount, 2);
    EXPECT_EQ(m.toTriggerMax[1], 3600);
    EXPECT_EQ(m.diChannelNameCount, 2);
    EXPECT_EQ(m.aiDataAreaSize[0], 64);
    // Bars part the triggers, marks, save modes and source count; @ parts one trigger from the
    // next, and commas part the names of marks and modes. dlog1 has triggers alone, and its source
    // count falls back to 1.
    EXPECT_EQ(m.dlog[0].triggerCount, 2);
    EXPECT_EQ(m.dlog[0].triggerNames[1], "Edge");
    EXPECT_EQ(m.dlog[0].markCount, 2);
    EXPECT_EQ(m.dlog[0].saveModeNames[1], "Stop");
    EXPECT_EQ(m.dlog[0].sourceCount, 12);
    EXPECT_EQ(m.dlog[1].sourceCount, 1);
    EXPECT_EQ(m.sysVoltageMin, 14);

    MachineSandbox other;
    ASSERT_EQ(LoadText(other, "[EMAIL]\ntoEu=5,2\n"), kMachineLoaded);
    // A range written backwards sets no flag, and flags 2 to 5 of the previous load are gone too.
    for (int e = 0; e < 16; ++e) EXPECT_EQ(GetMachineInfo().toEuFlag[e], 0);
}

TEST(MachineInfo, RefusesDescriptionsPastTheImage) {
    const char* cases[] = {
        "[COMM]\nuartCount=9\n",      "[COMM]\ntcpCount=17\n",      "[DLOGFS]\ncount=17\n",
        "[COMM]\ndnsGroup=9\n",       "[COMM]\nrouterTbls=10\n",    "[COMM]\ncmdGroup=17\n",
        "[COMM]\ncmd_romSize=8193\n", "[EMAIL]\ntoCount=7\n",       "[SOE]\naiChannelCount=33\n",
        "[SOE]\ndiChannelCount=13\n", "[COMM]\nuartCount=-1\n",     "[EMAIL]\nlenPassword=17\n",
        "[MCU]\nmcuEn=2\n",           "[COMM]\nuartCount=1\nuart0=300|COM1|mbs\n",
        "[DLOGFS]\ncount=1\ndlog0=P,1,2|a|b|17\n",
    };
    for (const char* text : cases) {
        // A fresh sandbox per row keeps the message count at one refusal's worth.
        MachineSandbox box;
        // The valid name and COMM_EN=1 come first so that the checks below can tell whether a
        // refused load leaves part of its values behind.
        EXPECT_EQ(LoadText(box, std::string("[NAME]\nname=T\n[MACHINE]\nCOMM_EN=1\n") + text), kMachineRefused) << text;
        ASSERT_EQ(box.prompt.shown.size(), 1u) << text;
        EXPECT_EQ(box.prompt.shown[0].caption, "config file error");
        EXPECT_TRUE(GetMachineInfo().name.empty());
        EXPECT_EQ(GetMachineInfo().COMM_EN, 0);
    }
}

TEST(MachineInfo, RefusesShippedMalformedFixtures) {
    for (const char* file : {"too_many_uarts.dat", "command_area_too_big.dat"}) {
        MachineSandbox box;
        EXPECT_EQ(LoadMachineDescriptionFile(cfgtest::Fixture(file)), kMachineRefused) << file;
        ASSERT_EQ(box.prompt.shown.size(), 1u);
        EXPECT_EQ(box.prompt.shown[0].kind, "error");
    }
}

TEST(MachineInfo, ReportsIndexAndSharingErrorsInOrder) {
    MachineSandbox box;
    cfgtest::CaptureLog log;
    // Bad indexes do not refuse the description: it loads, with the messages below and the faulty
    // indexes taken out.
    ASSERT_EQ(LoadMachineDescriptionFile(cfgtest::Fixture("bad_indexes.dat")), kMachineLoaded);
    // Where a message goes does not follow from its kind: TCP1's command index out of range opens
    // a box, while the same error on COM2 is just logged.
    const wxString boxes[] = {
        U8("错误:下位机共有2张路由表, COM1分配的路由表号5未包含在下位机表中."),
        U8("error 校验TCP1 dnsGroup=2 , dsn_Idx=3"),
        U8("error 校验TCP1 cmdGroup=2 , mcmd_Idx=9"),
        U8("error cmdGroup校验，有重复COM1.mcmd_Idx=0, COM3.mcmd_Idx=0"),
    };
    // Must stop the test on a mismatch, since the loop indexes four entries.
    ASSERT_EQ(box.prompt.shown.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(box.prompt.shown[i].text, boxes[i]);
        EXPECT_EQ(box.prompt.shown[i].caption, "config file error");
    }
    const wxString lines[] = {
        U8("error 校验COM2 cmdGroup=2 , mcmd_Idx=7"),
        U8("警告:下位机共有2张路由表, 有2通道共享了路由表号，共享路由表的通道不能同时配置为路由模式。"),
        U8("error DnsIdx校验，有重复TCP2.dsn_Idx=1, TCP3.dsn_Idx=1"),
        U8("警告: COM2, COM3 使用了相同的路由表1，不能同时配置为路由模式"),
        U8("警告: TCP1, TCP2 使用了相同的路由表0，不能同时配置为路由模式"),
    };
    ASSERT_EQ(log.lines.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(log.lines[i], lines[i]);
    const MachineInfo& m = GetMachineInfo();
    // An index past the declared number becomes -1, "none assigned": COM1 asked for routing table
    // 5 of 2, COM2 for command entry 7 of 2, TCP1 for address group 3 and command entry 9 of 2.
    EXPECT_EQ(m.uart[0].routerTable, -1);
    EXPECT_EQ(m.uart[1].cmdEntry, -1);
    EXPECT_EQ(m.tcp[0].addressGroup, -1);
    EXPECT_EQ(m.tcp[0].cmdEntry, -1);
}

TEST(MachineInfo, AsksAboutMoreAddressGroupsThanDeclared) {
    MachineSandbox box;
    // Both channels name group 0, which is in range. The question still comes because the channels
    // with a group are counted, not the distinct groups: 2 against 1 declared.
    ASSERT_EQ(LoadText(box, "[COMM]\ndnsGroup=1\ntcpCount=2\ntcp0=16|A|mbsTcp|-1|0\ntcp1=17|B|mbsTcp|-1|0\n"),
              kMachineLoaded);
    ASSERT_EQ(box.prompt.shown.size(), 1u);
    EXPECT_EQ(box.prompt.shown[0].kind, "yesnocancel");
    EXPECT_EQ(box.prompt.shown[0].text, "error! comm->dnsGroup:1 < all dns_idx:2");
    EXPECT_EQ(box.prompt.shown[0].caption, "ConfiglMachineInit_comm dnsGroup");
}

TEST(MachineInfo, MissingFileGivesDefaultsAndUnlistedNamesAreNotPaths) {
    MachineSandbox box;
    // Ghost is listed without a file, which loads as defaults. "../etc" is listed as well and is
    // refused all the same, so being in the list does not let a name act as a path.
    box.WriteList("Ghost|../etc");
    EXPECT_EQ(LoadMachineDescription("Ghost"), kMachineLoaded);
    EXPECT_EQ(GetMachineInfo().sysVoltageMin, 14);
    EXPECT_EQ(GetMachineInfo().MCU_EN, 0);
    EXPECT_EQ(LoadMachineDescription("Other"), kMachineUnknown);
    EXPECT_EQ(LoadMachineDescription("../etc"), kMachineUnknown);
    EXPECT_EQ(LoadMachineDescription(""), kMachineUnknown);
}

TEST(MachineInfo, EmptiesRouterOwnerSlotsOnEveryLoad) {
    MachineSandbox box;
    ASSERT_EQ(LoadText(box, "[COMM]\nrouterTbls=2\n"), kMachineLoaded);
    // Any address that is not null will do as a mark. It is no page, so it must not be followed;
    // the next load has to replace it with null.
    GetMachineInfo().routerOwners[1] = reinterpret_cast<DocCat_page*>(&box);
    ASSERT_EQ(LoadMachineDescription("T"), kMachineLoaded);
    EXPECT_EQ(GetMachineInfo().routerOwners[1], nullptr);
}

// Each test starts with the shipped list and descriptions installed but no machine loaded by the
// fixture, so a test loads the one it needs first.
class ShippedMachines : public ::testing::Test {
protected:
    void SetUp() override { box.InstallShipped(); }
    MachineSandbox box;
};

TEST_F(ShippedMachines, ListDumpNamesEveryMachine) {
    EXPECT_EQ(DumpMachineList(),
              "ConfigType info, version:1, machineCount:2, machine list:\n  1. Tavik52\n  2. Tavik52Lite\n");
}

TEST_F(ShippedMachines, DumpMachineInfoOfEachShippedMachine) {
    // The dumps are compared whole, with padding and tabs. The number before a protocol is its
    // position in that channel's own list: mbm is 2 on COM1 and 1 on COM3.
    const struct {
        const char* name;
        const char* dump;
    } cases[] = {
        {"Tavik52",
         "--this is machine info of \"Tavik52\"-------------------------------\n"
         "  MCU_EN      \t1\n  PUBLIC_EN   \t1\n  COMM_EN     \t1\n  EMAIL_EN    \t1\n"
         "  SOE_EN      \t1\n  DLOGFS_EN   \t1\n  IO_EN       \t0\n  BOARD_EN    \t0\n"
         "  COM1        \tcnt=4:\t 0.mbs 1.mbsr 2.mbm 3.Uart2Tcp\n"
         "  COM2        \tcnt=4:\t 0.mbs 1.mbsr 2.mbm 3.mCLF2500\n"
         "  COM3        \tcnt=4:\t 0.mbs 1.mbm 2.mCLF2500 3.mUart_GPRS\n"
         "  COM4        \tcnt=3:\t 0.mbs 1.Uart2Tcp 2.mbsCLF2500\n"
         "  TCP1        \tcnt=4:\t 0.mbsTcp 1.mbsrTcp 2.mbmTcp 3.tcp2Uart_Server\n"
         "  TCP2        \tcnt=5:\t 0.mbsTcp 1.mbsrTcp 2.mbsZTcp 3.mbsrZTcp 4.mbmTcp\n"
         "  TCP3        \tcnt=3:\t 0.mbsTcp 1.tcp2Uart_Client 2.Tcp_Upx1\n"
         "  TCP4        \tcnt=2:\t 0.mbsTcp 1.Tcp_Upxn\n"
         "  TCP5        \tcnt=2:\t 0.mbsTcp 1.mbsTcpCLF2500\n"
         "  TCP6        \tcnt=1:\t 0.mbsTcp\n"},
        {"Tavik52Lite",
         "--this is machine info of \"Tavik52Lite\"-------------------------------\n"
         "  MCU_EN      \t1\n  PUBLIC_EN   \t0\n  COMM_EN     \t1\n  EMAIL_EN    \t0\n"
         "  SOE_EN      \t0\n  DLOGFS_EN   \t0\n  IO_EN       \t0\n  BOARD_EN    \t0\n"
         "  COM1        \tcnt=1:\t 0.mbs\n"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(LoadMachineDescription(c.name), kMachineLoaded) << c.name;
        EXPECT_EQ(DumpMachineInfo(), c.dump);
        EXPECT_TRUE(box.prompt.shown.empty()) << c.name;
    }
}

TEST_F(ShippedMachines, EveryShippedProtocolNameIsInTheTable) {
    for (const wxString& name : GetMachineList().names) {
        ASSERT_EQ(LoadMachineDescription(name), kMachineLoaded);
        const MachineInfo& m = GetMachineInfo();
        // 255 is what the lookup returns for a name it does not know. A new protocol name in a
        // shipped file must therefore be added to the table too.
        for (int n = 0; n < m.uartCount; ++n)
            for (const wxString& p : m.uart[n].protocols) EXPECT_NE(ProtocolCodeFromName(p), 255) << p;
        for (int n = 0; n < m.tcpCount; ++n)
            for (const wxString& p : m.tcp[n].protocols) EXPECT_NE(ProtocolCodeFromName(p), 255) << p;
    }
}

TEST_F(ShippedMachines, PageCountsFollowTheEnables) {
    // Both lambdas ask for the machine record when called, so they count for whichever machine was
    // loaded last. Find's result is used unchecked, so a code must exist in the page table.
    const auto pages = [](uint32_t code) { return ConfigPages().Find(code)->PageInstances(GetMachineInfo()); };
    const auto categories = [](uint32_t code) { return ConfigPages().Find(code)->DocumentInstances(GetMachineInfo()); };
    ASSERT_EQ(LoadMachineDescription("Tavik52"), kMachineLoaded);
    // The counts follow the machine's channels: 0x30000 gives 4 and 0x30200 gives 6, as many as
    // the COM and TCP lines in the Tavik52 dump.
    const struct {
        uint32_t code;
        int pages;
        int categories;
    } tavik52[] = {
        {0x30000, 4, 4}, {0x30100, 1, 1}, {0x30200, 6, 6},
        // The shared communication tables get one page each and no category of their own.
        {0x30400, 1, 0}, {0x30500, 1, 0}, {0x30600, 1, 0}, {0x30F00, 1, 0},
        {0x10600, 1, 1}, {0x10F00, 1, 0},
    };
    for (const auto& c : tavik52) {
        EXPECT_EQ(pages(c.code), c.pages) << std::hex << c.code;
        EXPECT_EQ(categories(c.code), c.categories) << std::hex << c.code;
    }
    ASSERT_EQ(LoadMachineDescription("Tavik52Lite"), kMachineLoaded);
    // Tavik52Lite has EMAIL_EN and PUBLIC_EN at 0, and a part that is switched off gets neither
    // pages nor categories.
    for (uint32_t code : {0x40000u, 0x40F00u, 0x20000u, 0x20100u}) {
        EXPECT_EQ(pages(code), 0) << std::hex << code;
        EXPECT_EQ(categories(code), 0) << std::hex << code;
    }
}

// Takes the place of a choice control in the fill functions and records what they append, so no
// window is needed. Items and data grow together, one data entry per item.
struct FakeChoice {
    std::vector<wxString> items;
    std::vector<intptr_t> data;
    void Clear() {
        items.clear();
        data.clear();
    }
    void Append(const wxString& s) { Append(s, nullptr); }
    void Append(const wxString& s, void* d) {
        items.push_back(s);
        // The pointer carries a plain number, not an address, so it is stored as an integer; an
        // item without data records 0.
        data.push_back(reinterpret_cast<intptr_t>(d));
    }
};

TEST_F(ShippedMachines, ChannelLookupsAndChoices) {
    ASSERT_EQ(LoadMachineDescription("Tavik52"), kMachineLoaded);
    // COM ids start at 0 and TCP ids at 16: 2 is COM3, 17 is TCP2, and TCP6 is 16 + 5 = 21. 255
    // stands for "no channel" and pairs with the empty name both ways.
    EXPECT_EQ(ChannelNameFromId(2), "COM3");
    EXPECT_EQ(ChannelNameFromId(17), "TCP2");
    EXPECT_EQ(ChannelNameFromId(255), "");
    EXPECT_EQ(ChannelNameFromId(99), "");
    EXPECT_EQ(ChannelIdFromName("TCP6"), 21);
    EXPECT_EQ(ChannelIdFromName(""), 255);
    EXPECT_EQ(ChannelIdFromName("COM9"), 255);

    FakeChoice c;
    FillMachineChoice(&c);
    EXPECT_EQ(c.items, (std::vector<wxString>{"Tavik52", "Tavik52Lite"}));
    c.Clear();
    AppendUartChannelChoices(&c);
    // COM1 and COM4 are the UARTs whose protocols include Uart2Tcp.
    EXPECT_EQ(c.items, (std::vector<wxString>{"COM1", "COM4"}));
    // A leftover item shows that the Fill function clears the control first, where the Append
    // functions add to it.
    c.items = {"stale"};
    FillUartChannelChoice(&c, 1);
    // With 1 the list holds COM3, the one channel offering mUart_GPRS; its data is the channel id
    // 2, not its row.
    EXPECT_EQ(c.items, (std::vector<wxString>{"COM3"}));
    EXPECT_EQ(c.data, (std::vector<intptr_t>{2}));
    c.Clear();
    AppendRouterPortChoices(&c);
    // These are the channels that offer a master protocol, mbm or mbmTcp. COM3 is among them
    // without mbsr, while COM4 and TCP3 to TCP6 have no master and are left out.
    EXPECT_EQ(c.items, (std::vector<wxString>{"COM1", "COM2", "COM3", "TCP1", "TCP2"}));
}

TEST(SplitBarList, TrimsAndDropsEmptyItems) {
    std::vector<wxString> items;
    // Spaces inside an item stay, as in "b b"; those around it go, and the empty items between and
    // after bars are dropped.
    SplitBarList("  a | b b ||  c  |", &items);
    EXPECT_EQ(items, (std::vector<wxString>{"a", "b b", "c"}));
    // The three items of the first call must go, so the output is replaced rather than added to.
    SplitBarList("", &items);
    EXPECT_TRUE(items.empty());
}

}  // namespace
