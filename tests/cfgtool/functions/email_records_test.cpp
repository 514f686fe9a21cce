// E-mail blocks: field widths, refusals, recipients, the list model and the recipient editor.
#include "cfgtool/functions/email_records.h"
#include "cfgtool/functions/state_lists.h"

#include "base/byte_order.h"
#include "cfgtool/cfg_test_support.h"
#include "cfgtool/config_doc.h"
#include "cfgtool/config_image.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/texts_with_controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Texts that pass each check of EncodeEmailBlocks. A test spoils or lengthens a single one, so the
// outcome can be put down to that field.
EmailAccountTexts GoodTexts() {
    EmailAccountTexts t;
    t.server = "smtp.example.com";
    t.port = "25";
    t.user = "Tavik52";
    t.password = "secret";
    t.from = "rtu@example.com";
    t.signature = "line 1\nline 2\n";
    return t;
}

// An address of 32 bytes or more fills the field without a terminator, so readers must stop at the
// field's width. Shorter ones rely on the rest of the record's address being zero already.
EmailToRecord Recipient(const char* address, uint8_t mode, uint32_t mask = 0) {
    EmailToRecord r;
    std::memcpy(r.address, address, std::min(std::strlen(address), sizeof r.address));  // no NUL when full
    r.triggerMode = mode;
    r.eventMask = mask;
    return r;
}

TEST(EmailBlocks, RoundTrip) {
    EmailBlocks b;
    std::vector<EmailToRecord> to = {Recipient("a@b.cn", 1, 0x301), Recipient("c@d.com", 0)};
    to[0].triggerTime = 30;
    ASSERT_TRUE(EncodeEmailBlocks(GoodTexts(), to, &b));
    // The port is a 16-bit value with the low byte first, so 25 is stored as 0x19, 0x00.
    EXPECT_EQ(b.account[32], 0x19);  // port 25 at image offset 9148 + 32 = 9180
    EXPECT_EQ(b.account[33], 0x00);
    // The recipient block starts with a 16-bit count, low byte first, and the records follow it.
    EXPECT_EQ(b.recipients[0], 2);
    EXPECT_EQ(b.recipients[1], 0);
    const EmailAccountTexts back = DecodeEmailAccount(b);
    EXPECT_EQ(back.server, "smtp.example.com");
    EXPECT_EQ(back.port, "25");
    EXPECT_EQ(back.user, "Tavik52");
    EXPECT_EQ(back.password, "secret");
    EXPECT_EQ(back.from, "rtu@example.com");
    EXPECT_EQ(back.signature, "line 1\nline 2\n");
    const std::vector<EmailToRecord> r = DecodeEmailRecipients(b.recipients);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].AddressText(), "a@b.cn");
    EXPECT_EQ(r[0].eventMask, 0x301u);
    EXPECT_EQ(r[0].triggerTime, 30);
    EXPECT_EQ(r[0].triggerMode, 1);
}

TEST(EmailBlocks, RefusedFieldsWriteNothing) {
    // The number expected in bad tells the caller which field to point at: 10000 for the server,
    // 10001 for the port and 10005 for the sender. The server has to be a name with a dot, so a
    // numeric address and "localhost" are both refused. Port 65535 is refused although it would
    // fit in 16 bits.
    struct Case {
        const char* field;
        const char* text;
        int bad;
    } cases[] = {
        {"server", "192.168.1.1", 10000},
        {"server", "localhost", 10000},
        {"server", "smtp.exa mple.com", 10000},
        {"server", "s.abcdefghijklmnopqrstuvwxyz1234", 10000},  // 32 characters: no room for its NUL
        {"port", "0", 10001},
        {"port", "65535", 10001},
        {"port", "x25", 10001},
        {"from", "rtu.example.com", 10005},
        {"from", "rtu@example", 10005},
        {"from", "averyveryverylongname@example.com", 10005},  // 33 characters: over its field
    };
    for (const Case& c : cases) {
        EmailAccountTexts t = GoodTexts();
        wxString* target = std::string(c.field) == "server" ? &t.server : std::string(c.field) == "port" ? &t.port : &t.from;
        *target = c.text;
        EmailBlocks b;
        // Marks the block, so the check afterwards shows that the texts are checked before the
        // first byte is written.
        b.account[0] = 0x77;
        int bad = 0;
        EXPECT_FALSE(EncodeEmailBlocks(t, {}, &b, &bad)) << c.text;
        EXPECT_EQ(bad, c.bad) << c.text;
        EXPECT_EQ(b.account[0], 0x77) << c.text;  // untouched
    }
}

