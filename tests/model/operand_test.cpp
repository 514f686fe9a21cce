// Operand parsing: one table of texts, CPU types and parameter types with the result code,
// canonical text, value and kind; parameter type lists, default texts and real formatting.
#include "model/operand.h"

#include "base/text.h"
#include "model/cpu_types.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Returns the bit pattern of a float, so real constants fit the same int32_t column as the others.
// Copying with memcpy avoids reading the float through a pointer of another type, which the
// language does not allow. FloatBits(1.5f) is 0x3FC00000, the value the row written as 16#3FC00000
// expects too.
int32_t FloatBits(float f) {
    int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// One call of ParseOperand and what it must give back. RunCases compares code, canonical and kind
// for every row but value only when code is 0, so the 0 in the value column of a failing row means
// nothing.
struct ParseCase {
    const char* text;  // UTF-8
    int cpu;
    int type;
    int code;
    const char* canonical;  // expected text after the call (unchanged on failure)
    int32_t value;          // checked on success
    int kind;               // checked on success and after a failed constant
};

const int kUnset = -7;  // the kind passed in, to see it unchanged

// Bit addresses are expected as byte * 8 + bit: I15.7 is 15 * 8 + 7 = 127, and V536870911.7 would
// be 4294967295, past int32_t. Wider operands must fit whole, so with VB5119 the last byte, VW5118
// and VD5116 are the last word and double word. Unsigned constants may use the full width, hence
// 255 passes for 8 bits, while a written plus sign makes them signed: +127 passes and +128 does
// not. Hexadecimal text is padded to the width, so 16#f becomes 16#0F.
const ParseCase kCases[] = {
    // Addresses: trimming, case, kinds by their first characters, bounds.
    {"  m0.0 ", 0, 0, 0, "M0.0", 0, OPK_M},
    {"I15.7", 0, 0, 0, "I15.7", 127, OPK_I},
    {"I16.0", 0, 0, 8, "I16.0", 0, kUnset},
    {"I0.8", 0, 0, 8, "I0.8", 0, kUnset},
    {"I0", 0, 0, 8, "I0", 0, kUnset},
    {"I", 0, 0, 8, "I", 0, kUnset},
    {"I+1.2", 0, 0, 0, "I1.2", 10, OPK_I},
    {"I-1.2", 0, 0, 8, "I-1.2", 0, kUnset},
    {"I.2", 0, 0, 8, "I.2", 0, kUnset},
    {"V99999999999.0", 0, 0, 8, "V99999999999.0", 0, kUnset},
    {"V536870911.7", 0, 0, 8, "V536870911.7", 0, kUnset},
    {"SM0.0", 0, 0, 0, "SM0.0", 0, OPK_SM},
    {"VB010", 0, 3, 0, "VB10", 10, OPK_VB},
    {"VB 10", 0, 3, 5, "VB 10", 0, kUnset},
    {"", 0, 3, 2, "", 0, kUnset},
    {"   ", 0, 3, 2, "   ", 0, kUnset},
    {"VB中", 0, 3, 1, "VB中", 0, kUnset},
    {"V10", 0, 3, 9, "V10", 0, kUnset},
    {"XYZ", 0, 3, 9, "XYZ", 0, kUnset},
    {"SMB5", 0, 3, 0, "SMB5", 5, OPK_SMB},
    {"LD8", 0, 9, 0, "LD8", 8, OPK_LD},
    {"LD60", 0, 9, 0, "LD60", 60, OPK_LD},
    {"LD61", 0, 9, 8, "LD61", 0, kUnset},
    {"VB5119", 0, 3, 0, "VB5119", 5119, OPK_VB},
    {"VB5120", 0, 3, 8, "VB5120", 0, kUnset},
    {"VB8119", 10, 3, 0, "VB8119", 8119, OPK_VB},
    {"VW5118", 0, 5, 0, "VW5118", 5118, OPK_VW},
    {"VW5119", 0, 5, 8, "VW5119", 0, kUnset},
    {"VD5116", 0, 9, 0, "VD5116", 5116, OPK_VD},
    {"VB99999999999", 0, 3, 8, "VB99999999999", 0, kUnset},
    {"T37", 0, 21, 0, "T37", 37, OPK_T},
    {"T37", 0, 5, 0, "T37", 37, OPK_TW},
    {"T128", 0, 21, 8, "T128", 0, kUnset},
    {"C5", 0, 29, 0, "C5", 5, OPK_C},
    {"C5", 0, 7, 0, "C5", 5, OPK_CW},
    {"AIW3", 0, 5, 0, "AIW3", 3, OPK_AIW},
    {"AIW3", 0, 6, 9, "AIW3", 0, kUnset},
    {"AC3", 0, 3, 0, "AC3", 3, OPK_AC},
    {"AC4", 0, 3, 8, "AC4", 0, kUnset},
    {"*VD100", 0, 3, 0, "*VD100", 100, OPK_IND_VD},
    {"&VB100", 0, 11, 0, "&VB100", 100, OPK_ADDR_VB},
    {"&VB100", 0, 9, 9, "&VB100", 0, kUnset},
    {"&SMB0", 0, 29, 9, "&SMB0", 0, kUnset},
    {"HC5", 0, 9, 0, "HC5", 5, OPK_HC},
    {"S0.1", 0, 16, 0, "S0.1", 1, OPK_S},
    {"M0.0", 0, 16, 9, "M0.0", 0, kUnset},
    {"M0.0", 0, 30, 10, "M0.0", 0, kUnset},
    // Integer constants by width and notation.
    {"255", 0, 3, 0, "255", 255, OPK_CONST8},
    {"256", 0, 3, 6, "256", 0, OPK_CONST8},
    {"-128", 0, 3, 0, "-128", -128, OPK_CONST8},
    {"-129", 0, 3, 6, "-129", 0, OPK_CONST8},
    {"+127", 0, 3, 0, "+127", 127, OPK_CONST8},
    {"+128", 0, 3, 6, "+128", 0, OPK_CONST8},
    {"007", 0, 3, 0, "7", 7, OPK_CONST8},
    {"16#f", 0, 3, 0, "16#0F", 15, OPK_CONST8},
    {"16#1FF", 0, 3, 6, "16#1FF", 0, OPK_CONST8},
    {"16#", 0, 3, 4, "16#", 0, OPK_CONST8},
    {"16#G", 0, 3, 4, "16#G", 0, OPK_CONST8},
    {"2#101", 0, 3, 0, "2#101", 5, OPK_CONST8},
    {"2#102", 0, 3, 4, "2#102", 0, OPK_CONST8},
    {"8#7", 0, 3, 4, "8#7", 0, OPK_CONST8},
    {"1#6#1", 0, 3, 4, "1#6#1", 0, OPK_CONST8},
    {"0X10", 0, 3, 4, "0X10", 0, OPK_CONST8},
    {"1.5", 0, 3, 4, "1.5", 0, OPK_CONST8},
    {"'A'", 0, 3, 4, "'A'", 0, OPK_CONST8},
    {"1-2", 0, 3, 4, "1-2", 0, OPK_CONST8},
    {"-", 0, 3, 4, "-", 0, OPK_CONST8},
    {"1", 0, 0, 4, "1", 0, OPK_CONST8},
    {"1", 0, 4, 4, "1", 0, OPK_CONST8},
    {"65535", 0, 7, 0, "65535", 65535, OPK_CONST16},
    {"65536", 0, 7, 6, "65536", 0, OPK_CONST16},
    {"-32768", 0, 5, 0, "-32768", -32768, OPK_CONST16},
    {"16#ab", 0, 5, 0, "16#00AB", 0xAB, OPK_CONST16},
    {"4294967295", 0, 9, 0, "4294967295", -1, OPK_CONST32},
    {"4294967296", 0, 9, 4, "4294967296", 0, OPK_CONST32},
    {"-2147483648", 0, 9, 0, "-2147483648", INT32_MIN, OPK_CONST32},
    {"-2147483649", 0, 9, 6, "-2147483649", 0, OPK_CONST32},
    {"+2147483647", 0, 11, 0, "+2147483647", INT32_MAX, OPK_CONST32},
    {"16#1", 0, 11, 0, "16#00000001", 1, OPK_CONST32},
    {"0", 0, 17, 0, "0", 0, OPK_CONST8},
    // Real constants.
    {"1.5", 0, 13, 0, "1.5", FloatBits(1.5f), OPK_CONSTREAL},
    {"5", 0, 13, 0, "5.0", FloatBits(5.0f), OPK_CONSTREAL},
    {".5", 0, 13, 0, "0.5", FloatBits(0.5f), OPK_CONSTREAL},
    {"-.5", 0, 13, 0, "-0.5", FloatBits(-0.5f), OPK_CONSTREAL},
    {"1.5E+3", 0, 13, 0, "1500.0", FloatBits(1500.0f), OPK_CONSTREAL},
    {"-1.5e-3", 0, 13, 0, "-0.0015", FloatBits(-0.0015f), OPK_CONSTREAL},
    {"1E20", 0, 13, 0, "1.0e+20", FloatBits(1e20f), OPK_CONSTREAL},
    {"+2", 0, 13, 0, "2.0", FloatBits(2.0f), OPK_CONSTREAL},
    {"1.", 0, 13, 4, "1.", 0, OPK_CONSTREAL},
    {"1.2.3", 0, 13, 4, "1.2.3", 0, OPK_CONSTREAL},
    {"1.E5", 0, 13, 4, "1.E5", 0, OPK_CONSTREAL},
    {"5.1.", 0, 13, 4, "5.1.", 0, OPK_CONSTREAL},
    {"0X1P3", 0, 13, 4, "0X1P3", 0, OPK_CONSTREAL},
    {"-INF", 0, 13, 4, "-INF", 0, OPK_CONSTREAL},
    {"1E+99", 0, 13, 6, "1E+99", 0, OPK_CONSTREAL},
    {"16#3FC00000", 0, 13, 0, "16#3FC00000", 0x3FC00000, OPK_CONSTREAL},
    {"16#3fc", 0, 13, 0, "16#000003FC", 0x3FC, OPK_CONSTREAL},
    {"2#1", 0, 13, 4, "2#1", 0, OPK_CONSTREAL},
    {"1.5", 0, 14, 4, "1.5", 0, OPK_CONSTREAL},
};

// Shared by the test in the current locale and the one under a comma-decimal locale, so both are
// held to the same expectations.
void RunCases() {
    for (const ParseCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' cpu " << c.cpu << " type " << c.type);
        // A fresh copy for each row, because ParseOperand rewrites the text it is given: VB010
        // comes back as VB10.
        wxString text = U8(c.text);
        // No row expects -99, so a call that reports success without storing a value fails the
        // comparison below.
        int32_t value = -99;
        int kind = kUnset;
        EXPECT_EQ(ParseOperand(text, c.cpu, c.type, &value, &kind), c.code);
        EXPECT_EQ(text, U8(c.canonical));
        if (c.code == 0) {
            EXPECT_EQ(value, c.value);
        }
        // The kind is set on success and after a failed constant, unchanged otherwise.
        EXPECT_EQ(kind, c.kind);
    }
}

TEST(Operand, ParsesTheTableOfTexts) { RunCases(); }

// Numbers are read in the C locale whatever the user's locale.
TEST(Operand, ParsesTheTableUnderACommaDecimalLocale) {
    // Copied into a string because a later setlocale call may overwrite the buffer its result
    // points to.
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    const rstest::ScopedEnv locpath("LOCPATH");
    rstest::TempDir dir;
    bool set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    if (!set) {
        // Build the locale from the system's locale sources when it is not installed.
        const std::string cmd = "localedef -i de_DE -f UTF-8 '" + dir.path() +
                                "/de_DE.UTF-8' >/dev/null 2>&1";
        // The output directory is named de_DE.UTF-8 because setlocale looks for a directory of the
        // locale's name under LOCPATH.
        if (std::system(cmd.c_str()) == 0) {
            setenv("LOCPATH", dir.path().c_str(), 1);
            set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        }
    }
    if (!set) {
        // Without such a locale the table would only repeat the test above, so the test is skipped
        // instead of passing for nothing.
        GTEST_SKIP() << "no comma-decimal locale available";
    }
    char buf[16];
    // printf follows LC_NUMERIC, so a comma here proves the setting took effect; otherwise
    // RunCases could pass without testing anything new.
    std::snprintf(buf, sizeof buf, "%g", 1.5);
    EXPECT_STREQ(buf, "1,5");  // the locale is really in force
    RunCases();
    EXPECT_EQ(FormatRealText(1.5), "1.5");
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // checks above are EXPECT macros, which do not return early, so this line is reached after a
    // failed comparison.
    std::setlocale(LC_NUMERIC, old.c_str());
}

TEST(Operand, AnyOperandTypeAcceptsEveryAddressForm) {
    struct Case {
        const char* text;
        bool valid;
    };
    // The plain constant 5 is refused, since only addresses count here; &SMB0 and the unknown ZZ
    // are refused as well.
    const Case cases[] = {{"L0.0", true}, {"LW2", true},   {"*AC0", true}, {"&C5", true},
                          {"&T5", true},  {"5", false},    {"AQW2", true}, {"HC0", true},
                          {"&SMB0", false}, {"ZZ", false}};
    for (const Case& c : cases) {
        wxString text = c.text;
        int32_t value = 0;
        int kind = OPK_NONE;
        EXPECT_EQ(IsOperandTextValid(text, 0, &value, &kind), c.valid) << c.text;
    }
}

TEST(Operand, DefaultTexts) {
    struct Case {
        int type, index;
        bool ok;
        const char* text;
        int kind;
    };
    // The index picks one of the type's operand kinds: type 3 gives VB0 at 0 and a constant at 11,
    // and 12 is past its list. A call that fails still writes a text of question marks and leaves
    // kind at the -1 passed in.
    const Case cases[] = {
        {17, 0, true, "0", OPK_CONST8},    {0, 0, true, "M0.0", OPK_M},
        {16, 0, true, "S0.0", OPK_S},      {21, 0, true, "T0", OPK_T},
        {20, 0, true, "C0", OPK_C},        {3, 0, true, "VB0", OPK_VB},
        {5, 0, true, "VW0", OPK_VW},       {13, 0, true, "VD0", OPK_VD},
        {28, 0, true, "I0.0", OPK_I},      {29, 0, true, "I0.0", OPK_I},
        {25, 0, true, "Q0.0", OPK_Q},      {26, 0, true, "0", OPK_CONST16},
        {0, 7, true, "T0.0", OPK_T},       {3, 11, true, "0", OPK_CONST8},
        {13, 11, true, "CONSTREAL0", OPK_CONSTREAL},
        {0, 9, false, "?.??", -1},         {3, 12, false, "?????", -1},
        {30, 0, false, "?????", -1},       {-1, 0, false, "?????", -1},
        {3, -1, false, "?????", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.index);
        wxString text;
        int kind = -1;
        EXPECT_EQ(GetDefaultOperandText(&text, c.type, c.index, &kind), c.ok);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST(Operand, EveryDefaultTextParsesForItsType) {
    for (int type = 0; type < kParamTypeCount; ++type) {
        wxString text;
        int kind = OPK_NONE;
        // Index 0 must exist for every type; without a text the parse below would say nothing, so
        // the test stops here.
        ASSERT_TRUE(GetDefaultOperandText(&text, type, 0, &kind));
        int32_t value = -1;
        int parsed = OPK_NONE;
        EXPECT_EQ(ParseOperand(text, 0, type, &value, &parsed), 0) << type << " " << text;
        // The kind announced with the default must be the one the parser finds.
        EXPECT_EQ(parsed, kind) << type;
    }
}

TEST(Operand, DataTypesAndKindLists) {
    const int dataTypes[kParamTypeCount] = {0, 0, 0, 1, 1, 4, 4, 3, 3, 6, 6, 5, 5, 7, 7,
                                            1, 0, 1, 4, 1, 1, 1, 1, 1, 1, 0, 3, 5, 0, 0};
    for (int t = 0; t < kParamTypeCount; ++t) EXPECT_EQ(GetParamDataType(t), dataTypes[t]) << t;
    // Type 30 and the negative -3 below lie outside the table and must get neutral answers: data
    // type 0, a kind list that starts with OPK_NONE, and no kind accepted.
    EXPECT_EQ(GetParamDataType(30), 0);
    EXPECT_EQ(GetParamTypeKinds(30)[0], OPK_NONE);
    // Types 11 and 12 share data type 5 but not their kinds: of the two, only 11 takes the address
    // of a C operand.
    EXPECT_TRUE(IsKindAcceptedByParamType(11, OPK_ADDR_C));
    EXPECT_FALSE(IsKindAcceptedByParamType(12, OPK_ADDR_C));
    EXPECT_TRUE(IsKindAcceptedByParamType(28, OPK_AQW));
    EXPECT_FALSE(IsKindAcceptedByParamType(28, OPK_L));
    EXPECT_FALSE(IsKindAcceptedByParamType(-3, OPK_I));
}

TEST(Operand, FormatsRealText) {
    // A whole number keeps a decimal zero, with or without an exponent: 5.0, 1.0e+20.
    EXPECT_EQ(FormatRealText(5.0), "5.0");
    EXPECT_EQ(FormatRealText(1500.0), "1500.0");
    EXPECT_EQ(FormatRealText(0.25), "0.25");
    EXPECT_EQ(FormatRealText(1e20), "1.0e+20");
    EXPECT_EQ(FormatRealText(-3.5e-7), "-3.5e-07");
}

}  // namespace
