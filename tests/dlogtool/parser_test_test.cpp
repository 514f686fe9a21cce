/*
 * Exercises the formula tester without its window. ParseTestValue turns typed text into a number
 * limited to the range of a log data type, and CParserTestForm feeds six such values to a formula
 * as x, y, z, u, v and w. Output changes only through Run and Clear here, so each edit is followed
 * by a Run before the result is read.
 */
#include "dlogtool/parser_test.h"

#include "dlogtool/dlog_types.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseTestValue, ClampsAndReadsLikeTheCLibrary) {
    struct Case {
        const char* text;
        int type;
        double value;
    };
    // Text is read up to the first character that does not fit, then limited to the type's range:
    // "300" as kDlogUint8 gives 255, and a negative number gives 0 for unsigned types instead of
    // wrapping. The lower limit for kDlogInt16 is -32767. Unknown types such as 7 and -1 give 0.
    const Case cases[] = {
        {"300", kDlogUint8, 255},       {"-5", kDlogUint8, 0},          {"200", kDlogInt8, 127},
        {"-200", kDlogInt8, -128},      {"70000", kDlogUint16, 65535},  {"-40000", kDlogInt16, -32767},
        {"-32768", kDlogInt16, -32767}, {"40000", kDlogInt16, 32767},   {" -7", kDlogUint32, 0},
        {"4294967295", kDlogUint32, 4294967295.0},                      {"99999999999", kDlogUint32, 4294967295.0},
        {"99999999999", kDlogInt32, 2147483647},                        {"-99999999999", kDlogInt32, -2147483648.0},
        {"  42abc", kDlogInt32, 42},    {"abc", kDlogInt32, 0},         {"", kDlogUint16, 0},
        {"3.75e1x", kDlogFloat, 37.5},  {" -0.5", kDlogFloat, -0.5},    {"12.9", kDlogUint8, 12},
        {"5", 7, 0},                    {"5", -1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseTestValue(c.text, c.type), c.value) << c.text << " type " << c.type;
}

TEST(ParserTestForm, PresetsAndTheExampleFunction) {
    CParserTestForm form;
    EXPECT_EQ(form.Function(), "if(x>1, x*x*(x-1), 1)");
    for (int i = 0; i < CParserTestForm::kVariableCount; ++i) {
        EXPECT_EQ(form.ValueText(i), "0");
        EXPECT_EQ(form.Type(i), kDlogFloat);
    }
    form.Run();
    EXPECT_EQ(form.Output(), "1");
    // With x = 0 the condition x>1 fails and the result was 1; with x = 3 it is 3*3*(3-1) = 18.
    form.SetValueText(0, "3");
    form.Run();
    EXPECT_EQ(form.Output(), "18");
    // A second run replaces the output rather than adding to it.
    form.Run();
    EXPECT_EQ(form.Output(), "18");
    form.Clear();
    EXPECT_EQ(form.Output(), "");
}

TEST(ParserTestForm, AllSixVariablesTheirTypesAndErrors) {
    CParserTestForm form;
    const char* texts[] = {"300", "-3", "2", "1.5", "4", "0.25"};
    for (int i = 0; i < 6; ++i) form.SetValueText(i, texts[i]);
    // Indexes 3 and 5 keep the preset float type, which lets 1.5 and 0.25 through with their
    // fractions.
    form.SetType(0, kDlogUint8);
    form.SetType(1, kDlogInt8);
    form.SetType(2, kDlogUint16);
    form.SetType(4, kDlogInt32);
    form.SetFunction("x + y*10 + z*100 + u + v*1000 + w");
    form.Run();
    EXPECT_EQ(form.Output(), "4426.75");  // 255 − 30 + 200 + 1.5 + 4000 + 0.25

    form.SetFunction("");
    form.Run();
    EXPECT_EQ(form.Output(), "Function is Empty!");
    form.SetFunction("x*");
    form.Run();
    // The wording of a syntax error is left open: some text must appear, but neither the
    // empty-function message nor the previous result.
    EXPECT_FALSE(form.Output().empty());
    EXPECT_EQ(form.Output().Find("Function is Empty"), wxNOT_FOUND);
    EXPECT_EQ(form.Output().Find("4426"), wxNOT_FOUND);
    // Degrees are off: sin works in radians.
    form.SetFunction("sin(x)");
    form.SetValueText(0, "0");
    form.Run();
    EXPECT_EQ(form.Output(), "0");
}

}  // namespace
