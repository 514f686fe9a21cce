#include "base/text.h"

#include <wx/strconv.h>

#include <algorithm>
#include <cstring>
#include <locale.h>

namespace {

wxCSConv& GbkConv() {
    static wxCSConv conv(wxFONTENCODING_CP936);
    return conv;
}

bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Encodes one code point; empty when GBK has no such character.
std::string EncodeOne(wxUniChar ch) {
    wxString one(ch);
    wxCharBuffer buf = one.mb_str(GbkConv());
    if (!buf.data() || buf.length() == 0)
        return std::string();
    return std::string(buf.data(), buf.length());
}

}  // namespace

wxString U8(const char* utf8) { return wxString::FromUTF8(utf8 ? utf8 : ""); }

wxString SystemErrorText(int error) {
    // glibc converts its translated texts to the character set of the calling thread's locale:
    // ask through a copy of that locale whose character set is UTF-8 (C.UTF-8 is built in).
    locale_t copy = duplocale(uselocale(static_cast<locale_t>(0)));
    locale_t utf8 = copy ? newlocale(LC_CTYPE_MASK, "C.UTF-8", copy) : static_cast<locale_t>(0);
    if (!utf8) {
        if (copy) freelocale(copy);
        char buffer[256];
        return wxString(strerror_r(error, buffer, sizeof buffer), wxConvLibc);
    }
    const wxString text = wxString::FromUTF8(strerror_l(error, utf8));
    freelocale(utf8);
    return text;
}

bool ToGbkStrict(const wxString& text, std::string* out) {
    if (text.empty()) {
        out->clear();
        return true;
    }
    wxCharBuffer buf = text.mb_str(GbkConv());
    if (buf.data() && buf.length() > 0) {
        out->assign(buf.data(), buf.length());
        return true;
    }
    // Whole-string conversion fails on one bad character; find out whether all encode.
    std::string result;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        std::string one = EncodeOne(*it);
        if (one.empty())
            return false;
        result += one;
    }
    *out = result;
    return true;
}

std::string ToGbk(const wxString& text) {
    std::string out;
    if (ToGbkStrict(text, &out))
        return out;
    out.clear();
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        std::string one = EncodeOne(*it);
        out += one.empty() ? std::string("?") : one;
    }
    return out;
}

wxString FromGbk(const char* bytes, size_t length) {
    if (!bytes || length == 0)
        return wxString();
    // ASCII without NUL reads the same in GBK; most stored texts are such and need no converter.
    size_t ascii = 0;
    while (ascii < length && bytes[ascii] != 0 && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
    if (ascii == length) {
        // Widened in chunks and appended whole: a project holds tens of thousands of such texts.
        wxStringCharType wide[257];
        if (length <= 256) {
            // Terminated, since the text has no NUL: the terminated constructor builds the string
            // at once, where the counted one assigns into an empty one.
            for (size_t i = 0; i < length; ++i) wide[i] = static_cast<unsigned char>(bytes[i]);
            wide[length] = 0;
            return wxString(wide);
        }
        wxString plain;
        plain.reserve(length);
        for (size_t done = 0; done < length;) {
            const size_t n = std::min<size_t>(256, length - done);
            for (size_t i = 0; i < n; ++i) wide[i] = static_cast<unsigned char>(bytes[done + i]);
            plain.append(wide, n);
            done += n;
        }
        return plain;
    }
    wxString whole(bytes, GbkConv(), length);
    if (!whole.empty())
        return whole;
    // Decode piecewise so one bad byte does not lose the rest of the text.
    wxString out;
    size_t i = 0;
    while (i < length) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out += wxUniChar(c);
            ++i;
            continue;
        }
        if (IsLead(c) && i + 1 < length) {
            wxString pair(bytes + i, GbkConv(), 2);
            if (!pair.empty()) {
                out += pair;
                i += 2;
                continue;
            }
        }
        out += wxUniChar(0xFFFD);
        ++i;
    }
    return out;
}

wxString FromGbk(const std::string& bytes) { return FromGbk(bytes.data(), bytes.size()); }

size_t GbkPrefixLength(const char* bytes, size_t length, size_t maxBytes) {
    size_t i = 0;
    while (i < length) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t step = (IsLead(c) && i + 1 < length) ? 2 : 1;
        if (i + step > maxBytes)
            break;
        i += step;
    }
    return i;
}

std::string ToGbkCut(const wxString& text, size_t maxBytes) {
    std::string gbk = ToGbk(text);
    gbk.resize(GbkPrefixLength(gbk.data(), gbk.size(), maxBytes));
    return gbk;
}

bool ToGbkLimited(const wxString& text, size_t maxBytes, std::string* out) {
    std::string gbk = ToGbk(text);
    if (gbk.size() > maxBytes)
        return false;
    *out = gbk;
    return true;
}

size_t GbkLength(const wxString& text) { return ToGbk(text).size(); }
