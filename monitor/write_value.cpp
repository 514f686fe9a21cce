// Write-value entry: data types, range texts, parsing and the warning blink.
#include "monitor/write_value.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "base/num_text.h"
#include "base/text.h"

namespace {

// The three tables below are indexed by InputDataType, so their entries must stay in the order of
// the enum.
const char* const kNames[kInputDataTypeCount] = {"BOOL",   "8UCHAR",  "8CHAR",  "16UINT",
                                                 "16INT",  "32DUINT", "32DINT", "32FLOAT"};
const char* const kRanges[kInputDataTypeCount] = {
    "DEC:0~1\nHEX:0~1",
    "DEC:0~255\nHEX:00~FF",
    "DEC:-128~127\nHEX:80~7F",
    "DEC:0~65535\nHEX:00~FFFF",
    "DEC:-32768~32767\nHEX:8000~7FFF",
    "DEC:0~4294967295\nHEX:00~FFFFFFFF",
    "DEC:-2147483648~2147483647\nHEX:8000000~7FFFFFFF",
    "(Positive Range)+1.175495E-38 to +3.402823E+38\n(Negative Range)-1.175495E-38 to "
    "-3.402823E+38",
};
const int kSizes[kInputDataTypeCount] = {1, 1, 1, 2, 2, 4, 4, 4};

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Letters past F still get a value, so the caller must compare the result with its base. 99 is
// above every base in use and ends a digit run.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// An integer in the base over the whole text: blanks, sign, 0x for base 16, digits. The
// magnitude and the sign come back apart; false when nothing or something extra was read or
// the magnitude passes 32 bits.
bool ParseInteger(const std::string& t, int base, bool* negative, uint64_t* magnitude) {
    size_t i = 0;
    while (i < t.size() && IsSpace(t[i])) ++i;
    *negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) *negative = t[i++] == '-';
    // The prefix is skipped only when a hex digit follows. For a bare "0x" the 0 is read as a
    // digit and the x is left over, so the entry is refused.
    if (base == 16 && i + 2 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X') &&
        DigitValue(t[i + 2]) < 16)
        i += 2;
    uint64_t v = 0;
    size_t digits = 0;
    for (; i < t.size() && DigitValue(t[i]) < base; ++i, ++digits) {
        v = v * base + DigitValue(t[i]);
        // Checking after each digit keeps v within 32 bits before the next multiplication, so the
        // 64-bit sum cannot wrap however long the entry is.
        if (v > 0xFFFFFFFFull) return false;
    }
    // Trailing blanks count as left over too: " 12" passes, "12 " does not.
    if (digits == 0 || i != t.size()) return false;
    *magnitude = v;
    return true;
}

bool ParseUnsigned(const std::string& t, int base, uint32_t* out) {
    bool negative = false;
    uint64_t m = 0;
    if (!ParseInteger(t, base, &negative, &m)) return false;
    *out = static_cast<uint32_t>(negative ? (0 - m) : m);  // a minus sign wraps modulo 2^32
    return true;
}

bool ParseSigned(const std::string& t, int base, int64_t* out) {
    bool negative = false;
    uint64_t m = 0;
    if (!ParseInteger(t, base, &negative, &m)) return false;
    // The negative side reaches one further, as in two's complement: -2147483648 passes while
    // 2147483648 is refused. The negation below is done in 64 bits, so it cannot overflow.
    if (negative ? m > 0x80000000ull : m > 0x7FFFFFFFull) return false;
    *out = negative ? -static_cast<int64_t>(m) : static_cast<int64_t>(m);
    return true;
}

// A decimal real over the whole text: blanks, sign, digits with a point, exponent.
bool ParseReal(const std::string& t, double* out) {
    size_t i = 0;
    while (i < t.size() && IsSpace(t[i])) ++i;
    const size_t begin = i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    // Counts digits on both sides of the point, so "5." and ".5" pass but a lone "." does not.
    size_t mantissa = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++mantissa;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++mantissa;
    }
    if (mantissa == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        size_t exp = 0;
        while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j, ++exp;
        // An exponent mark needs at least one digit after it, so "1e" and "1e+" are refused.
        if (exp == 0) return false;
        i = j;
    }
    if (i != t.size()) return false;
    double v = 0;
    // The scan above has already settled the syntax, so words such as "inf" or "nan" and
    // hexadecimal reals never get this far.
    if (!ParseDoubleC(t.substr(begin), &v)) return false;  // also refuses what overflows a double
    *out = v;
    return true;
}

}  // namespace

wxString GetInputDataTypeName(int type) {
    if (type < 0 || type >= kInputDataTypeCount) return wxString();
    return kNames[type];
}

