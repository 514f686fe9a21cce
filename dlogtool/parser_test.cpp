// The formula test dialog's logic: reading the variables and one evaluation.
#include "dlogtool/parser_test.h"

#include "base/num_text.h"
#include "dlogtool/column_scripts.h"
#include "dlogtool/dlog_types.h"

#include <fparser.hh>
#include <wx/translation.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

// strtod in the C locale, whatever locale the program runs in.
double StrtodC(const char* s) {
    // Made once, on the first call, and kept for the life of the program. It makes "1.5" read as
    // 1.5 even where the user's locale has a decimal comma. If newlocale fails, the text is read
    // by the current locale's rules.
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c ? strtod_l(s, nullptr, c) : std::strtod(s, nullptr);
}

// strtol of a 32-bit long: the leading number, saturated to the 32-bit range.
long long Strtol32(const char* s) {
    // strtoll saturates at 64 bits by itself, and the next line narrows that: "99999999999" gives
    // 2147483647.
    long long v = std::strtoll(s, nullptr, 10);
    return std::max<long long>(INT32_MIN, std::min<long long>(INT32_MAX, v));
}

// Out-of-range values stop at the nearer bound instead of wrapping: for 0..255, 300 gives 255 and
// -5 gives 0.
double Clamp(long long v, long long lo, long long hi) { return static_cast<double>(std::max(lo, std::min(hi, v))); }

}  // namespace

double ParseTestValue(const wxString& text, int type) {
    const std::string s(text.utf8_str());
    const char* p = s.c_str();
    switch (type) {
        case kDlogUint8: return Clamp(Strtol32(p), 0, 255);
        case kDlogInt8: return Clamp(Strtol32(p), -128, 127);
        case kDlogUint16: return Clamp(Strtol32(p), 0, 65535);
        case kDlogInt16: return Clamp(Strtol32(p), -32767, 32767);
        case kDlogUint32: {
            while (std::isspace(static_cast<unsigned char>(*p))) ++p;
            // strtoull accepts a minus sign and wraps the result, so "-1" would end up as
            // 4294967295 after the cap below. The blanks are skipped first so that " -1" is caught
            // too.
            if (*p == '-') return 0;
            unsigned long long v = std::strtoull(p, nullptr, 10);
            return static_cast<double>(std::min<unsigned long long>(v, UINT32_MAX));
        }
        case kDlogInt32: return static_cast<double>(Strtol32(p));
        case kDlogFloat: return StrtodC(p);
        default: return 0;
    }
}

const char* const CParserTestForm::kVariableNames[kVariableCount] = {"x", "y", "z", "u", "v", "w"};
const char CParserTestForm::kExampleFunction[] = "if(x>1, x*x*(x-1), 1)";

CParserTestForm::CParserTestForm() : function_(kExampleFunction), parser_(new FunctionParser) {
    for (int i = 0; i < kVariableCount; ++i) {
        valueText_[i] = "0";
        type_[i] = kDlogFloat;
    }
}

// Defined here, where FunctionParser is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
CParserTestForm::~CParserTestForm() = default;

void CParserTestForm::Run() {
    ReadVariables();
    // Works on the values ReadVariables has just stored, so this order matters.
    Evaluate();
}

void CParserTestForm::ReadVariables() {
    for (int i = 0; i < kVariableCount; ++i) vars_[i] = ParseTestValue(valueText_[i], type_[i]);
}

void CParserTestForm::Evaluate() {
    output_.clear();
    if (function_.empty()) {
        output_ = wxGetTranslation("Function is Empty!");
        return;
    }
    wxString error;
    if (!ParseDlogScript(parser_.get(), function_, &error)) {
        output_ = error;
        return;
    }
    output_ << FormatDouble(parser_->Eval(vars_), "%g");
}
