#include "dlogtool/column_scripts.h"

#include "dlogtool/dlog_types.h"
#include "support/test_support.h"

#include <fparser.hh>
#include <gtest/gtest.h>
#include <wx/translation.h>

namespace {

// The tool's Chinese catalog, as the build compiled it next to the test programs, in force for
// the object's life.
bool HasChinese(const wxString& text) {
    for (wxUniChar c : text)
        if (c.GetValue() >= 0x2E80) return true;
    return false;
}

TEST(ColumnScripts, ColumnValueUsesTheScriptOrTheRawValue) {
    CDlogColumnScripts s;
    s.Compile({"x/10", "x*", "", "x*2", "x", "x+y+z+u+v+w", "sin(x)", "if(x>1, x*x*(x-1), 1)"});
    struct Case {
        size_t column;
        int type;
        uint32_t cell;
        double value;
    };
    const Case cases[] = {
        {0, kDlogUint16, 253, 25.3},
        {1, kDlogUint16, 253, 253},  // does not compile: raw
        {2, kDlogUint16, 253, 253},
        {3, kDlogInt16, 0xFFFFFFFF, -2},
        {4, kDlogUint32, 0xFFFFFFFF, 4294967295.0},
        {4, kDlogInt32, 0xFFFFFFFF, -1},
        {5, kDlogUint8, 7, 7},  // the other variables are 0
        {6, kDlogFloat, 0, 0},
        {7, kDlogFloat, 0x40400000, 18},  // 3.0f
        {8, kDlogInt8, 0xFFFFFF80, -128},  // no entry: raw
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(s.ColumnValue(c.column, c.type, c.cell), c.value) << "column " << c.column;
    EXPECT_EQ(s.Count(), 8u);
    EXPECT_FALSE(s.HasScript(1));
    EXPECT_FALSE(s.HasScript(2));
    EXPECT_TRUE(s.HasScript(7));
}

// Scripts that give each parse error a user can make.
struct ErrorCase {
    const char* script;
    FunctionParser::ParseErrorType code;
};
const ErrorCase kErrorCases[] = {
    {"x*", FunctionParser::SYNTAX_ERROR},
    {")", FunctionParser::MISM_PARENTH},
    {"sin(x", FunctionParser::MISSING_PARENTH},
    {"x+()", FunctionParser::EMPTY_PARENTH},
    {"3x", FunctionParser::EXPECT_OPERATOR},
    {"sin(x,y)", FunctionParser::ILL_PARAMS_AMOUNT},
    {"sin x", FunctionParser::EXPECT_PARENTH_FUNC},
    {"q+1", FunctionParser::UNKNOWN_IDENTIFIER},
};

TEST(ColumnScripts, ParseReportsTheParsersWording) {
    FunctionParser p;
    wxString error;
    EXPECT_TRUE(ParseDlogScript(&p, "if(x>1, x*x*(x-1), 1)", &error));
    for (const ErrorCase& c : kErrorCases) {
        FunctionParser library;
        library.Parse(c.script, kDlogScriptVariables, false);
        ASSERT_EQ(library.GetParseErrorType(), c.code) << c.script;
        EXPECT_FALSE(ParseDlogScript(&p, c.script, &error)) << c.script;
        EXPECT_EQ(error, wxString::FromUTF8(library.ErrorMsg())) << c.script;
    }
}

// The library words its errors in English only: in Chinese each comes from the catalog by its
// code.
TEST(ColumnScripts, ParseErrorsInTheToolsLanguage) {
    rstest::ScopedChineseCatalog zh;
    ASSERT_TRUE(zh.Loaded());
    FunctionParser p;
    wxString error;
    for (const ErrorCase& c : kErrorCases) {
        EXPECT_FALSE(ParseDlogScript(&p, c.script, &error)) << c.script;
        EXPECT_TRUE(HasChinese(error)) << c.script << ": " << error.utf8_string();
    }
    EXPECT_FALSE(ParseDlogScript(&p, "q+1", &error));
    EXPECT_EQ(error, wxString::FromUTF8("语法错误：未知的标识符"));
    // Every code the library has, those no script reaches included.
    for (int code = FunctionParser::SYNTAX_ERROR; code < FunctionParser::FP_NO_ERROR; ++code) {
        const wxString text = DlogScriptErrorText(code, "library text");
        EXPECT_TRUE(HasChinese(text)) << "code " << code << ": " << text.utf8_string();
    }
    EXPECT_EQ(DlogScriptErrorText(FunctionParser::FP_NO_ERROR, ""), "");
    EXPECT_EQ(DlogScriptErrorText(FunctionParser::FP_NO_ERROR + 1, "library text"), "library text");
}

TEST(ColumnScripts, ColumnTextAsTheRecordListShowsIt) {
    CDlogColumnScripts s;
    s.Compile({"x/10", "", "x^1000-x^1000", "x^1000", "-(x^1000)"});
    struct Case {
        size_t column;
        int type;
        uint32_t cell;
        const char* text;
    };
    const Case cases[] = {
        {0, kDlogUint16, 253, "25.3"},        {1, kDlogUint16, 65535, "65535"},
        {1, kDlogInt16, 0xFFFFFFFF, "-1"},    {1, kDlogUint32, 0xFFFFFFFF, "4294967295"},
        {1, kDlogInt32, 0x80000000, "-2147483648"}, {1, kDlogFloat, 0x3FC00000, "1.5"},
        {0, kDlogInt8, 0xFFFFFFF6, "-1"},     {5, kDlogUint8, 200, "200"},
        // Values that are no finite number read the same as in a workbook.
        {1, kDlogFloat, 0x7FC00000, "NaN"},   {1, kDlogFloat, 0x7F800000, "inf"},
        {1, kDlogFloat, 0xFF800000, "-inf"},  {2, kDlogUint16, 4, "NaN"},
        {3, kDlogUint16, 4, "inf"},           {4, kDlogUint16, 4, "-inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(s.ColumnText(c.column, c.type, c.cell), c.text) << c.text;
}

}  // namespace