TEST(EmailBlocks, TrimmingAndFieldWidths) {
    EmailAccountTexts t = GoodTexts();
    t.server = "  mail.example.org  ";
    // The user, the password and the signature are longer than their fields of 32, 16 and 200
    // bytes. These are cut without an error, whereas a server or sender that is too long is
    // refused.
    t.user = wxString('u', 40);
    t.password = wxString('p', 20);
    t.signature = wxString('s', 250);
    TrimEmailTexts(t);
    EXPECT_EQ(t.server, "mail.example.org");
    EmailBlocks b;
    ASSERT_TRUE(EncodeEmailBlocks(t, {}, &b));
    // The user takes bytes 34 to 65, the password 66 to 81, and the sender starts at 82. With a
    // full field there is no terminator between neighbours, so one byte too many would damage the
    // next text.
    for (int i = 34; i < 66; ++i) EXPECT_EQ(b.account[i], 'u') << i;  // 32 bytes, no NUL inside
    for (int i = 66; i < 82; ++i) EXPECT_EQ(b.account[i], 'p') << i;
    EXPECT_EQ(b.account[82], 'r');  // the sender is not overwritten
    EXPECT_EQ(b.signature[199], 's');
    // Decoding has to stop at the width of each field; looking for a terminator would run the user
    // name on into the password.
    const EmailAccountTexts back = DecodeEmailAccount(b);
    EXPECT_EQ(back.user, wxString('u', 32));
    EXPECT_EQ(back.password, wxString('p', 16));

    // A Chinese user name is cut on a character boundary.
    t.user = wxString::FromUTF8("\xE4\xB8\xAD\xE6\x96\x87") + wxString('x', 29);  // 4 + 29 bytes
    // Each Chinese character takes two bytes in the block, not the three of UTF-8. The 33 bytes
    // are cut after the 28th x, which lands in the last byte of the field.
    ASSERT_TRUE(EncodeEmailBlocks(t, {}, &b));
    EXPECT_EQ(b.account[34 + 31], 'x');
    t.user = wxString('x', 31) + wxString::FromUTF8("\xE4\xB8\xAD");  // 33 bytes: the last character does not fit
    // The same blocks are used again, and the last byte of the user field still holds an x from
    // the encoding before. It must read 0 now, so the rest of a field has to be cleared and not
    // just left alone.
    ASSERT_TRUE(EncodeEmailBlocks(t, {}, &b));
    EXPECT_EQ(b.account[34 + 30], 'x');
    EXPECT_EQ(b.account[34 + 31], 0);  // the half character is not written
}

TEST(EmailBlocks, CountAboveSixShowsSix) {
    // The size is 2 bytes of count plus six records of 40 bytes. Trusting the stored count of 9
    // would read beyond the block.
    uint8_t block[242] = {9};
    EXPECT_EQ(DecodeEmailRecipients(block).size(), 6u);
}

TEST(EmailTexts, MaskAndTrigger) {
    // Bits are printed lowest first: 0x101 has bits 0 and 8, which are the first digit before the
    // dash and the first after it. Only 24 bits are shown, bits 0 to 7 and then 8 to 23, so a full
    // 32-bit mask also gives 24 ones.
    EXPECT_EQ(FormatEventMask(0x101), "1000 0000 - 1000 0000 0000 0000");
    EXPECT_EQ(FormatEventMask(0x301), "1000 0000 - 1100 0000 0000 0000");
    EXPECT_EQ(FormatEventMask(0xFFFFFFFF), "1111 1111 - 1111 1111 1111 1111");
    MachineInfo m;
    m.toTriggerCount = 2;
    m.toTriggerName[0] = "Rising edge";
    m.toTriggerName[1] = "Falling edge";
    EXPECT_EQ(TriggerName(m, 1), "Falling edge");
    // Index 2 equals the count and is the first one without a name.
    EXPECT_EQ(TriggerName(m, 2), "<Unknown>");
    EXPECT_EQ(TriggerName(m, 255), "<Unknown>");
    m.toTriggerCount = 99;  // a count past the table never indexes it
    EXPECT_EQ(TriggerName(m, 5), "<Unknown>");
}

