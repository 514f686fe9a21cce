// Parsers of addresses, ports, host names and e-mail addresses, and the shared name tables.
#include "cfgtool/protocol_codes.h"
#include "cfgtool/value_parsers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(ParseIpAddress, AcceptsAndRefusesAsTheUserTypes) {
    const struct {
        const char* text;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"192.168.1.10", true, 0x0A01A8C0},
        {"  192 . 168 .1.  10  ", true, 0x0A01A8C0},
        {"0.0.0.0", true, 0},
        {"10.0.0.1", true, 0x0100000A},
        {"255.255.255.255", true, 0xFFFFFFFF},
        {"1.2.3", false, 0},
        {"1.2.3.4.5", false, 0},
        {"256.1.1.1", false, 0},
        {"1.2.3.4 5", false, 0},
        {"19 2.168.1.1", false, 0},
        {"1.2.3.a", false, 0},
        {"1..2.3", false, 0},
        {"-1.2.3.4", false, 0},
        {"99999999999.1.1.1", false, 0},
    };
    for (const auto& c : cases) {
        uint32_t v = 0xDEADBEEF;
        EXPECT_EQ(ParseIpAddress(c.text, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 0xDEADBEEF) << c.text;
    }
    // The way back starts at the lowest byte: 0xC0 is printed first, as 192.
    EXPECT_EQ(FormatIpAddress(0x0A01A8C0), "192.168.1.10");
}

// Both ends of the 16-bit range, 0 and 65535, are refused. The twelve-digit text fits no 32-bit
// number, so it must be refused rather than cut down to some port in range.
TEST(ParsePortNumber, AcceptsOneTo65534) {
    const struct {
        const char* text;
        bool ok;
        uint16_t value;
    } cases[] = {
        {"0", false, 0},    {"65535", false, 0}, {"1", true, 1},    {"65534", true, 65534},
        {" 502 ", true, 502}, {"+80", true, 80}, {"-1", false, 0},  {"80a", false, 0},
        {"", false, 0},     {"+", false, 0},     {"8 0", false, 0}, {"999999999999", false, 0},
    };
    for (const auto& c : cases) {
        // The parser writes the trimmed text back into its argument, so it is given a named string
        // here and not the literal.
        wxString text = c.text;
        uint16_t v = 7;
        EXPECT_EQ(ParsePortNumber(text, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 7) << c.text;
    }
    // The caller's own string changes: the two blanks and the tab are gone after the call.
    wxString padded = "  502\t";
    uint16_t v = 0;
    ParsePortNumber(padded, &v);
    EXPECT_EQ(padded, "502");
}

TEST(ParseHostName, NeedsTwoLabelsAndFitsTheField) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"host", false}, {"a..b", false}, {".a.b", false}, {"1.2.3.4", false}, {"a.b.", true},
        {"a.b.c", true}, {" smtp.x.com ", true}, {"a b.c", false}, {"", false}, {"a.", false},
    };
    for (const auto& c : cases) {
        // With the buffer full of 'x', even a lone NUL written for a refused name would show in
        // the first byte.
        char buf[32];
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(ParseHostName(c.text, buf, sizeof buf), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(buf[0], 'x') << c.text;
        }
    }
    char buf[8];
    EXPECT_TRUE(ParseHostName(" ab.cd ", buf, sizeof buf));
    EXPECT_STREQ(buf, "ab.cd");
    EXPECT_TRUE(ParseHostName("abc.def", buf, 8));   // 7 bytes and the NUL
    EXPECT_FALSE(ParseHostName("abcd.efg", buf, 8)); // one byte too many
    // The name takes 6 bytes in UTF-8 and 7 with the NUL, so it would fit: the refusal is for the
    // character, not the length.
    EXPECT_FALSE(ParseHostName(wxString::FromUTF8("\xe4\xb8\xad.cn"), buf, 8));
}

// A line break or any other control character inside a host name or a mail address would start
// another line of what the device sends (an SMTP command, a lookup): both parsers refuse it.
TEST(HostAndMailParsers, RefuseEveryControlCharacter) {
    std::vector<wxUniChar> controls;
    // The loop covers 1 to 0x1F; DEL (0x7F) lies apart from that range and is added by hand. Tab
    // and line feed count too: inside the text, trimming the ends can't remove them.
    for (unsigned c = 1; c < 0x20; ++c) controls.push_back(wxUniChar(c));
    controls.push_back(wxUniChar(0x7F));
    for (const wxUniChar control : controls) {
        const wxString c(control);
        SCOPED_TRACE(static_cast<int>(control.GetValue()));
        const struct {
            bool (*parse)(const wxString&, char*, size_t);
            wxString text;
        } cases[] = {
            {ParseHostName, "a" + c + "b.com"},
            {ParseHostName, "smtp.example" + c + ".com"},
            {ParseHostName, "a.b" + c + "c"},
            {ParseEmailAddress, "x@a" + c + "b.com"},
            {ParseEmailAddress, "x" + c + "y@a.com"},
            {ParseEmailAddress, "x@a.com" + c + "RCPT"},
        };
        for (const auto& k : cases) {
            // The longest text here has 17 characters, so lack of room can't be what refuses it.
            char buf[40] = "untouched";
            EXPECT_FALSE(k.parse(k.text, buf, sizeof buf)) << k.text;
            EXPECT_STREQ(buf, "untouched");
        }
    }
    // The same texts without the control character are taken.
    char buf[40];
    EXPECT_TRUE(ParseHostName("smtp.example.com", buf, sizeof buf));
    EXPECT_TRUE(ParseEmailAddress("x@a.com", buf, sizeof buf));
}

