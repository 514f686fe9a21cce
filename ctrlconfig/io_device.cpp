/*
 * Holds the settings of a remote I/O device, converts them to and from text, and saves and loads
 * lists of such records as comma-separated lines. Text is turned into GBK bytes and scanned by
 * strict parsers, and the address and start setters leave the record alone when the text is
 * refused. Saving formats the whole list in memory before the atomic file is written. Loading
 * splits the contents into lines and fields and feeds them to the record's setters, the type
 * first, because it decides how long the prefix of a start address is.
 */
#include "ctrlconfig/io_device.h"

#include "base/atomic_file.h"
#include "base/text.h"
#include "base/user_prompt.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace ctrlconfig {

namespace {

// The cast matters for GBK bytes above 127: as negative char values they would be undefined input
// for isspace.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Blanks, an optional sign and decimal digits that fill the rest of the text, with a magnitude of
// at most limit.
bool ScanDecimal(const std::string& s, uint64_t limit, bool* neg, uint64_t* magnitude) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    *neg = false;
    // The sign is consumed here, so the digits start at i whether or not there was one; a second
    // sign fails as a non-digit.
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        *neg = s[i++] == '-';
    // Empty text, blanks alone or a lone sign are refused here rather than read as 0.
    if (i >= s.size())
        return false;
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        if (!IsDigit(s[i]))
            return false;
        v = v * 10 + static_cast<uint64_t>(s[i] - '0');
        // Checking after every digit also prevents overflow: v never exceeds the limit before the
        // next multiplication, and the callers' limits of at most 32 bits times ten fit easily in
        // 64.
        if (v > limit)
            return false;
    }
    *magnitude = v;
    return true;
}

// A signed decimal number that fills the whole text and fits 32 bits.
bool ParseInt32(const std::string& s, int32_t* out) {
    bool neg = false;
    uint64_t v = 0;
    // The limit is the magnitude of the smallest int32, so -2147483648 is accepted while
    // +2147483648 needs the extra test to be refused.
    if (!ScanDecimal(s, 2147483648ULL, &neg, &v) || (!neg && v > 2147483647ULL))
        return false;
    *out = neg ? static_cast<int32_t>(-static_cast<int64_t>(v)) : static_cast<int32_t>(v);
    return true;
}

// strtoul's rules for a 32-bit unsigned long: blanks, a sign, digits, nothing after them.
bool ParseUnsigned32(const std::string& s, uint32_t* out) {
    bool neg = false;
    uint64_t v = 0;
    // A minus sign wraps modulo 2^32, as strtoul does: "-1" gives 4294967295.
    if (!ScanDecimal(s, 0xFFFFFFFFull, &neg, &v))
        return false;
    *out = neg ? static_cast<uint32_t>(0u - static_cast<uint32_t>(v)) : static_cast<uint32_t>(v);
    return true;
}

std::string Narrow(const wxString& text) { return ToGbk(text); }

