// The texts of an image that hold control characters: which fields are looked at, on which
// machines, and how each text is shown.
#include "cfg_test_support.h"

#include "cfgtool/config_doc.h"
#include "cfgtool/config_image.h"
#include "cfgtool/device_param.h"
#include "cfgtool/texts_with_controls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The shipped Tavik52: six TCP channels, TCP2 to TCP4 with address groups 0 to 2, six recipients.
class TextsWithControls : public ::testing::Test {
protected:
    // The shipped machine files have to be in place before the document is made. New() then gives
    // the shared image the state of a new document, which the helpers below change in place.
    void SetUp() override {
        box.InstallShipped();
        doc = std::make_unique<ConfigDoc>("Tavik52");
        ASSERT_TRUE(doc->New());
    }
    // Clears the whole field before copying, so nothing of an earlier text stays behind a shorter
    // one. A text as long as the field leaves no zero byte after it, and anything longer is cut at
    // width.
    static void Put(size_t offset, const std::string& bytes, size_t width) {
        uint8_t* at = GetConfigImage().At(offset);
        std::memset(at, 0, width);
        std::memcpy(at, bytes.data(), std::min(bytes.size(), width));
    }
    // The block is a 2-byte head and then 40-byte records with the address at byte 8, so k = 1
    // lands at offset 2 + 40 + 8 = 50. The count in the head is left alone; a case that wants the
    // recipient looked at must set it too.
    static void Recipient(int k, const std::string& address) {
        Put(ConfigImage::kMailRecipients + 2 + 40 * static_cast<size_t>(k) + 8, address, 32);
    }
    // i counts from 0, so TCP2 is Channel(1). Bytes not listed become 0; a record has room for 10.
    static void Channel(int i, std::initializer_list<uint8_t> bytes) {
        uint8_t* record = GetConfigImage().At(ConfigImage::kTcpChannels + 10 * static_cast<size_t>(i));
        std::memset(record, 0, 10);
        std::copy(bytes.begin(), bytes.end(), record);
    }
    // A group takes 34 bytes, of which the first 32 are rewritten. Group g belongs to channel g +
    // 1 for TCP2 to TCP4, so Channel(1) goes with GroupName(0).
    static void GroupName(int g, const std::string& name) {
        Put(ConfigImage::kAddressGroups + 34 * static_cast<size_t>(g), name, 32);
    }

    // Declared before doc, so the document is destroyed first and the sandbox outlives it.
    cfgtest::MachineSandbox box;
    std::unique_ptr<ConfigDoc> doc;
};