TEST(ParseEmailAddress, OneAtSignAndADomainOfTwoLabels) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"@b.c", false}, {"a@b", false}, {"a b@c.d", false}, {"a@b@c.d", false},
        {"a@b.c", true}, {" x.y@mail.example.com ", true}, {"a@.b.c", false}, {"", false},
    };
    for (const auto& c : cases) {
        char buf[40] = "untouched";
        EXPECT_EQ(ParseEmailAddress(c.text, buf, sizeof buf), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_STREQ(buf, "untouched");
        }
    }
    char buf[40];
    ASSERT_TRUE(ParseEmailAddress("a@b.c", buf, sizeof buf));
    EXPECT_STREQ(buf, "a@b.c");
    // The five characters need a sixth byte for the NUL, so this buffer is one too small.
    char small[5];
    EXPECT_FALSE(ParseEmailAddress("a@b.c", small, sizeof small));
}

TEST(ModbusFunctions, IndexesCodesAndNames) {
    const int codes[] = {1, 2, 3, 4, 5, 6, 15, 16, 22, 23};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(ModbusFunctionIndex(codes[i]), i);
        EXPECT_EQ(ModbusFunctionCode(i), codes[i]);
    }
    // An unlisted code gets 10, one past the last of the ten listed codes; the name table has a
    // row of its own for that index.
    EXPECT_EQ(ModbusFunctionIndex(7), 10);
    // Without a stored code to fall back on, an index past the list gives the last code, 23.
    EXPECT_EQ(ModbusFunctionCode(12), 23);
    EXPECT_EQ(ModbusFunctionCode(10), 23);
    EXPECT_STREQ(ModbusFunctionName(10), "<Unknow function>");
    EXPECT_STREQ(ModbusFunctionName(8), "22 MASK_WRITE_REG");
    EXPECT_EQ(ModbusFunctionName(11), nullptr);
    EXPECT_STREQ(DataTypeName(6), "float");
    EXPECT_EQ(DataTypeName(7), nullptr);
}

TEST(ModbusFunctions, UnknownStoredCodeSurvivesReStore) {
    const int stored = 43;
    int index = ModbusFunctionIndex(stored);
    // 43 is not listed, so its index is 10. The stored code passed along comes back instead of the
    // 23 that the call without it would give.
    EXPECT_EQ(ModbusFunctionCode(index, stored), stored);
    EXPECT_EQ(ModbusFunctionCode(ModbusFunctionIndex(16), 16), 16);
    EXPECT_EQ(ModbusFunctionCode(2, stored), 3);  // the user picked another function
}

TEST(ProtocolCodes, LookupsAreExactAndFirstMatch) {
    size_t n = 0;
    const ProtocolCodeEntry* rows = ProtocolCodeTable(&n);
    // The test stops here on another count, since the rows are then read by index up to 17.
    ASSERT_EQ(n, 18u);
    EXPECT_STREQ(rows[3].name, "mbm");
    EXPECT_EQ(rows[17].code, 0x64);
    EXPECT_EQ(ProtocolCodeFromName("mbsrTcp"), 0x08);
    // Case matters in the lookup, and 255 is the answer for a name not found.
    EXPECT_EQ(ProtocolCodeFromName("MBS"), 255);
    EXPECT_EQ(ProtocolCodeFromName(""), 255);
    EXPECT_EQ(ProtocolDescriptionFromName("mCLF2500"), "Uart CLF2500 Master");
    EXPECT_EQ(ProtocolDescriptionFromName("none"), "");
    EXPECT_EQ(ProtocolDescriptionFromCode(0x0C), "Modbus Tcp Slave Router Active connect DataCenter");
    EXPECT_EQ(ProtocolDescriptionFromCode(0x05), "");
    // With every code even, the odd 255 can't be mistaken for a listed protocol.
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(rows[i].code % 2, 0) << rows[i].name;
}

}  // namespace
