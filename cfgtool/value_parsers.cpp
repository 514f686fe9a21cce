// Text and value parsers of the configuration tool's settings pages and the shared name tables.
#include "cfgtool/value_parsers.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns typed text into the values the settings pages work with, and Modbus function codes into
// list positions and back. Each parser writes its output only after its checks have passed, so a
// false return leaves the caller's output as it was. Host names and mail addresses share the
// character checks, the label check and the final copy. The name tables are reached by index, with
// the bounds checked before a name is read.
bool IsBlank(wxUniChar c) { return c == ' ' || c == '\t'; }

wxString Trimmed(const wxString& text) {
    wxString t = text;
    t.Trim(true).Trim(false);
    return t;
}

// 7-bit text without a control character: a line break in a host name or a mail address would
// end the line the device sends it in (an SMTP command, a lookup) and start another.
bool IsPrintableAscii(const wxString& t) {
    for (wxUniChar c : t)
        if (c.GetValue() < 0x20 || c.GetValue() >= 0x7F) return false;
    return true;
}

bool HasBlank(const wxString& t) {
    for (wxUniChar c : t)
        if (IsBlank(c)) return true;
    return false;
}

// Reads "%d.%d.%d.%d" as sscanf would: each number may follow blanks, the dots are literal.
// Numbers above 255 fail. Trailing text is ignored, as scanf ignores it.
bool ScanDotted(const std::string& s, int out[4]) {
    size_t p = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (p >= s.size() || s[p] != '.') return false;
            ++p;
        }
        while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
        size_t start = p;
        long v = 0;
        while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
            // Stops growing once past 255, so a long run of digits cannot overflow: "2569" stays
            // at 256 and is refused below.
            if (v <= 255) v = v * 10 + (s[p] - '0');
            ++p;
        }
        if (p == start || v > 255) return false;
        out[i] = static_cast<int>(v);
    }
    return true;
}

// At least two labels, none empty before the last dot (a trailing dot is allowed).
bool LabelsValid(const wxString& t) {
    std::vector<wxString> labels;
    wxString cur;
    for (wxUniChar c : t) {
        if (c == '.') {
            labels.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The text after the last dot, empty when the text ends in one: "plc.local." gives "plc",
    // "local" and "".
    labels.push_back(cur);
    int nonEmpty = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (labels[i].empty()) {
            // An empty label passes only in last place, so "a..b" and ".a.b" fail here.
            if (i + 1 != labels.size()) return false;
        } else {
            ++nonEmpty;
        }
    }
    return nonEmpty >= 2;
}

bool CopyOut(const wxString& t, char* out, size_t outSize) {
    std::string bytes = t.ToStdString(wxConvISO8859_1);  // 7-bit text, checked by the callers
    // The closing zero needs room too: 16 characters need an outSize of 17. Longer text is
    // refused, never cut short.
    if (!out || bytes.size() + 1 > outSize) return false;
    std::memcpy(out, bytes.c_str(), bytes.size() + 1);
    return true;
}

struct ModbusFunction {
    int code;
    const char* name;
};
// Index and code run apart: index 0 is code 1, index 6 is code 15, index 9 is code 23. Reordering
// the rows changes what a chosen index means.
const ModbusFunction kModbusFunctions[kModbusFunctionCount] = {
    {1, "01 READ_COILS(0x)"},       {2, "02 READ_DIS_INPUT(1x)"}, {3, "03 READ_HOLD_REG(4x)"},
    {4, "04 READ_INPUT_REG(3x)"},   {5, "05 WRITE_SING_COIL"},    {6, "06 WRITE_SING_REG"},
    {15, "15 WRITE_MULT_COIL"},     {16, "16 WRITE_MULT_REG"},    {22, "22 MASK_WRITE_REG"},
    {23, "23 READ_WRITE_REG"},      {255, "<Unknow function>"},
};

const char* const kDataTypeNames[kDataTypeNameCount] = {"uint_8", "int_8",  "uint_16", "int_16",
                                                         "uint_32", "int_32", "float"};

}  // namespace

