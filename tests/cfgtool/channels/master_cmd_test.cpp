// Modbus master commands: the record codec, the list texts, the editor's validation, the group
// record through the dictionary and the shared byte budget.
#include "base/byte_order.h"
#include "cfgtool/channels/master_cmd.h"
#include "cfgtool/config_image.h"
#include "cfgtool/machine_info.h"
#include "support/fake_prompt.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

// Kept in this file's unnamed namespace, so a helper of the same name in another test file does
// not clash when they are linked together.
std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
    std::vector<uint8_t> b;
    for (int x : v) b.push_back(static_cast<uint8_t>(x));
    return b;
}

// Decode gets a bare pointer without a length, so the list has to hold all 14 bytes of a command;
// a shorter one would be read past its end. The temporary vector lives until the full expression
// is done, long enough for the call.
MbmCmdRecord Cmd(std::initializer_list<int> bytes) { return MbmCmdRecord::Decode(Bytes(bytes).data()); }

// The machine's area and an image whose other groups hold `used` bytes (group 15 holds them).
class CmdArea : public ::testing::Test {
protected:
    // Machine info and image are shared by the whole program. Each test starts with 16 groups,
    // 8192 bytes of command area and an empty image, and TearDown undoes all of it, so no test
    // sees another's groups.
    void SetUp() override {
        saved_ = GetMachineInfo();
        GetMachineInfo().cmdGroup = 16;
        GetMachineInfo().cmd_romSize = 8192;
        GetConfigImage().Clear();
    }
    void TearDown() override {
        GetMachineInfo() = saved_;
        GetConfigImage().Clear();
    }
    // Fills the area without building real commands: the length at offset 2 is set to the wanted
    // size and the count byte stays 0, which the write accepts. The ASSERT leaves only this
    // helper, not the calling test, so a failed write is reported but the test goes on.
    void OthersHold(uint16_t used) {
        std::vector<uint8_t> record(4 + used, 0);
        record[0] = 9;
        PutU16LE(record.data() + 2, used);
        ASSERT_TRUE(WriteCmdGroup(GetConfigImage(), 15, record));
    }
    MachineInfo saved_;
    rstest::FakePrompt prompt;
    // Declared after the prompt it points to: members are built in this order and destroyed in
    // reverse, so the pointer is valid for as long as this object exists.
    rstest::ScopedPrompt scoped{&prompt};
};