// inet_aton: parts in decimal, octal (leading 0) or hex (0x); the last part fills the rest.
bool ParseAddress(const std::string& s, uint8_t out[4]) {
    uint32_t parts[4] = {};
    int n = 0;
    size_t i = 0;
    // Each pass reads one part and continues only after a dot, so a trailing dot as in "10." fails
    // at the top of the next pass, where a digit is required.
    for (;;) {
        if (i >= s.size() || !IsDigit(s[i]))
            return false;
        int base = 10;
        if (s[i] == '0') {
            if (i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
                base = 16;
                i += 2;
            } else {
                // The leading 0 is not skipped but read as an octal digit, so a plain "0" still
                // gives the value 0.
                base = 8;
            }
        }
        uint64_t v = 0;
        size_t digits = 0;
        for (; i < s.size(); ++i, ++digits) {
            const char c = s[i];
            int d;
            if (IsDigit(c))
                d = c - '0';
            else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
                d = (std::tolower(static_cast<unsigned char>(c)) - 'a') + 10;
            else
                break;
            // Refuses 8 and 9 in an octal part, so "08" is an error and not 8, while "010" gives
            // 8.
            if (d >= base)
                return false;
            v = v * base + static_cast<uint64_t>(d);
            if (v > 0xFFFFFFFFull)
                return false;
        }
        // A bare "0x" has no digits after its prefix and is not a number.
        if (base == 16 && digits == 0)
            return false;
        // A fifth part is refused before it could be written past the end of parts.
        if (n == 4)
            return false;
        parts[n++] = static_cast<uint32_t>(v);
        if (i < s.size() && s[i] == '.') {
            ++i;
            continue;
        }
        // A blank ends the address and whatever follows it is ignored; any other character
        // directly after a number is an error.
        if (i < s.size() && !IsBlank(s[i]))
            return false;
        break;
    }
    // Parts before the last are single bytes: a larger one would spill into the bytes above.
    for (int k = 0; k + 1 < n; ++k)
        if (parts[k] > 255)
            return false;
    // The limit for the last part depends on the number of parts, since it fills all remaining
    // bytes: one part may use 32 bits, two leave it 24, three 16 and four 8.
    static const uint32_t kLastMax[4] = {0xFFFFFFFFu, 0xFFFFFFu, 0xFFFFu, 0xFFu};
    if (parts[n - 1] > kLastMax[n - 1])
        return false;
    uint32_t addr = parts[n - 1];
    // The leading parts go into the top bytes. "10.1.300" puts 10 and 1 into the first two, and
    // 300 = 256 + 44 fills the last two, giving 10.1.1.44.
    for (int k = 0; k + 1 < n; ++k)
        addr |= parts[k] << (24 - 8 * k);
    // Shifting takes the bytes out highest first, so out[0] is the first number of the address on
    // any byte order.
    for (int k = 0; k < 4; ++k)
        out[k] = static_cast<uint8_t>(addr >> (24 - 8 * k));
    return true;
}

}  // namespace

template <IODeviceVariant V>
void BasicIODevice<V>::Reset() {
    ip_[0] = 127;
    ip_[1] = 0;
    ip_[2] = 0;
    ip_[3] = 1;
    type_ = 2;
    controller_ = 1;
    inputStart_ = 0;
    outputStart_ = 0;
    inputCount_ = 8;
    outputCount_ = 8;
    scanInterval_ = 200;
}

template <IODeviceVariant V>
bool BasicIODevice<V>::operator==(const BasicIODevice& o) const {
    for (int i = 0; i < 4; ++i)
        if (ip_[i] != o.ip_[i])
            return false;
    return type_ == o.type_ && controller_ == o.controller_ && inputStart_ == o.inputStart_ &&
           outputStart_ == o.outputStart_ && inputCount_ == o.inputCount_ &&
           outputCount_ == o.outputCount_ && scanInterval_ == o.scanInterval_;
}

template <IODeviceVariant V>
wxString BasicIODevice<V>::GetTypeName(int type) {
    switch (type) {
    case 1: return "OpenController";
    case 2: return "Woodhead RJLnxx  TEN-888-R18-05";
    case 3: return "Allen Bradley 1794-IB10XOB6";
    case 4: return "Allen Bradley 1794-IF2XOF2I";
    default: return "Unknown Device";
    }
}

template <IODeviceVariant V>
void BasicIODevice<V>::SetType(int type) {
    // Out-of-range types are clamped rather than refused: 0 becomes 1 and 9 becomes 4.
    // ReadDeviceFile therefore checks the range itself before calling this.
    type_ = type < 1 ? 1 : type > 4 ? 4 : type;
}

template <IODeviceVariant V>
void BasicIODevice<V>::SetScanInterval(uint32_t ms) {
    // The floor of 20 is below the 200 the device dialog offers, so a file's interval of 50
    // survives loading.
    scanInterval_ = ms < 20 ? 20 : ms > 10000 ? 10000 : ms;
}

template <IODeviceVariant V>
bool BasicIODevice<V>::SetIPAddressText(const wxString& text) {
    // Parsing goes into a local array, so a refused text leaves the current address untouched.
    uint8_t b[4];
    if (!ParseAddress(Narrow(text), b))
        return false;
    for (int i = 0; i < 4; ++i)
        ip_[i] = b[i];
    return true;
}