TEST(EmailLimits, MachineLengthsBoundedByTheFields) {
    MachineInfo m;
    // Each limit is one below the machine's length, which leaves room for a terminator: 32 gives
    // 31 and 200 gives 199.
    m.lenService = 32, m.lenName = 32, m.lenPassword = 16, m.lenFrom = 32, m.lenFoot = 200;
    EmailTextLimits l = EmailLimits(m);
    EXPECT_EQ(l.server, 31);
    EXPECT_EQ(l.user, 31);
    EXPECT_EQ(l.password, 15);
    EXPECT_EQ(l.from, 31);
    EXPECT_EQ(l.signature, 199);
    // With lengths beyond the fields, the field decides. The server and the sender stop at 31
    // because their terminator must fit, while the user, the password and the signature may fill
    // their 32, 16 and 200 bytes.
    m.lenService = 500, m.lenName = 500, m.lenPassword = 500, m.lenFrom = 500, m.lenFoot = 5000;
    l = EmailLimits(m);
    EXPECT_EQ(l.server, 31);
    EXPECT_EQ(l.user, 32);
    EXPECT_EQ(l.password, 16);
    EXPECT_EQ(l.from, 31);
    EXPECT_EQ(l.signature, 200);
    // A length of 0 gives a limit of 0 and not -1.
    l = EmailLimits(MachineInfo());
    EXPECT_EQ(l.server, 0);
}

// The texts an opened image holds past the machine's boxes: each named with its limit, a text
// at its limit not, the password marked never to be named.
TEST(EmailLimits, TextsOverTheBoxesOfTheMachine) {
    MachineInfo m;
    // The limits are one less than these lengths: 10 for the server, 4 for the password, 7 for the
    // signature and 31 for the user and the sender.
    m.lenService = 11, m.lenName = 32, m.lenPassword = 5, m.lenFrom = 32, m.lenFoot = 8;
    EmailBlocks b;
    // The texts are copied without a terminator, so each one ends only because the blocks start
    // out zeroed.
    std::memcpy(b.account, "smtp.abc.com", 12);        // 12 bytes, the box takes 10
    std::memset(b.account + 34, 'u', 31);              // at its limit
    std::memcpy(b.account + 66, "secret", 6);          // 6, the box takes 4
    std::memcpy(b.account + 82, "a@b.cn", 6);
    std::memcpy(b.signature, "line 1\nline 2", 13);  // 13, the box takes 7
    const std::vector<TextOverLimit> found = EmailTextsOverLimits(b, m);
    // The user at its limit and the short sender are not reported; the other three come in the
    // order of the fields.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_STREQ(found[0].field, "service IP or dns name");
    EXPECT_EQ(found[0].text, "smtp.abc.com");
    EXPECT_EQ(found[0].bytes, 12u);
    EXPECT_EQ(found[0].limit, 10u);
    EXPECT_FALSE(found[0].secret);
    EXPECT_STREQ(found[1].field, "Password");
    EXPECT_EQ(found[1].limit, 4u);
    // The length and the limit are still reported for a password, and this flag tells the caller
    // to keep its text out of a message.
    EXPECT_TRUE(found[1].secret);
    EXPECT_STREQ(found[2].field, "email foot signature block");
    EXPECT_EQ(found[2].bytes, 13u);
    EXPECT_EQ(found[2].limit, 7u);
}