wxString GetInputRangeText(int type) {
    if (type < 0 || type >= kInputDataTypeCount) return wxString();
    return kRanges[type];
}

int GetInputDataTypeSize(int type) {
    if (type < 0 || type >= kInputDataTypeCount) return 0;
    return kSizes[type];
}

std::vector<int> GetOfferedInputDataTypes(int width) {
    std::vector<int> types;
    // A width of 2 yields types 0 to 4, BOOL through 16INT.
    for (int t = 0; t < kInputDataTypeCount; ++t)
        if (kSizes[t] <= width) types.push_back(t);
    return types;
}

bool ParseValue(const wxString& entry, int dataType, int base, uint32_t* value) {
    // The base is checked for every type, 32FLOAT included, although a real is then read as
    // decimal whatever the base.
    if (base != 2 && base != 8 && base != 10 && base != 16) return false;
    // Anything beyond ASCII cannot be a digit; keep it so it is refused as left over.
    const std::string t = entry.IsAscii() ? std::string(entry.ToAscii()) : std::string("\x01");
    uint32_t u = 0;
    int64_t s = 0;
    switch (dataType) {
        case IDT_BOOL:
            if (!ParseUnsigned(t, base, &u) || u > 1) return false;
            *value = u;
            return true;
        case IDT_8UCHAR:
            // The range test also catches a wrapped minus sign: -1 arrives as 4294967295 and is
            // refused.
            if (!ParseUnsigned(t, base, &u) || u > 255) return false;
            *value = u;
            return true;
        case IDT_8CHAR:
            // A negative value is sign-extended to all 32 bits by the cast: -5 is stored as
            // FFFFFFFB.
            if (!ParseSigned(t, base, &s) || s < -128 || s > 127) return false;
            *value = static_cast<uint32_t>(s);
            return true;
        case IDT_16UINT:
            if (!ParseUnsigned(t, base, &u) || u > 65535) return false;
            *value = u;
            return true;
        case IDT_16INT:
            // 32768..65535 are the words with bit 15 set (hexadecimal 8000..FFFF); beyond a
            // word nothing is accepted, so a number is never silently cut to 16 bits.
            if (!ParseSigned(t, base, &s) || s < -32768 || s > 65535) return false;
            // Maps the upper half of the word to its signed value: 40000 (hexadecimal 9C40)
            // becomes -25536, stored as FFFF9C40.
            if (s > 32767) s -= 65536;
            *value = static_cast<uint32_t>(s);
            return true;
        case IDT_32DUINT:
            if (!ParseUnsigned(t, base, &u)) return false;
            *value = u;
            return true;
        case IDT_32DINT:
            // A hexadecimal entry is taken as the bit pattern, so FFFFFFFF passes and means -1. In
            // the other bases the entry is a signed number, and 4294967295 is refused.
            if (base == 16) {
                if (!ParseUnsigned(t, base, &u)) return false;
                *value = u;
                return true;
            }
            if (!ParseSigned(t, base, &s)) return false;
            *value = static_cast<uint32_t>(s);
            return true;
        case IDT_32FLOAT: {
            double d = 0;
            if (!ParseReal(t, &d)) return false;
            const float f = static_cast<float>(d);  // beyond the single range: an infinity
            // The value carries the bits of the float, not its rounded number: 1.0 gives 3F800000.
            std::memcpy(&u, &f, sizeof u);
            *value = u;
            return true;
        }
        default:
            return false;
    }
}

int InputBase(bool hex, bool bin, bool dec, bool octal) {
    if (hex) return 16;
    if (bin) return 2;
    if (dec) return 10;
    if (octal) return 8;
    return 10;
}

// The counter is left alone, so a second refusal during a blink does not lengthen it. Tick()
// refills the counter when a blink ends, which gives the next one its full length.
void WriteValueBlink::Start() {
    running_ = true;
    red_ = true;
}

bool WriteValueBlink::Tick() {
    if (!running_) return false;
    --counter_;
    if (counter_ <= 0) {
        counter_ = kTicks;
        running_ = false;
        red_ = false;
        showError_ = false;
        return false;
    }
    // The counter runs from 9 down: the first tick leaves 8 and keeps the range text, the second
    // leaves 7 and shows the error. Odd counts show the error until the ninth tick reaches 0 and
    // resets everything.
    showError_ = counter_ % 2 == 1;
    return true;
}

wxString WriteValueBlink::Text(int dataType) const {
    return showError_ ? ErrorText() : GetInputRangeText(dataType);
}

wxString WriteValueBlink::ErrorText() { return U8("设置有错误\n"); }