template <IODeviceVariant V>
void BasicIODevice<V>::SetIPPart(int index, const wxString& text) {
    if (index < 0 || index > 3)
        return;
    int32_t v = 0;
    // Unlike the whole-address setter this one has no failure result: text that is no number, or
    // that starts with a blank, gives 0. Numbers are clamped to a byte, so "300" stores 255 and
    // "-5" stores 0.
    if (!ParseInt32(Narrow(text), &v) || text.empty() || IsBlank(Narrow(text)[0]))
        v = 0;
    ip_[index] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

template <IODeviceVariant V>
bool BasicIODevice<V>::SetStartText(const wxString& text, int* out) const {
    const std::string s = Narrow(text);
    // Type 4 uses the two-letter prefixes AI and AO, the others the single letters X and Y. The
    // prefix is dropped by length without being compared, so the type must be set before this is
    // called.
    const size_t drop = type_ == 4 ? 2 : 1;
    // A prefix with nothing behind it is refused, which also keeps the substr below within the
    // text.
    if (s.size() <= drop)
        return false;
    uint32_t v = 0;
    if (!ParseUnsigned32(s.substr(drop), &v))
        return false;
    *out = static_cast<int>(v);
    return true;
}

template <IODeviceVariant V>
bool BasicIODevice<V>::SetInputStartText(const wxString& text) {
    return SetStartText(text, &inputStart_);
}

template <IODeviceVariant V>
bool BasicIODevice<V>::SetOutputStartText(const wxString& text) {
    return SetStartText(text, &outputStart_);
}

template <IODeviceVariant V>
wxString BasicIODevice<V>::GetControllerText() const {
    return wxString::Format("%d", controller_);
}

template <IODeviceVariant V>
wxString BasicIODevice<V>::GetIPAddressText() const {
    return wxString::Format("%d.%d.%d.%d", ip_[0], ip_[1], ip_[2], ip_[3]);
}

template <IODeviceVariant V>
wxString BasicIODevice<V>::GetIPPartText(int index) const {
    return index >= 0 && index < 4 ? wxString::Format("%d", ip_[index]) : wxString();
}

template <IODeviceVariant V>
wxString BasicIODevice<V>::GetInputsText() const {
    // Type 1 has no input mapping, and a count of 0 would give a range whose end lies before its
    // start.
    if (inputCount_ == 0 || type_ < 2 || type_ > 4)
        return "N/A";
    const char* p = type_ == 4 ? "AI" : "X";
    // The end is inclusive: start 100 with 8 inputs shows X100 - X107.
    return wxString::Format("%3d Inputs, %s%d - %s%d", inputCount_, p, inputStart_, p,
                            inputStart_ + inputCount_ - 1);
}

template <IODeviceVariant V>
wxString BasicIODevice<V>::GetOutputsText() const {
    if (outputCount_ == 0 || type_ < 2 || type_ > 4)
        return "N/A";
    const char* p = type_ == 4 ? "AO" : "Y";
    return wxString::Format("%3d Outputs, %s%d - %s%d", outputCount_, p, outputStart_, p,
                            outputStart_ + outputCount_ - 1);
}

template <IODeviceVariant V>
wxString BasicIODevice<V>::GetInputStartText() const {
    // SetStartText reads this form back, so the prefix length here must agree with the number of
    // letters it drops for the same type.
    return wxString::Format(type_ == 4 ? "AI%d" : "X%d", inputStart_);
}

template <IODeviceVariant V>
wxString BasicIODevice<V>::GetOutputStartText() const {
    return wxString::Format(type_ == 4 ? "AO%d" : "Y%d", outputStart_);
}

// The member templates are defined in this source file, so each variant in use must be
// instantiated here.
template class BasicIODevice<IODeviceVariant::Generic>;
template class BasicIODevice<IODeviceVariant::QX5>;

// The file ---------------------------------------------------------------------------------------

namespace {

// This is a printf format whose single %s takes the file path; a literal percent sign added to it
// would have to be doubled. Each line must keep its leading #, which makes the reader skip it.
const char kHeader[] =
    "#FILE: %s\n"
    "#Device Types: 1=OpenController\n"
    "#              2=Woodhead RJLnxx  TEN-888-R18-05\n"
    "#              3=Allen Bradley 1794-IB10XOB6\n"
    "#              4=Allen Bradley 1794-IF2XOF2I\n"
    "#\n"
    "#Device Ctrl   Scan     Device           Starting Input Starting Output\n"
    "#Type   Number Interval Address          Input    Size  Output   Size\n"
    "#------ ------ -------- ---------------- -------- ----- -------- ------\n";

template <typename... Args>
std::string Printf(const char* format, Args... args) {
    // The first call only measures. The buffer gets one extra byte for the terminator that
    // snprintf writes, and the final resize removes it again.
    const int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0)
        return std::string();
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&out[0], out.size(), format, args...);
    out.resize(static_cast<size_t>(n));
    return out;
}