TEST(EmailRecipientModel, AddDeleteAndSort) {
    EmailRecipientModel list(4);
    for (const char* a : {"b@x.cn", "a@x.cn", "c@x.cn", "d@x.cn"}) {
        ASSERT_TRUE(list.CanAdd());
        // Only the recipient starting with c gets trigger mode 2, so sorting by the trigger column
        // has something to order.
        list.Append(Recipient(a, a[0] == 'c' ? 2 : 1));
    }
    EXPECT_FALSE(list.CanAdd());
    // As with the sources, the first click sorts upwards and the second one downwards.
    ASSERT_TRUE(list.ClickColumn(0));
    EXPECT_EQ(list.CellText(0, 0), "a@x.cn");
    ASSERT_TRUE(list.ClickColumn(0));
    EXPECT_EQ(list.CellText(0, 0), "d@x.cn");
    // The event column does not sort, and a refused click must leave the order as it was.
    EXPECT_FALSE(list.ClickColumn(3));
    EXPECT_EQ(list.CellText(0, 0), "d@x.cn");
    ASSERT_TRUE(list.ClickColumn(2));
    EXPECT_EQ(list.CellText(0, 2), "<Unknown>");  // no trigger modes on this machine
    EXPECT_EQ(list.CellText(0, 3), "0");

    list.SetCurrent(3);
    EXPECT_EQ(list.Current(), 3);
    list.SetSelection({0, 1});  // Delete takes the current row, not the selection
    ASSERT_TRUE(list.DeleteRows());
    EXPECT_EQ(list.RowCount(), 3u);
    EXPECT_EQ(list.Current(), -1);  // nothing left for Edit or Delete to act on
    // The deletion cleared the current row, so a second Delete has nothing to act on and cannot
    // take a neighbouring row by accident.
    EXPECT_FALSE(list.DeleteRows());
    // Three rows remain, 0 to 2, so index 3 is now out of range and is refused, not appended.
    EXPECT_FALSE(list.Replace(3, Recipient("z@x.cn", 0)));
    // An index past the end clears the current row; it is not moved to the last one.
    list.SetCurrent(7);
    EXPECT_EQ(list.Current(), -1);
    // A machine may ask for more recipients than the block can hold; the maximum stays at the
    // block's six.
    EXPECT_EQ(EmailRecipientModel(10).Maximum(), 6);
    std::vector<ListMenuItem> items;
    EXPECT_EQ(list.FindMenuItem(kMailListAdd, &items)->enable, ListEnable::kCanAdd);
}

TEST(StateLinesModel, RowsFromTheArrayAndMenu) {
    wxArrayString lines;
    // Both models are given the same array. Only the first one reads it, which is why the second
    // still has no rows after a line is added.
    StateLinesModel soe(StateLinesModel::kSoeRecords, &lines);
    StateLinesModel comm(StateLinesModel::kCommState, &lines);
    EXPECT_EQ(soe.Columns().size(), 2u);
    EXPECT_EQ(comm.Columns()[1].title, "Protecal");
    EXPECT_FALSE(soe.IsEnabled(ListEnable::kNotEmpty));
    // The line is added behind the model's back: the model keeps no copy, so the row count and the
    // menu state follow the array without a refresh.
    lines.Add("2024-01-02 03:04:05 0001ms Device Node:0001 Property:1 ");
    EXPECT_EQ(soe.RowCount(), 1u);
    EXPECT_EQ(soe.CellText(0, 0), "1");
    EXPECT_EQ(soe.CellText(0, 1), lines[0]);
    // A row past the end gives an empty text, not an access beyond the array.
    EXPECT_EQ(soe.CellText(1, 1), "");
    EXPECT_TRUE(soe.IsEnabled(ListEnable::kNotEmpty));
    EXPECT_EQ(comm.RowCount(), 0u);  // nothing fills the run-state list
    std::vector<ListMenuItem> items;
    EXPECT_EQ(soe.FindMenuItem(kStateListTitle, &items)->text, "SoeList Menu ");
    EXPECT_EQ(comm.FindMenuItem(kStateListTitle, &items)->text, "CommStateList Menu ");
    soe.SetCurrent(0);
    EXPECT_FALSE(soe.DeleteRows() && lines.IsEmpty());
    // The lines belong to whoever passed the array in, so a Delete on the list must not remove any
    // of them.
    EXPECT_EQ(lines.GetCount(), 1u);
}