TEST(MbmCmdRecord, RoundTripsByteForByte) {
    const std::vector<uint8_t> records[] = {
        Bytes({1, 3, 1, 0, 1, 0, 3, 0, 0, 0, 0, 0, 0xE8, 3}),
        Bytes({0xFF, 22, 0x34, 0x12, 8, 0, 0xFF, 0xFF, 3, 0, 0x10, 0x20, 0, 0}),
        Bytes({7, 23, 0xAA, 0xBB, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
    };
    for (const auto& bytes : records) {
        // The codec has to carry all 14 bytes whatever the function is. The third record uses
        // function 23, which the editor does not offer, and filler values, so dropped or swapped
        // bytes would show.
        const auto encoded = MbmCmdRecord::Decode(bytes.data()).Encode();
        EXPECT_EQ(std::vector<uint8_t>(encoded.begin(), encoded.end()), bytes);
    }
    const auto fresh = NewMbmCommand().Encode();
    // A new command is the first record: slave 1, function 3, address 1, quantity 1, area 3,
    // offset 0, and 0xE8, 3 for a scan time of 1000 ms.
    EXPECT_EQ(std::vector<uint8_t>(fresh.begin(), fresh.end()), records[0]);
}

TEST(FormatMbmCmdText, OneTextPerFunction) {
    const struct {
        MbmCmdRecord cmd;
        const char* text;
    } cases[] = {
        {Cmd({1, 1, 10, 0, 8, 0, 2, 0, 5, 0, 3, 0, 0, 0}), "Addr:10, Qty:8 ,save to:MB5.3"},
        {Cmd({1, 4, 10, 0, 2, 0, 3, 0, 100, 0, 0, 0, 0, 0}), "Addr:10, Qty:2 ,save to:VB100"},
        {Cmd({1, 5, 7, 0, 8, 0, 1, 0, 0, 0, 0, 0, 0, 0}), "Addr:7, read form:const1.0"},
        {Cmd({1, 6, 7, 0, 5, 0, 4, 0, 0, 0, 0, 0, 0, 0}), "Addr:7, read form:AQW4"},
        {Cmd({1, 15, 7, 0, 16, 0, 1, 0, 2, 0, 7, 0, 0, 0}), "Addr:7, Qty:16 ,read form:QB2.7"},
        {Cmd({1, 16, 7, 0, 4, 0, 6, 0, 9, 0, 0, 0, 0, 0}), "Addr:7, Qty:4 ,read form:TIM9"},
        {Cmd({1, 22, 3, 0, 3, 0, 1, 0, 8, 0, 0xFF, 0, 0, 0}), "Addr:3, and form:VB1, or form:const255"},
        {Cmd({1, 23, 3, 0, 3, 0, 1, 0, 8, 0, 0xFF, 0, 0, 0}), ""},
        {Cmd({1, 0, 3, 0, 3, 0, 1, 0, 8, 0, 0xFF, 0, 0, 0}), ""},
        // An area index the table lacks is never looked up past its nine names.
        {Cmd({1, 3, 1, 0, 1, 0, 200, 0, 0, 0, 0, 0, 0, 0}), "Addr:1, Qty:1 ,save to:??0"},
    };
    // What the words after the address mean depends on the function. Functions 1 and 15 hold
    // quantity, area, offset and bit. Functions 5 and 6 have no quantity, so the area moves up
    // into its place: 8, 1, 0 after function 5 reads as const1.0. Function 22 holds two pairs of
    // area and value. Functions 0 and 23 give an empty text.
    for (const auto& c : cases) EXPECT_EQ(FormatMbmCmdText(c.cmd), c.text) << c.text;
}

// The function is the position in the editor's list, not the Modbus code: 0 stands for 01, 2 for
// 03, 4 for 05, 5 for 06 and 8 for 22. An area of -1 means nothing is chosen. The other fields are
// texts as typed, so that parsing is part of what is tested.
MbmEditorFields Fields(int fn, const char* slave, const char* address, const char* qty, int area, const char* value,
                       const char* scan = "1000", int area2 = -1, const char* value2 = "") {
    MbmEditorFields f;
    f.function = fn;
    f.slave = slave;
    f.address = address;
    f.quantity = qty;
    f.area = area;
    f.value = value;
    f.scan = scan;
    f.area2 = area2;
    f.value2 = value2;
    return f;
}

TEST(MbmEditor, ValidationAndStore) {
    const struct {
        const char* what;
        MbmEditorFields fields;
        bool ok;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"plain read", Fields(2, "1", "1", "1", 3, "0"), true, Bytes({1, 3, 1, 0, 1, 0, 3, 0, 0, 0, 0, 0, 0xE8, 3})},
        {"slave 300", Fields(2, "300", "1", "1", 3, "0"), false, {}},
        {"slave -1", Fields(2, "-1", "1", "1", 3, "0"), false, {}},
        {"slave 12abc is 12", Fields(2, "12abc", "1", "1", 3, "0"), true,
         Bytes({12, 3, 1, 0, 1, 0, 3, 0, 0, 0, 0, 0, 0xE8, 3})},
        {"slave 0", Fields(2, " 0", "1", "1", 3, "0"), true, Bytes({0, 3, 1, 0, 1, 0, 3, 0, 0, 0, 0, 0, 0xE8, 3})},
        {"no function", Fields(-1, "1", "1", "1", 3, "0"), false, {}},
        {"function 01 needs a bit", Fields(0, "1", "1", "1", 3, "10"), false, {}},
        {"function 01 10.3", Fields(0, "1", "1", "8", 3, "10.3"), true,
         Bytes({1, 1, 1, 0, 8, 0, 3, 0, 10, 0, 3, 0, 0xE8, 3})},
        {"bit 9 kept", Fields(0, "1", "1", "8", 3, "10.9"), true, Bytes({1, 1, 1, 0, 8, 0, 3, 0, 10, 0, 9, 0, 0xE8, 3})},
        {"address 70000 keeps 16 bits", Fields(2, "1", "70000", "1", 3, "0"), true,
         Bytes({1, 3, 0x70, 0x11, 1, 0, 3, 0, 0, 0, 0, 0, 0xE8, 3})},
        {"address -1", Fields(2, "1", "-1", "1", 3, "0"), true, Bytes({1, 3, 0xFF, 0xFF, 1, 0, 3, 0, 0, 0, 0, 0, 0xE8, 3})},
        {"empty quantity", Fields(2, "1", "1", "", 3, "0"), false, {}},
        {"empty scan", Fields(2, "1", "1", "1", 3, "0", ""), false, {}},
        {"05 constant 1.0", Fields(4, "1", "9", "", 8, "1.0"), true, Bytes({1, 5, 9, 0, 8, 0, 1, 0, 0, 0, 0, 0, 0xE8, 3})},
        {"05 constant needs two numbers", Fields(4, "1", "9", "", 8, "1"), false, {}},
        {"06 from AIW", Fields(5, "1", "9", "", 4, "12"), true, Bytes({1, 6, 9, 0, 4, 0, 12, 0, 0, 0, 0, 0, 0xE8, 3})},
        {"03 cannot save to a constant", Fields(2, "1", "1", "1", 8, "0"), false, {}},
        {"no area chosen", Fields(7, "1", "1", "1", -1, "0"), false, {}},
        {"22 both masks", Fields(8, "1", "3", "", 3, "1", "50", 8, "255"), true,
         Bytes({1, 22, 3, 0, 3, 0, 1, 0, 8, 0, 0xFF, 0, 50, 0})},
        {"22 without OR area", Fields(8, "1", "3", "", 3, "1", "50", -1, "255"), false, {}},
    };
    for (const auto& c : cases) {
        // Filled with nines so that a refused input can be told from a stored one: a slave written
        // before a later field fails would no longer be 9.
        MbmCmdRecord rec = Cmd({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
        // The slave is checked against 0 to 255, but the address keeps its low 16 bits: 70000 is
        // 0x11170 and stores 0x1170, and -1 stores 0xFFFF. A number at the start of the text is
        // enough, so "12abc" is 12. The bit number is not limited to 7, and an empty quantity is
        // refused only for functions that use one.
        EXPECT_EQ(MbmFieldsToRecord(c.fields, &rec), c.ok) << c.what;
        const auto bytes = rec.Encode();
        if (c.ok)
            EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), c.bytes) << c.what;
        else
            EXPECT_EQ(rec.slave, 9) << c.what << ": a refused input leaves the record";
    }
}

// A refused value field, by function: the fields the editor shows for it and what its value takes.
TEST(MbmEditor, RefusedValueNamesTheFieldAndWhatItTakes) {
    // The %s in each template is filled with the typed value when the texts are compared at the
    // end of the loop.
    const wxString bitPair = "Val.bit \"%s\" is refused: give the byte offset and the bit as two numbers with a point "
                             "between them, such as 0.0.";
    const wxString number = "Val \"%s\" is refused: give a number.";
    const struct {
        int fn;
        int area;
        const char* value;
        wxString refusal;  // empty: accepted
    } cases[] = {
        {0, 3, "0", bitPair},  // what the editor keeps from the template's function 03
        {0, 3, "0.0", ""},
        {0, 3, "10.3", ""},
        {1, 2, "7", bitPair},
        {1, 2, "7.", bitPair},
        {1, 2, "7.1", ""},
        {2, 3, "0", ""},
        {2, 3, "0.0", ""},  // a number is the start of the text
        {3, 3, "x", number},
        {4, 2, "0", bitPair},
        {4, 2, "0.0", ""},
        {4, 8, "1", "Val \"%s\" is refused: give two numbers with a point between them, such as 1.0."},
        {4, 8, "1.0", ""},
        {5, 8, "12", ""},
        {5, 4, "", number},
        {6, 1, "0", bitPair},
        {6, 1, "2.7", ""},
        {7, 3, "", number},
        {8, 3, "0", ""},
    };
    for (const auto& c : cases) {
        // Everything but the value is valid, including the second area and value that only
        // function 22 needs, so a refusal can come from the value alone.
        MbmEditorFields f = Fields(c.fn, "1", "1", "1", c.area, c.value, "1000", 3, "1");
        MbmCmdRecord rec;
        // Starts at a field that no row expects, so success has to write None and cannot just
        // leave the variable alone.
        MbmField refused = MbmField::Slave;
        const bool ok = MbmFieldsToRecord(f, &rec, &refused);
        const wxString what = wxString::Format("function %d, \"%s\"", c.fn, c.value);
        EXPECT_EQ(ok, c.refusal.empty()) << what;
        // Positions 0, 1, 4 and 6 work on bits and want an offset and a bit, "10.3" and not "10".
        // The others take a number, and "0.0" passes there because its start is one. Position 4
        // with the constant, area 8, also wants two numbers but has a refusal text of its own.
        EXPECT_EQ(refused, ok ? MbmField::None : MbmField::Value) << what;
        if (!ok) {
            EXPECT_EQ(MbmRefusalText(f, refused), wxString::Format(c.refusal, c.value)) << what;
        }
    }
}

// Every field is named with what it takes; the first refused field counts, top down as the editor
// shows them.
TEST(MbmEditor, RefusedFieldIsTheFirstAndItsTextSaysWhatItTakes) {
    const struct {
        MbmEditorFields fields;
        MbmField refused;
        const char* text;
    } cases[] = {
        {Fields(2, "300", "", "", -1, ""), MbmField::Slave, "Slave ID \"300\" is refused: give a number from 0 to 255."},
        {Fields(-1, "1", "", "", -1, ""), MbmField::Function, "Nothing is chosen in \"Fuction\"."},
        {Fields(2, "1", "", "", -1, ""), MbmField::Address, "Address \"\" is refused: give a number."},
        {Fields(2, "1", "1", "q", -1, ""), MbmField::Quantity, "Quantity \"q\" is refused: give a number."},
        {Fields(2, "1", "1", "1", -1, ""), MbmField::Area, "Nothing is chosen in \"Save to\"."},
        {Fields(5, "1", "1", "", -1, ""), MbmField::Area, "Nothing is chosen in \"Read form\"."},
        {Fields(8, "1", "1", "", -1, "1"), MbmField::Area, "Nothing is chosen in \"And Mask Read form\"."},
        {Fields(8, "1", "1", "", 8, "1", "1000", -1, "1"), MbmField::Area2, "Nothing is chosen in \"Or Mask Read form\"."},
        {Fields(8, "1", "1", "", 8, "1", "1000", 2, "v"), MbmField::Value2, "Val \"v\" is refused: give a number."},
        {Fields(2, "1", "1", "1", 3, "0", "ms"), MbmField::Scan, "Scan(ms) \"ms\" is refused: give a number."},
    };
    for (const auto& c : cases) {
        MbmCmdRecord rec;
        MbmField refused = MbmField::None;
        // The early rows leave later fields bad as well, so they fix the order: slave, function,
        // address, quantity, area. In the first row everything from the address down to the value
        // is unusable too, and still only the slave is reported.
        EXPECT_FALSE(MbmFieldsToRecord(c.fields, &rec, &refused)) << c.text;
        EXPECT_EQ(refused, c.refused) << c.text;
        // The area's label follows the function: "Save to" for a read, "Read form" for a write,
        // "And Mask Read form" for function 22. The spellings are those of the expected texts and
        // have to match letter for letter.
        EXPECT_EQ(MbmRefusalText(c.fields, refused), c.text);
    }
}

// The refusal in Chinese: the label as the Chinese editor shows it, without its colon.
TEST(MbmEditor, RefusalInChinese) {
    rstest::ScopedChineseCatalog zh;
    // Without the catalogue the texts would stay English and the comparisons below would fail for
    // a misleading reason, so the test stops here.
    ASSERT_TRUE(zh.Loaded());
    const MbmEditorFields f = Fields(0, "1", "1", "1", 3, "0");
    MbmCmdRecord rec;
    MbmField refused = MbmField::None;
    ASSERT_FALSE(MbmFieldsToRecord(f, &rec, &refused));
    EXPECT_EQ(MbmRefusalText(f, refused),
              wxString::FromUTF8("值.位 \"0\" 被拒绝：请输入字节偏移和位号，两数之间用点分隔，如0.0。"));
    // The text depends only on the fields and the named field, so it can be asked for without
    // validating first.
    EXPECT_EQ(MbmRefusalText(Fields(2, "1", "1", "1", -1, ""), MbmField::Area),
              wxString::FromUTF8("\"保存到\" 中没有选择任何项。"));
}

TEST(MbmEditor, OpeningShowsTheStoredCommand) {
    const MbmEditorFields f5 = MbmFieldsFromRecord(Cmd({4, 5, 9, 0, 8, 0, 1, 0, 0, 0, 0, 0, 20, 0}));
    // Stored function 5 becomes list position 4, and the words after the address, 8, 1 and 0,
    // become area 8 and the text "1.0", the form that validation reads back.
    EXPECT_EQ(f5.function, 4);
    EXPECT_EQ(f5.area, 8);  // the constant shows selected
    EXPECT_EQ(f5.value, "1.0");
    // For the same function the label changes with the area: a constant is shown as a plain value,
    // a memory area as an offset with its bit.
    EXPECT_EQ(MbmValueLabel(4, f5.area), "Val:");
    EXPECT_EQ(MbmValueLabel(4, 2), "Val.bit:");
    const MbmEditorFields f23 = MbmFieldsFromRecord(Cmd({4, 23, 9, 0, 8, 0, 1, 0, 0, 0, 0, 0, 20, 0}));
    // Function 23 is not in the editor's list, so nothing is selected, and validation refuses that
    // as a missing function.
    EXPECT_EQ(f23.function, -1);
    // A stored target area past the table shows no selection, and OK refuses until one is chosen.
    MbmEditorFields bad = MbmFieldsFromRecord(Cmd({1, 3, 1, 0, 1, 0, 9, 0, 0, 0, 0, 0, 0, 0}));
    // The table has nine areas, 0 to 8, so the stored 9 is the first index past its end.
    EXPECT_EQ(bad.area, -1);
    MbmCmdRecord out;
    EXPECT_FALSE(MbmFieldsToRecord(bad, &out));
    // Leaving a constant source for a function without one drops the selection.
    EXPECT_EQ(MbmAreaAfterLayout(8, 2), -1);
    // Position 8 is function 22, which takes constants, so the selection stays. In the next line
    // area 3 stays because it is an ordinary memory area.
    EXPECT_EQ(MbmAreaAfterLayout(8, 8), 8);
    EXPECT_EQ(MbmAreaAfterLayout(3, 2), 3);
}

TEST(MbmEditorLayout, RowsByFunction) {
    const struct {
        int fn;
        bool quantity;
        const char* area;
        bool konst;
        const char* value;
        bool second;
    } cases[] = {
        {0, true, "Save to:", false, "Val.bit:", false},    {2, true, "Save to:", false, "Val:", false},
        {4, false, "Read form:", true, "Val.bit:", false},  {5, false, "Read form:", true, "Val:", false},
        {6, true, "Read form:", false, "Val.bit:", false},  {7, true, "Read form:", false, "Val:", false},
        {8, false, "And Mask Read form:", true, "Val:", true},
    };
    for (const auto& c : cases) {
        // In these rows quantity and constant exclude each other: the single writes and the mask
        // write offer a constant and no quantity, the rest the reverse. Only position 8 shows the
        // second pair. The labels carry a colon here, which the refusal texts leave out.
        const MbmEditorLayout l = MbmLayoutFor(c.fn);
        EXPECT_EQ(l.quantity, c.quantity) << c.fn;
        EXPECT_EQ(l.areaLabel, c.area) << c.fn;
        EXPECT_EQ(l.areaConst, c.konst) << c.fn;
        EXPECT_EQ(l.valueLabel, c.value) << c.fn;
        EXPECT_EQ(l.second, c.second) << c.fn;
    }
}

TEST(RemainingMbmCommands, ShareOfTheArea) {
    const struct {
        uint32_t used;
        int rom;
        size_t have;
        unsigned left;
    } cases[] = {
        {8120, 8192, 0, 5}, {8120, 8192, 5, 0}, {8120, 8192, 7, 0}, {8192, 8192, 0, 0},
        {9000, 8192, 0, 0}, {0, 8192, 0, 255},  {0, 8192, 250, 5},  {0, 0, 0, 0},
    };
    // A command takes 14 bytes. With 8120 used, 72 bytes are left and 72 / 14 gives 5, from which
    // the commands already in the list are taken; 7 against 5 gives 0, not a wrapped number. An
    // empty area would hold 585, but a group stops at 255, so 250 present leave 5. Use beyond the
    // area also gives 0.
    for (const auto& c : cases) EXPECT_EQ(RemainingMbmCommands(c.used, c.rom, c.have), c.left) << c.used << " " << c.have;
}

TEST_F(CmdArea, GroupRoundTripThroughTheDictionary) {
    std::vector<MbmCmdRecord> cmds = {Cmd({1, 3, 1, 0, 1, 0, 3, 0, 0, 0, 0, 0, 0xE8, 3}),
                                      Cmd({2, 22, 3, 0, 3, 0, 1, 0, 8, 0, 0xFF, 0, 50, 0})};
    std::vector<uint8_t> record;
    wxString error;
    ASSERT_TRUE(EncodeMbmCommands(0x21, cmds, &record, &error));
    // The header is the id, the count 2 and the length 2 * 14 = 28, low byte first.
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 4), Bytes({0x21, 2, 28, 0}));
    ASSERT_TRUE(WriteCmdGroup(GetConfigImage(), 3, record));
    // Asked on behalf of group 4, so group 3 counts as another. Only its 28 payload bytes are
    // counted, not the 4 of the header.
    EXPECT_EQ(GetCmdAreaUsedByOthers(4), 28u);

    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadCmdGroup(GetConfigImage(), 3, &back));
    EXPECT_EQ(back, record);
    CmdGroupHeader h;
    std::vector<uint8_t> payload;
    // Loading takes two steps: this one splits the raw record into header and payload, and the
    // decoder then turns the payload into commands.
    ASSERT_TRUE(ParseCmdGroupRecord(back, &h, &payload, &error));
    std::vector<MbmCmdRecord> loaded;
    ASSERT_TRUE(DecodeMbmCommands(h, payload, &loaded, &error));
    EXPECT_EQ(loaded, cmds);

    // A group that does not fit beside the others is refused with the dictionary's message.
    ASSERT_TRUE(WriteCmdGroup(GetConfigImage(), 3, Bytes({0x21, 0, 0, 0})));
    // Group 3 had to be emptied first. With its 28 bytes still there, 8170 more would come to 8198
    // and this filling write would itself be refused. Now it fits, and the next write of group 3
    // is the one that goes over 8192.
    OthersHold(8170);
    EXPECT_FALSE(WriteCmdGroup(GetConfigImage(), 3, record));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, "error Mcmd_Area no free memory, romSize 8192,  New write Bytes 8198.");
    EXPECT_EQ(prompt.shown[0].caption, "Comm_Mcmd_Area_write error");
    // With 16 groups the valid numbers are 0 to 15, so 16 is one past the end, and -1 is refused
    // as well.
    EXPECT_FALSE(WriteCmdGroup(GetConfigImage(), 16, record));
    EXPECT_FALSE(ReadCmdGroup(GetConfigImage(), -1, &back));
}

