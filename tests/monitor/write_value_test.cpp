/*
 * Checks how typed text becomes a 32-bit value for a chosen data type and number base, and how the
 * input range hint blinks after a refused entry. One table of inputs drives the parsing checks and
 * runs twice, under the default locale and under one with a decimal comma, so both runs must give
 * identical results. The remaining tests cover the choice of base, the types offered per operand
 * size, and the blink's countdown, which they step by hand without a timer.
 */
#include "monitor/write_value.h"

#include <gtest/gtest.h>

#include <cstring>

#include "comma_locale.h"

namespace {

// Copies the bytes with memcpy because reading a float through a uint32_t pointer would break the
// aliasing rules.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

struct Row {
    const char* text;
    int type;
    int base;
    bool ok;
    // Holds the full 32 bits, so narrow signed results are sign-extended: "-80" in base 16 as
    // IDT_8CHAR gives 0xFFFFFF80. Ignored when ok is false.
    uint32_t value;
};

// IDT_16INT also takes unsigned words and wraps them: 40000 - 65536 = -25536. IDT_8CHAR does not,
// so hex "80" is refused. Float rows give the same result whatever the base.
const Row kRows[] = {
    {"0", IDT_BOOL, 10, true, 0},
    {"1", IDT_BOOL, 10, true, 1},
    {"2", IDT_BOOL, 10, false, 0},
    {"-1", IDT_BOOL, 10, false, 0},
    {"17", IDT_8UCHAR, 10, true, 17},
    {"  17", IDT_8UCHAR, 10, true, 17},
    {"17 ", IDT_8UCHAR, 10, false, 0},
    {"", IDT_8UCHAR, 10, false, 0},
    {"256", IDT_8UCHAR, 10, false, 0},
    {"0xFF", IDT_8UCHAR, 16, true, 0xFF},
    {"ff", IDT_8UCHAR, 16, true, 0xFF},
    {"0x", IDT_8UCHAR, 16, false, 0},
    {"1A", IDT_8UCHAR, 10, false, 0},
    {"377", IDT_8UCHAR, 8, true, 255},
    {"8", IDT_8UCHAR, 8, false, 0},
    {"1010", IDT_8UCHAR, 2, true, 10},
    {"102", IDT_8UCHAR, 2, false, 0},
    {"80", IDT_8CHAR, 16, false, 0},
    {"-80", IDT_8CHAR, 16, true, 0xFFFFFF80},
    {"127", IDT_8CHAR, 10, true, 127},
    {"65535", IDT_16UINT, 10, true, 65535},
    {"65536", IDT_16UINT, 10, false, 0},
    {"FFFF", IDT_16INT, 16, true, 0xFFFFFFFF},
    {"8000", IDT_16INT, 16, true, 0xFFFF8000},
    {"40000", IDT_16INT, 10, true, static_cast<uint32_t>(-25536)},
    {"70000", IDT_16INT, 10, false, 0},
    {"98304", IDT_16INT, 10, false, 0},  // bit 15 set, but not a word
    {"-32768", IDT_16INT, 10, true, 0xFFFF8000},
    {"-32769", IDT_16INT, 10, false, 0},
    {"-1", IDT_32DUINT, 10, true, 4294967295u},
    {"4294967295", IDT_32DUINT, 10, true, 4294967295u},
    {"4294967296", IDT_32DUINT, 10, false, 0},
    {"FFFFFFFF", IDT_32DINT, 16, true, 0xFFFFFFFF},
    {"2147483648", IDT_32DINT, 10, false, 0},
    {"-2147483648", IDT_32DINT, 10, true, 0x80000000},
    {"+12", IDT_32DINT, 10, true, 12},
    {"1.5", IDT_32FLOAT, 10, true, 0x3FC00000},
    {"1.5", IDT_32FLOAT, 16, true, 0x3FC00000},
    {"-2.5e3", IDT_32FLOAT, 2, true, 0xC51C4000},
    {".5", IDT_32FLOAT, 10, true, 0x3F000000},
    {"1,5", IDT_32FLOAT, 10, false, 0},
    {"1e400", IDT_32FLOAT, 10, false, 0},
    {"1e39", IDT_32FLOAT, 10, true, 0x7F800000},  // beyond single: infinity
    {"inf", IDT_32FLOAT, 10, false, 0},
    {"1e", IDT_32FLOAT, 10, false, 0},
    {"1.5 ", IDT_32FLOAT, 10, false, 0},
    {"1", 8, 10, false, 0},
    {"1", -1, 10, false, 0},
    {"１", IDT_8UCHAR, 10, false, 0},  // a full-width digit is not a digit
};

void RunRows() {
    for (const Row& r : kRows) {
        // Names the row in a failure message, since all rows fail at the same source lines.
        SCOPED_TRACE(testing::Message() << '"' << r.text << "\" type " << r.type << " base " << r.base);
        // A marker that no accepted row produces: a refused parse must leave it untouched, and an
        // accepted one must overwrite it.
        uint32_t value = 0xDEADBEEF;
        EXPECT_EQ(ParseValue(wxString::FromUTF8(r.text), r.type, r.base, &value), r.ok);
        EXPECT_EQ(value, r.ok ? r.value : 0xDEADBEEF);
    }
}

}  // namespace