// Each field the pages refuse a control character in is found by its name, its text shown with
// the control characters written out; the same bytes where the device does not take them as the
// field's text are not.
TEST_F(TextsWithControls, FieldsTheDeviceTakesAsALine) {
    // What one hit should report. shown is UTF-8, and block is the parameter block the text is
    // sent in; for an address group the group number, counted from 0, is or-ed into it.
    struct Found {
        const char* field;
        const char* shown;
        uint32_t block;
    };
    // put changes the shared image through the static helpers, so the lambdas need no capture. An
    // empty found list means the bytes are there but must not be reported.
    const struct {
        const char* name;
        std::function<void()> put;
        std::vector<Found> found;
    } cases[] = {
        {"a new document", [] {}, {}},
        {"server with a line feed",
         [] { Put(ConfigImage::kMailAccount, "smtp.a\nb.com", 32); },
         {{"service IP or dns name", "smtp.a\\nb.com", kParamMailAccount}}},
        {"server of 32 bytes, no zero byte, DEL last",
         [] { Put(ConfigImage::kMailAccount, std::string(31, 's') + "\x7F", 32); },
         {{"service IP or dns name", "sssssssssssssssssssssssssssssss\\x7F", kParamMailAccount}}},
        {"sender with CR LF",
         [] { Put(ConfigImage::kMailAccount + 82, "a@b.c\r\nRCPT TO:<e@f.g>", 32); },
         {{"Form", "a@b.c\\r\\nRCPT TO:<e@f.g>", kParamMailAccount}}},
        {"user name and password are not looked at",
         [] {
             // The account block holds the server at 0, the user name at 34, the password at 66
             // and the sender at 82. Both texts here hold a control character, yet no hit is
             // expected.
             Put(ConfigImage::kMailAccount + 34, "u\nv", 32);
             Put(ConfigImage::kMailAccount + 66, "p\rq", 16);
         },
         {}},
        {"second of two recipients",
         [] {
             // Only as many recipients as this count are looked at. The name in the result counts
             // from 1, so Recipient(1) is reported as recipient 2.
             GetConfigImage().At(ConfigImage::kMailRecipients)[0] = 2;
             Recipient(0, "ok@b.cn");
             Recipient(1, "a@b.c\r\nRCPT TO:<e@f.g>");
         },
         {{"e-mail recipient 2", "a@b.c\\r\\nRCPT TO:<e@f.g>", kParamMailRecipients}}},
        {"a recipient past the count",
         [] {
             // With a count of 2 the records 0 and 1 are in use; index 2 is the first one past
             // them.
             GetConfigImage().At(ConfigImage::kMailRecipients)[0] = 2;
             Recipient(2, "a\n@b.cn");
         },
         {}},
        {"sixth recipient, all 32 bytes, tab last",
         [] {
             // 31 letters and the tab fill the field, so the last byte has to be looked at even
             // though no zero byte follows.
             GetConfigImage().At(ConfigImage::kMailRecipients)[0] = 6;
             Recipient(5, std::string(31, 'r') + "\t");
         },
         {{"e-mail recipient 6", "rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr\\t", kParamMailRecipients}}},
        {"TCP2 Modbus client by DNS",
         [] {
             Channel(1, {0x0A, 1, 0x10});
             GroupName(0, "dc\x1B.example.com");
         },
         {{"TCP2 IP or dns name", "dc\\x1B.example.com", kParamAddressGroup | 0}}},
        {"TCP2 router client by DNS",
         [] {
             Channel(1, {0x0C, 1, 0x10});
             GroupName(0, "a\nb.cn");
         },
         {{"TCP2 IP or dns name", "a\\nb.cn", kParamAddressGroup | 0}}},
        {"TCP2 Modbus client by address",
         [] {
             // Differs from the DNS case above only in the third byte, 0x00 for 0x10. That alone
             // takes the group's name out of the check.
             Channel(1, {0x0A, 1, 0x00});
             GroupName(0, "a\nb.cn");
         },
         {}},
        {"TCP3 UART client by DNS",
         [] {
             Channel(2, {0x10, 0x11, 0, 30});
             GroupName(1, "a.b\r\n");
         },
         {{"TCP3 IP or dns name", "a.b\\r\\n", kParamAddressGroup | 1}}},
        {"TCP3 upload to one centre by DNS, 31 bytes and the count byte",
         [] {
             // In this mode the name has 31 bytes and the 32nd is a count. 30 letters and \x01
             // make up the text; the Z in the count byte must not appear in what is shown.
             Channel(2, {0x84, 0, 0, 0});
             GroupName(1, std::string(30, 'd') + "\x01" + "Z");
         },
         {{"TCP3 IP or dns name", "dddddddddddddddddddddddddddddd\\x01", kParamAddressGroup | 1}}},
        {"TCP3 upload to one centre by address",
         [] {
             // Only the fourth byte differs from the DNS case above; with 1 there the group's
             // bytes are not taken as a name.
             Channel(2, {0x84, 0, 0, 1});
             GroupName(1, "a\nb.cn");
         },
         {}},
        {"TCP4 upload to listed centres",
         [] {
             Channel(3, {0x86, 0, 0, 0});
             GroupName(2, "a\nb.cn");
         },
         {}},
        {"group 3, of no channel",
         [] { GroupName(3, "a\nb.cn"); },
         {}},
        {"Chinese and every printable byte",
         [] {
             // 0x20 to 0x7E are 95 characters, more than one field holds, so they are split 32, 32
             // and 31 over the sender and two recipients. The GBK bytes lie above 0x7F and must
             // not be taken for control characters either.
             std::string printable;
             for (int c = 0x20; c < 0x7F; ++c) printable += static_cast<char>(c);
             Put(ConfigImage::kMailAccount, "\xD6\xD0\xCE\xC4.cn", 32);  // GBK
             Put(ConfigImage::kMailAccount + 82, printable.substr(0, 32), 32);
             GetConfigImage().At(ConfigImage::kMailRecipients)[0] = 3;
             Recipient(0, printable.substr(32, 32));
             Recipient(1, printable.substr(64));
             Channel(1, {0x0A, 1, 0x10});
             GroupName(0, "\xD6\xD0.cn");
         },
         {}},
        {"everything at once, in the pages' order",
         [] {
             // Written in the reverse of the expected order, so the result can only follow the
             // order of the pages. The server's GBK bytes D6 D0 come back as the UTF-8 character
             // E4 B8 AD.
             Channel(2, {0x10, 0x11, 0, 30});
             GroupName(1, "c\n.cn");
             Channel(1, {0x0A, 1, 0x10});
             GroupName(0, "b\n.cn");
             GetConfigImage().At(ConfigImage::kMailRecipients)[0] = 1;
             Recipient(0, "r\n@b.cn");
             Put(ConfigImage::kMailAccount + 82, "f\n@b.cn", 32);
             Put(ConfigImage::kMailAccount, "\xD6\xD0\n.cn", 32);
         },
         {{"service IP or dns name", "\xE4\xB8\xAD\\n.cn", kParamMailAccount},
          {"Form", "f\\n@b.cn", kParamMailAccount},
          {"e-mail recipient 1", "r\\n@b.cn", kParamMailRecipients},
          {"TCP2 IP or dns name", "b\\n.cn", kParamAddressGroup | 0},
          {"TCP3 IP or dns name", "c\\n.cn", kParamAddressGroup | 1}}},
    };
    const ConfigImage fresh = GetConfigImage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the new document's image; otherwise texts put by one case would
        // be found again in the next.
        GetConfigImage() = fresh;
        c.put();
        const std::vector<TextWithControls> found = FindTextsWithControls(GetConfigImage(), GetMachineInfo());
        // Ends the whole test on a mismatch, because the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(found.size(), c.found.size());
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].field, c.found[i].field);
            EXPECT_EQ(found[i].shown, wxString::FromUTF8(c.found[i].shown));
            EXPECT_EQ(found[i].block, c.found[i].block);
        }
    }
}