TEST(CmdGroupRecords, BadCountsAndLengthsAreRefused) {
    wxString error;
    std::vector<MbmCmdRecord> list = {NewMbmCommand()};
    const struct {
        std::vector<uint8_t> record;
        bool parses;
        bool decodes;
    } cases[] = {
        {Bytes({1, 1, 14, 0, 1, 3, 1, 0, 1, 0, 3, 0, 0, 0, 0, 0, 0xE8, 3}), true, true},
        {Bytes({1, 2, 14, 0, 1, 3, 1, 0, 1, 0, 3, 0, 0, 0, 0, 0, 0xE8, 3}), true, false},  // count says 2
        {Bytes({1, 1, 15, 0, 1, 3, 1, 0, 1, 0, 3, 0, 0, 0, 0, 0, 0xE8, 3}), false, false},  // length past the bytes
        {Bytes({1, 1, 0}), false, false},
        {Bytes({1, 0, 0, 0}), true, true},
    };
    for (const auto& c : cases) {
        CmdGroupHeader h;
        std::vector<uint8_t> payload;
        // The two steps check different things: parsing compares the length field with the bytes
        // present, decoding compares the count with the length. Count 2 with length 14 parses but
        // does not decode, because two commands need 28 bytes. Length 15 over 14 bytes and a
        // header of three bytes already fail here.
        const bool parses = ParseCmdGroupRecord(c.record, &h, &payload, &error);
        EXPECT_EQ(parses, c.parses);
        // After a failed parse the header and payload hold nothing to decode.
        if (!parses) continue;
        // Starts with one command, so a decoder that emptied the list before refusing would be
        // noticed.
        std::vector<MbmCmdRecord> out = list;
        EXPECT_EQ(DecodeMbmCommands(h, payload, &out, &error), c.decodes);
        if (!c.decodes) {
            EXPECT_EQ(out, list) << "a refused group leaves the list";
        }
    }
    std::vector<uint8_t> record;
    // The count is stored in one byte, so 255 is the most a group can hold; 256 would wrap to 0.
    // The largest record is 255 * 14 + 4 = 3574 bytes.
    EXPECT_FALSE(EncodeMbmCommands(1, std::vector<MbmCmdRecord>(256), &record, &error));
    EXPECT_TRUE(EncodeMbmCommands(1, std::vector<MbmCmdRecord>(255), &record, &error));
    EXPECT_EQ(record.size(), 4u + 255 * 14);
}

