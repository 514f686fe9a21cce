// Formula scripts of the export columns through fparser.
#include "dlogtool/column_scripts.h"

#include "base/num_text.h"
#include "dlogtool/dlog_types.h"

#include <fparser.hh>
#include <wx/translation.h>

#include <cmath>

// Compiles the columns' formula texts into fparser objects and computes what each column shows.
// Compile stores one slot per column; Evaluate runs the slot's parser, ColumnValue feeds it the
// decoded cell, and ColumnText turns the result into text. An empty slot passes the raw value
// through, so callers need no separate path for columns without a formula.
const char kDlogScriptVariables[] = "x,y,z,u,v,w";

const char* DlogNonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return nullptr;
}

namespace {

// fparser's messages by their codes, in the library's wording; the library gives them in English
// only, so they are looked up by code, never by text.
struct ParseErrorRow {
    FunctionParser::ParseErrorType code;
    const char* text;
};
// wxTRANSLATE only marks the strings for the catalog; the lookup happens in DlogScriptErrorText,
// so the wording follows the language active at that moment.
const ParseErrorRow kParseErrors[] = {
    {FunctionParser::SYNTAX_ERROR, wxTRANSLATE("Syntax error")},
    {FunctionParser::MISM_PARENTH, wxTRANSLATE("Mismatched parenthesis")},
    {FunctionParser::MISSING_PARENTH, wxTRANSLATE("Missing ')'")},
    {FunctionParser::EMPTY_PARENTH, wxTRANSLATE("Empty parentheses")},
    {FunctionParser::EXPECT_OPERATOR, wxTRANSLATE("Syntax error: Operator expected")},
    {FunctionParser::OUT_OF_MEMORY, wxTRANSLATE("Not enough memory")},
    {FunctionParser::UNEXPECTED_ERROR,
     wxTRANSLATE("An unexpected error occurred. Please make a full bug report to the author")},
    {FunctionParser::INVALID_VARS,
     wxTRANSLATE("Syntax error in parameter 'Vars' given to FunctionParser::Parse()")},
    {FunctionParser::ILL_PARAMS_AMOUNT, wxTRANSLATE("Illegal number of parameters to function")},
    {FunctionParser::PREMATURE_EOS, wxTRANSLATE("Syntax error: Premature end of string")},
    {FunctionParser::EXPECT_PARENTH_FUNC, wxTRANSLATE("Syntax error: Expecting ( after function")},
    {FunctionParser::UNKNOWN_IDENTIFIER, wxTRANSLATE("Syntax error: Unknown identifier")},
    {FunctionParser::NO_FUNCTION_PARSED_YET, wxTRANSLATE("(No function has been parsed yet)")},
};

}  // namespace

wxString DlogScriptErrorText(int code, const char* libraryText) {
    if (code == FunctionParser::FP_NO_ERROR) return wxString();
    for (const ParseErrorRow& row : kParseErrors)
        if (row.code == code) return wxGetTranslation(row.text);
    return wxString::FromUTF8(libraryText ? libraryText : "");
}

bool ParseDlogScript(FunctionParser* parser, const wxString& script, wxString* error) {
    int at = parser->Parse(std::string(script.utf8_str()), kDlogScriptVariables, false);
    const char* msg = parser->ErrorMsg();
    // Parse returns -1 on success and otherwise the position of the error, so 0 is already a
    // failure at the first character. The message must be empty as well before the script counts
    // as compiled.
    if (at < 0 && (msg == nullptr || *msg == '\0')) return true;
    if (error) *error = DlogScriptErrorText(parser->GetParseErrorType(), msg);
    return false;
}

// These are defaulted here because the header only forward-declares FunctionParser, and destroying
// the unique_ptr elements needs the complete type.
CDlogColumnScripts::CDlogColumnScripts() = default;
CDlogColumnScripts::~CDlogColumnScripts() = default;
CDlogColumnScripts::CDlogColumnScripts(CDlogColumnScripts&&) noexcept = default;
CDlogColumnScripts& CDlogColumnScripts::operator=(CDlogColumnScripts&&) noexcept = default;

void CDlogColumnScripts::Compile(const std::vector<wxString>& scripts) {
    parsers_.clear();
    parsers_.reserve(scripts.size());
    for (const wxString& s : scripts) {
        std::unique_ptr<FunctionParser> p;
        if (!s.empty()) {
            p.reset(new FunctionParser);
            if (!ParseDlogScript(p.get(), s)) p.reset();
        }
        // A null is pushed for an empty or rejected script too, so that index j keeps meaning
        // column j.
        parsers_.push_back(std::move(p));
    }
}

void CDlogColumnScripts::Clear() { parsers_.clear(); }

double CDlogColumnScripts::Evaluate(size_t j, double x) {
    if (!HasScript(j)) return x;
    // One entry per name in kDlogScriptVariables, in the same order; Eval reads as many values as
    // Parse was given names, so both must change together.
    const double vars[6] = {x, 0, 0, 0, 0, 0};
    return parsers_[j]->Eval(vars);
}

double CDlogColumnScripts::ColumnValue(size_t j, int type, uint32_t cell) {
    return Evaluate(j, DlogCellToDouble(type, cell));
}

wxString CDlogColumnScripts::ColumnText(size_t j, int type, uint32_t cell) {
    // Integers without a script skip "%g", which keeps six significant digits and would show
    // 1234567 as 1.23457e+06.
    if (HasScript(j) || type == kDlogFloat) {
        const double value = ColumnValue(j, type, cell);
        if (const char* text = DlogNonFiniteText(value)) return text;
        return FormatDouble(value, "%g");
    }
    switch (type) {
        case kDlogInt8:
        case kDlogInt16:
        case kDlogInt32:
            // The cast reads all 32 bits, so a narrow negative value must arrive sign-extended:
            // 0xFFFFFFFF prints -1, while 0x000000FF prints 255.
            return wxString::Format("%d", static_cast<int32_t>(cell));
        default:
            return wxString::Format("%u", cell);
    }
}