// A machine with two data logs, two trigger modes and names for only the first two system events.
// The record under test then carries bits and a mode that go beyond this.
class RecipientEditor : public ::testing::Test {
protected:
    void SetUp() override {
        m.dlogCount = 2;
        m.toTriggerCount = 2;
        m.toTriggerName[0] = "Rising edge", m.toTriggerMin[0] = 1, m.toTriggerMax[0] = 60;
        m.toTriggerName[1] = "Period", m.toTriggerMin[1] = 60, m.toTriggerMax[1] = 86400;
        m.toEsName[0] = "Power on";
        m.toEsName[1] = "Power low";
        // Longer than the 32 bytes of the address field, so the editor has to limit the input to
        // the field and not to this value.
        m.LenToAddr = 40;
    }
    MachineInfo m;
};

TEST_F(RecipientEditor, MachineDecidesTheBoxes) {
    // Mode 3 does not exist here. Bit 8 is the first data log, bit 10 a third one that the machine
    // lacks, and bit 5 a system event without a name.
    EmailToRecord r = Recipient("a@b.cn", 3, (1u << 10) | (1u << 5) | (1u << 8));
    // The editor works on the caller's record, and opening it already changes that record: the
    // unknown trigger mode becomes 0 before anything is confirmed.
    EmailRecipientEditor e(m, &r);
    EXPECT_EQ(e.dataLogCaption, "event of dlog ( dlog1 - 2)");
    EXPECT_EQ(e.systemLabels[0], "Power on");
    EXPECT_EQ(e.systemLabels[2], "REV");
    EXPECT_FALSE(e.systemEnabled[2]);
    EXPECT_TRUE(e.boxEnabled[9]);
    EXPECT_FALSE(e.boxEnabled[10]);
    EXPECT_FALSE(e.boxChecked[10]);
    EXPECT_TRUE(e.boxChecked[8]);
    EXPECT_EQ(r.triggerMode, 0);  // a mode the machine lacks opens as mode 0
    EXPECT_EQ(e.addressMaxLength, 32);
    int lo = 0, hi = 0;
    e.TimeRange(1, &lo, &hi);
    EXPECT_EQ(lo, 60);
    EXPECT_EQ(hi, 86400);
    // A mode the machine lacks gives an upper end of 0, unlike the data-log definition, which
    // falls back to the range of mode 0.
    e.TimeRange(5, &lo, &hi);
    EXPECT_EQ(hi, 0);

    bool boxes[kMailEventBoxes] = {};
    for (int b = 0; b < kMailEventBoxes; ++b) boxes[b] = e.boxChecked[b];
    boxes[0] = true;
    boxes[5] = false;  // disabled: the user cannot clear it
    // Blanks around the address are trimmed before it is checked, so this one is accepted.
    ASSERT_TRUE(e.Confirm(boxes, 1, 120, "  x@y.com "));
    // A disabled system event keeps the bit it had in the record, whatever the box array says. A
    // data log beyond the machine's count loses its bit, since it could never occur.
    EXPECT_EQ(r.eventMask, (1u << 0) | (1u << 5) | (1u << 8));  // bit 10 dropped, bit 5 kept
    EXPECT_EQ(r.triggerMode, 1);
    EXPECT_EQ(r.triggerTime, 120);
    EXPECT_EQ(r.AddressText(), "x@y.com");
}

TEST_F(RecipientEditor, RefusedAddressKeepsTheOldOne) {
    // In turn: no @, a blank inside, no dot after the @, nothing at all, a second @, and a line
    // feed or carriage return inside the address.
    for (const char* bad : {"xy.com", "x y@z.com", "x@com", "", "a@b@c.com", "x@a\nb.com", "x@a.com\rDATA"}) {
        EmailToRecord r = Recipient("old@b.cn", 0);
        EmailRecipientEditor e(m, &r);
        bool boxes[kMailEventBoxes] = {};
        EXPECT_FALSE(e.Confirm(boxes, 0, 1, bad)) << bad;
        EXPECT_EQ(r.AddressText(), "old@b.cn") << bad;
    }
    EmailToRecord r;
    EmailRecipientEditor e(m, &r);
    bool boxes[kMailEventBoxes] = {};
    // 26 letters and the six characters of "@b.com" fill the field exactly. An address of the full
    // width is accepted, so it is compared by width and not as a terminated string.
    const std::string full = std::string(26, 'a') + "@b.com";  // 32 bytes: the whole field, no NUL
    // No box is checked here: a recipient without any event is still accepted.
    ASSERT_TRUE(e.Confirm(boxes, 0, 1, full));
    EXPECT_EQ(std::string(r.address, 32), full);
    EXPECT_EQ(r.AddressText(), full);
}

