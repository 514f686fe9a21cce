// Serial channel record: every protocol's bytes, line settings, refusals and odd stored bytes.
#include "cfgtool/channels/uart_channel_settings.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Record = std::array<uint8_t, kUartChannelRecordSize>;

// The buffer starts as 0xEE, so a spare byte that Encode forgets to write shows up against the
// zeros the tables expect.
Record Encode(const UartChannelSettings& s) {
    Record r;
    r.fill(0xEE);
    EXPECT_EQ(s.Encode(r.data()), UartError::None);
    return r;
}

// Byte 0 is the protocol code with the lowest bit set for ASCII, byte 1 packs the line settings,
// and the other four depend on the protocol.
TEST(UartChannelSettings, EveryProtocolWritesItsBytesAndReadsThemBack) {
    struct Case {
        const char* name;
        void (*set)(UartChannelSettings&);
        Record bytes;
    };
    // The line byte holds the rate index in its low nibble, parity in bits 4 and 5, data bits in
    // bit 6 and stop bits in bit 7. The default 0x43 is rate 3 with data bits 1. The "line bits"
    // case gives 7 + 0x20 + 0x80 = 0xA7.
    const Case cases[] = {
        {"mbs rtu", [](UartChannelSettings& s) { s.protocol = kProtoMbs, s.unitId = 1; }, {0x02, 0x43, 1, 0, 0, 0}},
        {"mbsr ascii",
         [](UartChannelSettings& s) { s.protocol = kProtoMbsr, s.ascii = true, s.unitId = 254; },
         {0x05, 0x43, 254, 0, 0, 0}},
        {"mbm ascii",
         [](UartChannelSettings& s) {
             // ASCII turns code 0x80 into 0x81. Uart2Tcp has no such mode, so a set ascii flag
             // leaves its code at 0x0E.
             s.protocol = kProtoMbm, s.ascii = true, s.cmdDelay = 250, s.responseTimeout = 100;
         },
         {0x81, 0x43, 250, 100, 0, 0}},
        {"Uart2Tcp",
         [](UartChannelSettings& s) { s.protocol = kProtoUart2Tcp, s.hwMode = 2, s.sendDelay = 7, s.idleChars = 20; },
         {0x0E, 0x43, 2, 7, 20, 0}},
        {"mbsCLF2500",
         [](UartChannelSettings& s) { s.protocol = kProtoMbsClf2500, s.unitId = 9, s.clfPort = 2; },
         {0x14, 0x43, 9, 2, 0, 0}},
        {"mCLF2500",
         [](UartChannelSettings& s) {
             // Register base 40001 is 0x9C41 and is stored low byte first as 41 9C.
             s.protocol = kProtoMClf2500, s.cmdDelay = 3, s.responseTimeout = 4, s.holdRegBase = 40001;
         },
         {0x88, 0x43, 3, 4, 0x41, 0x9C}},
        {"GPRS", [](UartChannelSettings& s) { s.protocol = kProtoUartGprs, s.gprsLength = 0x1234; },
         {0x64, 0x43, 0x34, 0x12, 0, 0}},
        {"ascii ignored without a mode", [](UartChannelSettings& s) { s.protocol = kProtoUart2Tcp, s.ascii = true; },
         {0x0E, 0x43, 0, 1, 2, 0}},
        {"line bits",
         [](UartChannelSettings& s) { s.baud = 7, s.parity = 2, s.dataBits = 0, s.stopBits = 1; },
         {0x02, 0xA7, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        UartChannelSettings s;
        c.set(s);
        const Record r = Encode(s);
        EXPECT_EQ(r, c.bytes) << c.name;
        UartChannelSettings back;
        // The second argument is how many rates the machine offers; with 8, none of the rate
        // indexes in the table gets dropped.
        back.Decode(r.data(), 8);
        EXPECT_EQ(Encode(back), c.bytes) << c.name;
    }
}

TEST(UartChannelSettings, NewConfigurationBytesReadAsModbusSlave19200) {
    const Record r = {0x02, 0x43, 0x01, 0, 0, 0};
    UartChannelSettings s;
    // Set beforehand so the test sees Decode clear the flag for an even code instead of leaving it
    // as it was.
    s.ascii = true;
    s.Decode(r.data(), 8);
    EXPECT_EQ(s.protocol, kProtoMbs);
    EXPECT_FALSE(s.ascii);
    EXPECT_EQ(s.baud, 3);
    EXPECT_EQ(s.parity, 0);
    EXPECT_EQ(s.dataBits, 1);
    EXPECT_EQ(s.stopBits, 0);
    EXPECT_EQ(s.unitId, 1);
    EXPECT_EQ(std::string(BaudRateText(s.baud)), "bps19200");
}

// Decode turns an index that has no entry in its choice into -1, and Encode then refuses to store
// until the user picks one, so an odd stored value isn't silently replaced.
TEST(UartChannelSettings, StoredLineValuesWithoutAChoiceAreRefusedUntilChosen) {
    const struct {
        uint8_t line;
        int baudCount;
        bool baudMissing, parityMissing;
    } cases[] = {{0x33, 8, false, true}, {0x43, 2, true, false}, {0x41, 2, false, false}, {0x4F, 9, true, false}};
    for (const auto& c : cases) {
        const Record r = {0x02, c.line, 1, 0, 0, 0};
        UartChannelSettings s;
        s.Decode(r.data(), c.baudCount);
        EXPECT_EQ(s.baud < 0, c.baudMissing) << int(c.line);
        EXPECT_EQ(s.parity < 0, c.parityMissing) << int(c.line);
        Record out;
        out.fill(0x55);
        EXPECT_EQ(s.Encode(out.data()) == UartError::SerialChoice, c.baudMissing || c.parityMissing);
    }
}

// The refusals also fix the limits: unit ids run from 1 to 254, the command delay stops at 250,
// and register base 65535 is one too many.
TEST(UartChannelSettings, OutOfRangeParametersAreRefusedRecordUntouched) {
    const wxString range = "a value is outside its range; nothing was stored.";
    const struct {
        const char* name;
        void (*set)(UartChannelSettings&);
        UartError error;
        wxString said;  // what the page logs after the channel's name
    } cases[] = {
        {"uid 0", [](UartChannelSettings& s) { s.unitId = 0; }, UartError::Range, range},
        {"uid 255", [](UartChannelSettings& s) { s.protocol = kProtoMbsr, s.unitId = 255; }, UartError::Range, range},
        {"timeout 0", [](UartChannelSettings& s) { s.protocol = kProtoMbm, s.responseTimeout = 0; }, UartError::Range,
         range},
        {"delay 251", [](UartChannelSettings& s) { s.protocol = kProtoMClf2500, s.cmdDelay = 251; }, UartError::Range,
         range},
        {"base 65535", [](UartChannelSettings& s) { s.protocol = kProtoMClf2500, s.holdRegBase = 65535; },
         UartError::Range, range},
        {"idle 1", [](UartChannelSettings& s) { s.protocol = kProtoUart2Tcp, s.idleChars = 1; }, UartError::Range,
         range},
        {"no CLF port", [](UartChannelSettings& s) { s.protocol = kProtoMbsClf2500, s.clfPort = -1; },
         UartError::ClfPort, "nothing is chosen in \"Port Connected CLF2500  (usart)\"; nothing was stored."},
        {"no stop bits", [](UartChannelSettings& s) { s.stopBits = -1; }, UartError::SerialChoice,
         "nothing is chosen in \"StopBit\"; nothing was stored."},
        {"no rate nor parity", [](UartChannelSettings& s) { s.baud = -1, s.parity = -1; }, UartError::SerialChoice,
         "nothing is chosen in \"boudrate\"; nothing was stored."},
        {"no data bits", [](UartChannelSettings& s) { s.dataBits = -1; }, UartError::SerialChoice,
         "nothing is chosen in \"Bits\"; nothing was stored."},
    };
    for (const auto& c : cases) {
        UartChannelSettings s;
        c.set(s);
        Record r;
        r.fill(0x55);
        EXPECT_EQ(s.Encode(r.data()), c.error) << c.name;
        // The marker in the first byte shows that Encode checks before it writes, so a refused
        // record keeps its stored bytes.
        EXPECT_EQ(r[0], 0x55) << c.name;
        EXPECT_EQ(UartRefusalText(c.error, s), c.said) << c.name;
    }
    // This message takes the text itself because "12a" never became a number that the settings
    // could hold.
    EXPECT_EQ(HoldRegBaseRefusalText("12a"),
              "HoldRegBase \"12a\" is refused: give a number from 0 to 65534; nothing was stored.");
}

// The lowest bit is split off as the ASCII flag even for an unknown code, so 0x2B reads as 0x2A.
// The nines that follow are not taken over, and unit id 5 stays.
TEST(UartChannelSettings, OddStoredCodeKeepsTheOtherFields) {
    const Record r = {0x2B, 0x43, 9, 9, 9, 9};
    UartChannelSettings s;
    s.unitId = 5;
    s.Decode(r.data(), 8);
    EXPECT_EQ(s.protocol, 0x2A);
    EXPECT_EQ(s.unitId, 5);
}

// A count of zero or less falls back to two rates, and a count above eight is cut to the eight
// that have a text.
TEST(UartChannelSettings, BaudRatesOffered) {
    const struct {
        int count, offered;
    } cases[] = {{2, 2}, {0, 2}, {-3, 2}, {1, 1}, {6, 6}, {8, 8}, {12, 8}};
    for (const auto& c : cases) EXPECT_EQ(OfferedBaudRates(c.count), c.offered) << c.count;
    // Index 8 is past the end and gives a null pointer, so callers have to stay below the offered
    // count or test for null.
    EXPECT_EQ(BaudRateText(8), nullptr);
    EXPECT_EQ(std::string(BaudRateText(0)), "bps4800");
}

// The text is an in-out argument: accepted input is rewritten in plain form, so "065534" becomes
// "65534", and refused input is left for the user to correct.
TEST(ParseU16Text, AcceptsDecimalsUpTo65534AndRewritesTheText) {
    const struct {
        const char* text;
        bool ok;
        uint16_t value;
        const char* after;
    } cases[] = {{" 40001 ", true, 40001, "40001"}, {"0", true, 0, "0"}, {"65534", true, 65534, "65534"},
                 {"065534", true, 65534, "65534"},   {"65535", false, 0, "65535"}, {"-1", false, 0, "-1"},
                 {"12a", false, 0, "12a"},         {"", false, 0, ""},        {"1 2", false, 0, "1 2"}};
    for (const auto& c : cases) {
        wxString text = c.text;
        // 7 appears in no case, so a refusal that still wrote to the output, even a zero, would be
        // noticed.
        uint16_t v = 7;
        EXPECT_EQ(ParseU16Text(text, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 7) << c.text;
        EXPECT_EQ(text, c.after) << c.text;
    }
}

}  // namespace