// Accepts LF, CR and CR LF as line ends. Empty lines are kept in the result, because
// ReadDeviceFile derives its line numbers from the index.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    bool any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(cur);
            cur.clear();
            // CR LF is one line end; without skipping the LF each such line would be followed by
            // an empty one and the line numbers would double.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    // Text after the last line end still counts as a line, but a file ending in a line end gets no
    // extra empty one.
    if (any)
        lines.push_back(cur);
    return lines;
}

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        if (comma == std::string::npos) {
            // An empty line still gives one empty field, so the result has at least one entry and
            // callers may read index 0.
            if (start < line.size() || fields.empty())
                fields.push_back(Trim(line.substr(start)));
            break;
        }
        fields.push_back(Trim(line.substr(start, comma - start)));
        start = comma + 1;
        if (start >= line.size())
            break;  // a comma at the end of the line gives no further field
    }
    return fields;
}

// Tests the form only, not the range: "99999999999" counts as a number here and is then reported
// as an invalid type instead of being skipped as a comment.
bool IsNumberText(const std::string& s) {
    size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    if (i >= s.size())
        return false;
    for (; i < s.size(); ++i)
        if (!IsDigit(s[i]))
            return false;
    return true;
}

}  // namespace

template <class Device>
std::string FormatDeviceFile(const BasicIODeviceList<Device>& devices, const wxString& path) {
    std::string out = Printf(kHeader, Narrow(path).c_str());
    for (const auto& d : devices) {
        const std::string ip = Narrow(d->GetIPAddressText());
        if (d->GetType() == 1) {
            // Type 1 has no input or output mapping, so its line ends after the address. The
            // closing comma adds no field when read back, leaving the type and three parameters.
            out += Printf("%2d,%10d,%8d,%16s,\n", 1, d->GetController(),
                          static_cast<int>(d->GetScanInterval()), ip.c_str());
        } else {
            // The widths line the values up under the header's columns; the padding is harmless
            // because SplitFields trims every field.
            out += Printf("%2d,%10d,%8d,%16s,%8s,%5d,%8s,%6d\n", d->GetType(), d->GetController(),
                          static_cast<int>(d->GetScanInterval()), ip.c_str(),
                          Narrow(d->GetInputStartText()).c_str(), d->GetInputCount(),
                          Narrow(d->GetOutputStartText()).c_str(), d->GetOutputCount());
        }
    }
    return out;
}

template <class Device>
DeviceFileSave SaveDeviceFile(const BasicIODeviceList<Device>& devices, const wxString& path, wxString* error,
                              AtomicWriteReport* report) {
    CAtomicFile file;
    DeviceFileSave result = DeviceFileSave::kSaved;
    // Open, Write and Commit run in this order and the first failure decides the result; Commit is
    // not reached when Write fails. Refused separates a read-only outcome from the other errors.
    if (!file.Open(path))
        result = file.Refused() ? DeviceFileSave::kReadOnly : DeviceFileSave::kCannotCreate;
    else if (!file.Write(FormatDeviceFile(devices, path)) || !file.Commit())
        result = file.Refused() ? DeviceFileSave::kReadOnly : DeviceFileSave::kWriteFailed;
    // Error text and report are handed over whatever the result, and either pointer may be null.
    if (error)
        *error = file.Error();
    if (report)
        *report = file.Report();
    return result;
}