// Write all's check of control characters reads the server, the sender and the recipients where
// the e-mail blocks' own reading does: a line feed put into each field as the codec placed it is
// found in that field, and the text shown is the one the page shows.
TEST(EmailTextsWithControls, TheCheckReadsTheFieldsTheCodecWrites) {
    cfgtest::MachineSandbox box;
    // The machine description is installed before the document is created, and both come before
    // the image and the machine info are read below.
    box.InstallShipped();
    ConfigDoc doc("Tavik52");
    ASSERT_TRUE(doc.New());
    EmailAccountTexts t = GoodTexts();
    t.server = "s.example.com";
    t.from = "f@example.com";
    std::vector<EmailToRecord> to(kMailMaxRecipients);
    for (int k = 0; k < kMailMaxRecipients; ++k) {
        const std::string address = "r" + std::to_string(k) + "@x.cn";
        std::memcpy(to[static_cast<size_t>(k)].address, address.data(), address.size());
    }
    EmailBlocks b;
    ASSERT_TRUE(EncodeEmailBlocks(t, to, &b));
    // The second byte of each field, found where the codec put it, becomes a line feed.
    std::vector<std::string> texts = {"s.example.com", "f@example.com"};
    for (int k = 0; k < kMailMaxRecipients; ++k) texts.push_back("r" + std::to_string(k) + "@x.cn");
    for (const std::string& text : texts) {
        // The first letter picks the block to search. This works because the recipients start with
        // r while the server and the sender used here start with s and f.
        uint8_t* block = text[0] == 'r' ? b.recipients : b.account;
        const size_t size = text[0] == 'r' ? sizeof b.recipients : sizeof b.account;
        // Searching for the text keeps offsets out of the test. If the codec moves a field, the
        // test follows it, and the check has to follow it too.
        uint8_t* at = std::search(block, block + size, text.begin(), text.end());
        ASSERT_NE(at, block + size) << text;
        // The first character stays, so the line feed is inside the text and cannot be lost by
        // trimming. It replaces the digit of a recipient, so all six addresses become the same and
        // only the field name still tells them apart.
        at[1] = '\n';
    }
    ConfigImage& image = GetConfigImage();
    std::memcpy(image.At(ConfigImage::kMailAccount), b.account, sizeof b.account);
    std::memcpy(image.At(ConfigImage::kMailRecipients), b.recipients, sizeof b.recipients);
    const std::vector<TextWithControls> found = FindTextsWithControls(image, GetMachineInfo());
    ASSERT_EQ(found.size(), 2u + kMailMaxRecipients);
    const EmailAccountTexts decoded = DecodeEmailAccount(b);
    const std::vector<EmailToRecord> records = DecodeEmailRecipients(b.recipients);
    // The comparison goes by position, so this order of server, sender and then recipients must
    // match the order in which the check reports its findings.
    std::vector<wxString> pageTexts = {decoded.server, decoded.from};
    for (const EmailToRecord& r : records) pageTexts.push_back(r.AddressText());
    for (size_t i = 0; i < found.size(); ++i) {
        wxString shown = found[i].shown;
        // The check shows a line feed as a backslash and an n. It is turned back so that the text
        // can be compared with the decoded one.
        shown.Replace("\\n", "\n");
        EXPECT_EQ(shown, pageTexts[i]) << found[i].field;
    }
    EXPECT_EQ(found[0].field, "service IP or dns name");
    EXPECT_EQ(found[1].field, "Form");
    // Recipients are numbered from 1 in the field name, so the last of the six, index 5, is called
    // 6.
    EXPECT_EQ(found.back().field, "e-mail recipient 6");
}

}  // namespace
