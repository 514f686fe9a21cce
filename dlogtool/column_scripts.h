// Compiled formula scripts of the export columns (fparser, variables x, y, z, u, v, w) and the
// value a column shows: the script's result with x = the raw value, or the raw value.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class FunctionParser;

// Variables a script may use; x is the column's value.
extern const char kDlogScriptVariables[];

// What a value that is no finite number shows as, in the record list and in a workbook alike:
// "NaN", "inf" or "-inf". A workbook cell holding NAN or INF as a number makes spreadsheet
// readers refuse the whole file, so such values become text. Null for a finite value.
const char* DlogNonFiniteText(double value);

// Parses a script into a parser (degree mode off); false with the parser's wording of the
// error, in the program's language, in *error when it does not compile.
bool ParseDlogScript(FunctionParser* parser, const wxString& script, wxString* error = nullptr);

// The message of one of fparser's parse error codes (FunctionParser::ParseErrorType) through the
// message catalog, worded in English as the library words it; empty for "no error". A code the
// table does not hold (a later library's) shows the library's own text.
wxString DlogScriptErrorText(int code, const char* libraryText);

class CDlogColumnScripts {
public:
    CDlogColumnScripts();
    ~CDlogColumnScripts();
    CDlogColumnScripts(CDlogColumnScripts&&) noexcept;
    CDlogColumnScripts& operator=(CDlogColumnScripts&&) noexcept;

    // One entry per script: a compiled parser, or none for an empty script or one that does
    // not compile (such a column shows its raw value).
    void Compile(const std::vector<wxString>& scripts);
    void Clear();

    size_t Count() const { return parsers_.size(); }
    bool HasScript(size_t j) const { return j < parsers_.size() && parsers_[j] != nullptr; }

    // The number column j shows for a decoded cell of a data type. Not for concurrent use of
    // one object (a parser keeps its evaluation stack).
    double ColumnValue(size_t j, int type, uint32_t cell);
    // The same as the record list shows it: a script's result and a float in "%g" (or the text
    // of DlogNonFiniteText), an integer in decimal, signed for the int types.
    wxString ColumnText(size_t j, int type, uint32_t cell);
    // The script of column j at x; the variables y … w are 0. x itself without a script.
    double Evaluate(size_t j, double x);

private:
    std::vector<std::unique_ptr<FunctionParser>> parsers_;
};