// Stops at the first bad line, after showing a message. Records are appended, so the list keeps
// what it held before the call, and on failure also the devices of the lines before the bad one.
template <class Device>
bool ReadDeviceFile(const std::string& contents, const wxString& path, const wxString& caption,
                    BasicIODeviceList<Device>* devices) {
    const std::vector<std::string> lines = SplitLines(contents);
    for (size_t index = 0; index < lines.size(); ++index) {
        const std::string& line = lines[index];
        if (line.empty())
            continue;  // no field at all: nothing to read
        const int lineNo = static_cast<int>(index + 1);
        const std::vector<std::string> f = SplitFields(line);
        // Returns false so that callers can return its result directly. Each format must take the
        // line number and then the path, in that order.
        auto fail = [&](const char* format, const std::string* value) {
            wxString text = wxString::Format(format, lineNo, path);
            if (value)
                text += "\nValue: " + FromGbk(*value);
            UserPrompt().ShowMessage(text, caption);
            return false;
        };
        // An empty first field is not a comment: a line of blanks alone, or one starting with a
        // comma, goes on and fails the type check below.
        if (!f[0].empty() && !IsNumberText(f[0]))
            continue;  // a comment (every header line is one)
        Device d;
        int32_t n = 0;
        if (!ParseInt32(f[0], &n) || n < 1 || n > 4)
            return fail("Invalid device type found at line %d in file %s.", nullptr);
        // Type 1 needs controller, interval and address, the others also start and size for both
        // directions. The subtraction cannot wrap, since SplitFields gives at least one field.
        if (f.size() - 1 < (n == 1 ? 3u : 7u))
            return fail("Invalid device entry found at line %d in file %s.\nMissing device parameters.",
                        nullptr);
        // Must come before the fields are read: with type 4 the text "AI16" loses two letters and
        // gives 16, while under another type only one would be dropped and "I16" refused.
        d.SetType(n);
        // Fields past the seventh are ignored. Optional further fields on a type 1 line are still
        // parsed, and a bad one fails the line.
        for (size_t k = 1; k < f.size() && k <= 7; ++k) {
            const std::string& v = f[k];
            int32_t x = 0;
            uint32_t dummy = 0;
            (void)dummy;
            switch (k) {
            case 1:
                if (!ParseInt32(v, &x))
                    return fail("Invalid Controller Number found at line %d in file %s.", &v);
                d.SetController(x);
                break;
            case 2:
                if (!ParseInt32(v, &x))
                    return fail("Invalid Scan Interval found at line %d in file %s.", &v);
                d.SetScanInterval(static_cast<uint32_t>(x));
                break;
            case 3:
                if (!d.SetIPAddressText(FromGbk(v)))
                    return fail("Invalid IP address found at line %d in file %s.", &v);
                break;
            case 4:
                if (!d.SetInputStartText(FromGbk(v)))
                    return fail("Invalid Input Address found at line %d in file %s.", &v);
                break;
            case 5:
                if (!ParseInt32(v, &x))
                    return fail("Invalid number of inputs found at line %d in file %s.", &v);
                d.SetInputCount(x);
                break;
            case 6:
                if (!d.SetOutputStartText(FromGbk(v)))
                    return fail("Invalid Output Address found at line %d in file %s.", &v);
                break;
            case 7:
                if (!ParseInt32(v, &x))
                    return fail("Invalid number of outputs found at line %d in file %s.", &v);
                d.SetOutputCount(x);
                break;
            }
        }
        // Reached only when every field of the line was accepted, so no half-filled record enters
        // the list.
        devices->push_back(std::make_unique<Device>(d));
    }
    return true;
}

// These three functions are templates defined here as well, so each needs an instantiation for
// both device classes.
template std::string FormatDeviceFile<CIODevice>(const CIODeviceList&, const wxString&);
template std::string FormatDeviceFile<CQX5IODevice>(const CQX5IODeviceList&, const wxString&);
template DeviceFileSave SaveDeviceFile<CIODevice>(const CIODeviceList&, const wxString&, wxString*,
                                                  AtomicWriteReport*);
template DeviceFileSave SaveDeviceFile<CQX5IODevice>(const CQX5IODeviceList&, const wxString&, wxString*,
                                                     AtomicWriteReport*);
template bool ReadDeviceFile<CIODevice>(const std::string&, const wxString&, const wxString&,
                                        CIODeviceList*);
template bool ReadDeviceFile<CQX5IODevice>(const std::string&, const wxString&, const wxString&,
                                           CQX5IODeviceList*);

}  // namespace ctrlconfig