TEST_F(CmdArea, ListRowsMenuAndSort) {
    // Leaves 8192 - 8120 = 72 bytes, room for five commands. With the three rows set below, two
    // remain, which is the number both RemainingCommands and the menu text give.
    OthersHold(8120);
    MbmCmdListModel model;
    model.group = 2;
    model.SetRows({Cmd({5, 16, 7, 0, 4, 0, 6, 0, 9, 0, 0, 0, 100, 0}), Cmd({2, 99, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0}),
                   Cmd({9, 1, 1, 0, 1, 0, 2, 0, 0, 0, 0, 0, 5, 0})});
    EXPECT_EQ(model.CellText(0, 0), "5");
    EXPECT_EQ(model.CellText(0, 1), "16 WRITE_MULT_REG");
    EXPECT_EQ(model.CellText(0, 2), "Addr:7, Qty:4 ,read form:TIM9");
    EXPECT_EQ(model.CellText(0, 3), "100");
    // Function 99 is stored but unknown: the row stays in the list with a placeholder name and an
    // empty description.
    EXPECT_EQ(model.CellText(1, 1), "<Unknow function>");
    EXPECT_EQ(model.CellText(1, 2), "");
    EXPECT_EQ(model.RemainingCommands(), 2u);
    EXPECT_EQ(model.MenuItems()[0].text, "Add(remian 2 cmds)...");

    // Reads the rows again on each call, so it gives the order after the latest click.
    auto slaves = [&] {
        std::vector<int> v;
        for (const auto& c : model.Rows()) v.push_back(c.slave);
        return v;
    };
    EXPECT_TRUE(model.ClickColumn(0));
    EXPECT_EQ(slaves(), (std::vector<int>{2, 5, 9}));
    EXPECT_TRUE(model.ClickColumn(0));
    EXPECT_EQ(slaves(), (std::vector<int>{9, 5, 2}));
    EXPECT_TRUE(model.ClickColumn(1));  // by function, still descending
    // The descending direction carries over to the new column: functions 99, 16 and 1 belong to
    // slaves 2, 5 and 9. A click without effect, or a return to ascending, would leave 9, 5, 2.
    EXPECT_EQ(slaves(), (std::vector<int>{2, 5, 9}));
    // The description column is built from several fields and does not sort.
    EXPECT_FALSE(model.ClickColumn(2));
}

}  // namespace