bool ParseIpAddress(const wxString& text, uint32_t* out) {
    int dots = 0;
    for (wxUniChar c : text)
        if (c == '.') ++dots;
    // ScanDotted ignores what follows the fourth number, so without this count "1.2.3.4.5" would
    // pass as 1.2.3.4.
    if (dots != 3) return false;
    wxString t = Trimmed(text);
    for (wxUniChar c : t)
        if (!(c == '.' || IsBlank(c) || (c >= '0' && c <= '9'))) return false;
    std::string s = t.ToStdString();
    // Blanks directly before a dot go first.
    for (size_t i = s.find(" ."); i != std::string::npos; i = s.find(" ."))
        s.erase(i, 1);
    for (size_t i = s.find("\t."); i != std::string::npos; i = s.find("\t."))
        s.erase(i, 1);
    int first[4], second[4];
    if (!ScanDotted(s, first)) return false;
    std::string packed;
    for (char c : s)
        if (c != ' ' && c != '\t') packed += c;
    if (!ScanDotted(packed, second)) return false;
    for (int i = 0; i < 4; ++i)
        if (first[i] != second[i]) return false;
    *out = static_cast<uint32_t>(first[0]) | (static_cast<uint32_t>(first[1]) << 8) |
           (static_cast<uint32_t>(first[2]) << 16) | (static_cast<uint32_t>(first[3]) << 24);
    return true;
}

// The first number sits in the lowest byte, as ParseIpAddress packs it: 0x0A01A8C0 shows as
// 192.168.1.10.
wxString FormatIpAddress(uint32_t v) {
    return wxString::Format("%u.%u.%u.%u", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, (v >> 24) & 0xFF);
}

// The caller's own text is trimmed, even when the result is false.
bool ParsePortNumber(wxString& text, uint16_t* out) {
    text.Trim(true).Trim(false);
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size()) return false;
    long v = 0;
    for (; i < text.size(); ++i) {
        wxUniChar c = text[i];
        if (c < '0' || c > '9') return false;
        // Keeps at most six significant digits, so v cannot overflow; the range check refuses such
        // a value anyway. Later characters are still checked to be digits.
        if (v < 100000) v = v * 10 + (c.GetValue() - '0');
    }
    if (text[0] == '-') v = -v;
    // The sign was applied first: "+502" gives 502, while "-5", "0" and "65535" are refused here.
    if (v < 1 || v > 65534) return false;
    *out = static_cast<uint16_t>(v);
    return true;
}

bool ParseHostName(const wxString& text, char* out, size_t outSize) {
    wxString t = Trimmed(text);
    if (t.empty() || !IsPrintableAscii(t) || HasBlank(t)) return false;
    bool addressLike = true;
    for (wxUniChar c : t)
        if (!(c == '.' || (c >= '0' && c <= '9'))) addressLike = false;
    if (addressLike) return false;
    if (!LabelsValid(t)) return false;
    return CopyOut(t, out, outSize);
}

bool ParseEmailAddress(const wxString& text, char* out, size_t outSize) {
    wxString t = Trimmed(text);
    if (t.empty() || !IsPrintableAscii(t) || HasBlank(t)) return false;
    size_t at = t.find('@');
    // Exactly one "@", with something before it.
    if (at == wxString::npos || at == 0 || t.find('@', at + 1) != wxString::npos) return false;
    if (!LabelsValid(t.Mid(at + 1))) return false;
    return CopyOut(t, out, outSize);
}

const char* ModbusFunctionName(int index) {
    return index >= 0 && index < kModbusFunctionCount ? kModbusFunctions[index].name : nullptr;
}

int ModbusFunctionIndex(int code) {
    for (int i = 0; i < kModbusUnknownFunctionIndex; ++i)
        if (kModbusFunctions[i].code == code) return i;
    return kModbusUnknownFunctionIndex;
}

int ModbusFunctionCode(int index) {
    // Covers the unknown row and any index past the table as well, so the placeholder code 255 is
    // never handed out.
    if (index >= 9) return 23;
    if (index < 0) return kModbusFunctions[0].code;
    return kModbusFunctions[index].code;
}

// Keeps a code the table lacks: a stored 43 stays 43 while the unknown entry is selected. Any
// other choice takes its code from the table.
int ModbusFunctionCode(int index, int storedCode) {
    if (index == kModbusUnknownFunctionIndex && ModbusFunctionIndex(storedCode) == kModbusUnknownFunctionIndex)
        return storedCode;
    return ModbusFunctionCode(index);
}

// Null for an index outside the table, so callers check before using the name.
const char* DataTypeName(int index) {
    return index >= 0 && index < kDataTypeNameCount ? kDataTypeNames[index] : nullptr;
}