TEST(WriteValue, ParsesTheTable) {
    // Confirms the hand-written bit pattern of the "-2.5e3" row before the table relies on it.
    ASSERT_EQ(Bits(-2500.0f), 0xC51C4000u);
    RunRows();
}

TEST(WriteValue, ParsesTheTableUnderACommaDecimalLocale) {
    // Must be constructed before RunRows and stay in scope while it runs.
    CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no comma-decimal locale available";
    RunRows();
}

TEST(WriteValue, BaseFollowsTheRadioButtons) {
    EXPECT_EQ(InputBase(false, false, false, false), 10);
    // With several flags set the first wins, giving 16; without it, the second gives 2.
    EXPECT_EQ(InputBase(true, true, true, true), 16);
    EXPECT_EQ(InputBase(false, true, true, true), 2);
    EXPECT_EQ(InputBase(false, false, false, true), 8);
    uint32_t v = 0;
    ASSERT_TRUE(ParseValue("17", IDT_8UCHAR, InputBase(false, false, false, false), &v));
    EXPECT_EQ(v, 17u);
}

TEST(WriteValue, OffersOnlyTypesThatFitTheOperand) {
    EXPECT_EQ(GetOfferedInputDataTypes(1), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(GetOfferedInputDataTypes(2), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(GetOfferedInputDataTypes(4), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(GetOfferedInputDataTypes(0).empty());
    EXPECT_EQ(GetInputDataTypeName(IDT_16INT), "16INT");
    // The hex range runs from the lowest value's bit pattern to the highest's: -32768 is 8000 and
    // 32767 is 7FFF.
    EXPECT_EQ(GetInputRangeText(IDT_16INT), "DEC:-32768~32767\nHEX:8000~7FFF");
    EXPECT_EQ(GetInputRangeText(8), "");
}

TEST(WriteValue, BlinkAlternatesForNineTicksThenRestores) {
    WriteValueBlink blink;
    EXPECT_EQ(blink.Text(IDT_16INT), GetInputRangeText(IDT_16INT));
    blink.Start();
    EXPECT_TRUE(blink.IsRed());
    EXPECT_FALSE(blink.ShowsError());
    // counter 8 .. 1: range, error, range, error, ...
    const bool error[] = {false, true, false, true, false, true, false, true};
    int errors = 0;
    for (bool e : error) {
        ASSERT_TRUE(blink.Tick());
        EXPECT_TRUE(blink.IsRed());
        EXPECT_EQ(blink.ShowsError(), e);
        EXPECT_EQ(blink.Text(IDT_8UCHAR), e ? WriteValueBlink::ErrorText() : GetInputRangeText(IDT_8UCHAR));
        errors += e;
    }
    EXPECT_EQ(errors, 4);
    // The ninth tick ends the blink and returns false, so only eight ticks return true.
    EXPECT_FALSE(blink.Tick());
    EXPECT_FALSE(blink.IsRed());
    EXPECT_FALSE(blink.IsRunning());
    EXPECT_EQ(blink.Counter(), WriteValueBlink::kTicks);
    EXPECT_EQ(blink.Text(IDT_8UCHAR), GetInputRangeText(IDT_8UCHAR));
    EXPECT_FALSE(blink.Tick());  // a stray tick after the end changes nothing
    EXPECT_EQ(blink.Counter(), WriteValueBlink::kTicks);
}

TEST(WriteValue, RefusedOkDuringABlinkContinuesTheCount) {
    WriteValueBlink blink;
    blink.Start();
    for (int i = 0; i < 4; ++i) blink.Tick();
    blink.Start();
    // A second Start keeps the running count: 9 - 4 = 5. Four more ticks return true and the fifth
    // ends it.
    EXPECT_EQ(blink.Counter(), 5);
    int ticks = 0;
    while (blink.Tick()) ++ticks;
    EXPECT_EQ(ticks, 4);
}
