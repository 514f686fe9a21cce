// Formula scripts of the export columns through fparser.
#include "dlogtool/column_scripts.h"

#include "base/num_text.h"
#include "dlogtool/dlog_types.h"

#include <fparser.hh>

#include <cmath>

const char kDlogScriptVariables[] = "x,y,z,u,v,w";

const char* DlogNonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return nullptr;
}

bool ParseDlogScript(FunctionParser* parser, const wxString& script, wxString* error) {
    int at = parser->Parse(std::string(script.utf8_str()), kDlogScriptVariables, false);
    const char* msg = parser->ErrorMsg();
    if (at < 0 && (msg == nullptr || *msg == '\0')) return true;
    if (error) *error = wxString::FromUTF8(msg ? msg : "");
    return false;
}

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
        parsers_.push_back(std::move(p));
    }
}

void CDlogColumnScripts::Clear() { parsers_.clear(); }

double CDlogColumnScripts::Evaluate(size_t j, double x) {
    if (!HasScript(j)) return x;
    const double vars[6] = {x, 0, 0, 0, 0, 0};
    return parsers_[j]->Eval(vars);
}

double CDlogColumnScripts::ColumnValue(size_t j, int type, uint32_t cell) {
    return Evaluate(j, DlogCellToDouble(type, cell));
}

wxString CDlogColumnScripts::ColumnText(size_t j, int type, uint32_t cell) {
    if (HasScript(j) || type == kDlogFloat) {
        const double value = ColumnValue(j, type, cell);
        if (const char* text = DlogNonFiniteText(value)) return text;
        return FormatDouble(value, "%g");
    }
    switch (type) {
        case kDlogInt8:
        case kDlogInt16:
        case kDlogInt32:
            return wxString::Format("%d", static_cast<int32_t>(cell));
        default:
            return wxString::Format("%u", cell);
    }
}