// Every byte below 0x20 and 0x7F is a control character of these fields, written out so that the
// log shows it on one line; the bytes around it are shown as they are.
TEST_F(TextsWithControls, EveryControlByteIsFoundAndWrittenOut) {
    // Byte 0 is left out, since it is the padding of these fields and not part of a text.
    for (unsigned b = 1; b < 0x100; ++b) {
        SCOPED_TRACE(b);
        const bool control = b < 0x20 || b == 0x7F;
        EXPECT_EQ(IsControlByte(static_cast<uint8_t>(b)), control);
        // From 0x80 on only IsControlByte is checked.
        if (b >= 0x80) continue;  // a GBK lead byte alone: not a text of its own
        Put(ConfigImage::kMailAccount, std::string("a") + static_cast<char>(b) + "b.cn", 32);
        const std::vector<TextWithControls> found = FindTextsWithControls(GetConfigImage(), GetMachineInfo());
        ASSERT_EQ(found.size(), control ? 1u : 0u);
        if (!control) continue;
        const wxString shown = found[0].shown;
        // CR, LF and tab have short forms; the others become \x and two upper-case hex digits, so
        // 0x1B reads \x1B.
        const wxString middle = b == '\r' ? "\\r" : b == '\n' ? "\\n" : b == '\t' ? "\\t" : wxString::Format("\\x%02X", b);
        EXPECT_EQ(shown, "a" + middle + "b.cn");
        for (wxUniChar ch : shown) EXPECT_GE(ch.GetValue(), 0x20u);
    }
}

// A machine without the e-mail page or TCP channels sends none of those blocks: nothing is looked
// at there.
TEST_F(TextsWithControls, AMachineWithoutThePagesHasNone) {
    // A copy, so that opening the second document below cannot change the bytes being examined.
    // Both machines are asked about the same image.
    ConfigImage image = GetConfigImage();
    // 7 bytes take the closing zero along, so whatever the field held before cannot extend the
    // text.
    std::memcpy(image.At(ConfigImage::kMailAccount), "a\nb.cn", 7);
    image.At(ConfigImage::kMailRecipients)[0] = 1;
    std::memcpy(image.At(ConfigImage::kMailRecipients + 10), "a\n@b.cn", 8);
    // Offset 10 is the record of TCP2 and offset 12 its third byte: a Modbus client by DNS, as in
    // the cases above, so group 0 counts as a name.
    image.At(ConfigImage::kTcpChannels + 10)[0] = 0x0A;
    image.At(ConfigImage::kTcpChannels + 12)[0] = 0x10;
    std::memcpy(image.At(ConfigImage::kAddressGroups), "a\nb.cn", 7);
    // The server, recipient 1 and TCP2. Finding them here first gives the empty result below its
    // meaning.
    ASSERT_EQ(FindTextsWithControls(image, GetMachineInfo()).size(), 3u);
    doc.reset();
    ConfigDoc lite("Tavik52Lite");
    ASSERT_TRUE(lite.New());
    // The machine information is shared state and now describes the Lite machine, so the same
    // image gives no hits.
    EXPECT_TRUE(FindTextsWithControls(image, GetMachineInfo()).empty());
}

// Write all's check names each text, one error line each, and refuses; an image without such a
// text passes with nothing said.
TEST_F(TextsWithControls, WriteAllsCheckNamesEachText) {
    // Made after SetUp, so the first check starts from an empty list of lines.
    cfgtest::CaptureLog log;
    // False means there is nothing to refuse and Write all may go on.
    EXPECT_FALSE(WriteAllRefusesTextsWithControls());
    EXPECT_TRUE(log.lines.empty());
    GetConfigImage().At(ConfigImage::kMailRecipients)[0] = 1;
    Recipient(0, "a@b.c\r\nRCPT TO:<e@f.g>");
    Channel(1, {0x0A, 1, 0x10});
    GroupName(0, "a\nb.cn");
    EXPECT_TRUE(WriteAllRefusesTextsWithControls());
    // One line for each text, in the order of the pages: recipients before TCP channels. The lines
    // are indexed next, so a wrong number ends the test.
    ASSERT_EQ(log.lines.size(), 2u);
    // The line holds the written-out form, a backslash and a letter, not the line break itself, so
    // one text stays on one log line.
    EXPECT_EQ(log.lines[0], "e-mail recipient 1: the text \"a@b.c\\r\\nRCPT TO:<e@f.g>\" holds line breaks or other "
                            "control characters, which this field does not take; Write all sent nothing. Correct it "
                            "on its page first.");
    EXPECT_TRUE(log.lines[1].StartsWith("TCP2 IP or dns name: the text \"a\\nb.cn\" holds ")) << log.lines[1];
}

}  // namespace
