/*
 * Formats and parses numbers independently of the user's locale. Formatting switches the calling
 * thread to a shared C locale around snprintf, while parsing hands that locale straight to
 * strtod_l and strtol_l. The wxString versions convert through ASCII and leave the work to the
 * std::string ones.
 */
#include "base/num_text.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

locale_t CLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// Switches this thread to the C locale for the scope.
class ScopedCLocale {
public:
    // uselocale changes the calling thread only and returns its previous locale, which the
    // destructor puts back.
    ScopedCLocale() : old_(uselocale(CLocale())) {}
    ~ScopedCLocale() { uselocale(old_); }

private:
    locale_t old_;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

}  // namespace

std::string FormatDoubleC(double value, const char* format) {
    ScopedCLocale c;
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, format, value);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, n);
    // n excludes the terminator: 1e70 with "%.2f" gives 74 characters, so the second pass gets 75
    // bytes and the resize drops the last.
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&big[0], big.size(), format, value);
    big.resize(static_cast<size_t>(n));
    return big;
}

wxString FormatDouble(double value, const char* format) {
    return wxString::FromAscii(FormatDoubleC(value, format).c_str());
}

bool ParseDoubleC(const std::string& text, double* out) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = strtod_l(t.c_str(), &end, CLocale());
    // For "1.5x" end stops at the x, short of the full size, so a number with trailing text is
    // refused.
    if (end != t.c_str() + t.size() || errno == ERANGE) return false;
    *out = v;
    return true;
}

bool ParseDouble(const wxString& text, double* out) {
    return ParseDoubleC(std::string(text.ToAscii()), out);
}

bool ParseLongC(const std::string& text, long* out, int base) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = strtol_l(t.c_str(), &end, base, CLocale());
    if (end != t.c_str() + t.size() || errno == ERANGE) return false;
    *out = v;
    return true;
}

bool ParseLong(const wxString& text, long* out, int base) {
    return ParseLongC(std::string(text.ToAscii()), out, base);
}
