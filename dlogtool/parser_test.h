// The formula test dialog's logic: six variables with a value text and a data type each, a
// function text, and the output of one run. The dialog only mirrors it into its controls.
#pragma once

#include <wx/string.h>

#include <memory>

class FunctionParser;

// A value field's text read as a data type would hold it (C library number reading: leading
// blanks skipped, the leading numeric part counts, no number gives 0, 32-bit results saturate):
// uint_8 0..255, int_8 −128..127, uint_16 0..65535, int_16 −32767..32767, uint_32 0 for a text
// starting with "-", int_32, float; 0 for a type outside the table.
double ParseTestValue(const wxString& text, int type);

class CParserTestForm {
public:
    static constexpr int kVariableCount = 6;
    static const char* const kVariableNames[kVariableCount];  // "x" … "w"
    static const char kExampleFunction[];                     // "if(x>1, x*x*(x-1), 1)"

    CParserTestForm();
    ~CParserTestForm();
    CParserTestForm(const CParserTestForm&) = delete;
    CParserTestForm& operator=(const CParserTestForm&) = delete;

    void SetValueText(int i, const wxString& text) { valueText_[i] = text; }
    void SetType(int i, int type) { type_[i] = type; }
    void SetFunction(const wxString& text) { function_ = text; }
    const wxString& ValueText(int i) const { return valueText_[i]; }
    int Type(int i) const { return type_[i]; }
    const wxString& Function() const { return function_; }

    // "Run": reads the variables, then evaluates.
    void Run();
    // "Clear": empties the output.
    void Clear() { output_.clear(); }
    // Each variable's value from its text and type.
    void ReadVariables();
    // Empties the output, then shows "Function is Empty!", the parser's error message or the
    // result in "%g".
    void Evaluate();

    double Variable(int i) const { return vars_[i]; }
    const wxString& Output() const { return output_; }

private:
    wxString valueText_[kVariableCount];
    int type_[kVariableCount];
    double vars_[kVariableCount] = {};
    wxString function_;
    wxString output_;
    std::unique_ptr<FunctionParser> parser_;
};
