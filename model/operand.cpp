// Operand parameter types and the operand parser. Parsing works on an upper-case ASCII copy of
// the text; numbers are read with overflow checks, so an address or constant too large for its
// area or width is refused, never wrapped.
#include "model/operand.h"

#include "base/num_text.h"
#include "model/cpu_types.h"
#include "model/gbk_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Turns the text of an operand into a kind, a 32-bit value and a canonical spelling, or into a
// result code that tells why it was refused. ParseOperand trims and upper-cases a working copy,
// then lets its first character choose between ParseConstant and ParseAddress. Both ask the
// parameter type table which kinds are accepted, and both rewrite the working copy, which reaches
// the caller's text only on success. The same kind lists, each closed by END, also supply the
// default texts.
constexpr int END = OPK_NONE;

// Accepted kinds per parameter type, in order (the first gives a new operand its text).
const int kBits[] = {OPK_M, OPK_I, OPK_Q, OPK_SM, OPK_S, OPK_L, OPK_V, OPK_T, OPK_C, END};
const int kBitsMIQTC[] = {OPK_M, OPK_I, OPK_Q, OPK_T, OPK_C, END};
const int kBytesC[] = {OPK_VB, OPK_IB, OPK_QB, OPK_MB, OPK_SMB, OPK_SB, OPK_LB, OPK_AC,
                       OPK_IND_LD, OPK_IND_VD, OPK_IND_AC, OPK_CONST8, END};
const int kBytes[] = {OPK_VB, OPK_IB, OPK_QB, OPK_MB, OPK_SMB, OPK_SB, OPK_LB, OPK_AC,
                      OPK_IND_LD, OPK_IND_VD, OPK_IND_AC, END};
const int kWordsInC[] = {OPK_VW, OPK_IW, OPK_QW, OPK_MW, OPK_SMW, OPK_SW, OPK_LW, OPK_AIW,
                         OPK_TW, OPK_CW, OPK_AC, OPK_IND_LD, OPK_IND_VD, OPK_IND_AC,
                         OPK_CONST16, END};
// Differs from kWordsInC in two ways: OPK_AQW stands in place of OPK_AIW, and no constant is
// accepted.
const int kWordsOut[] = {OPK_VW, OPK_IW, OPK_QW, OPK_MW, OPK_SMW, OPK_SW, OPK_LW, OPK_AQW,
                         OPK_TW, OPK_CW, OPK_AC, OPK_IND_LD, OPK_IND_VD, OPK_IND_AC, END};
const int kDwordsHcC[] = {OPK_VD, OPK_ID, OPK_QD, OPK_MD, OPK_SMD, OPK_SD, OPK_LD, OPK_HC,
                          OPK_AC, OPK_IND_LD, OPK_IND_VD, OPK_IND_AC, OPK_CONST32, END};
const int kDwords[] = {OPK_VD, OPK_ID, OPK_QD, OPK_MD, OPK_SMD, OPK_SD, OPK_LD, OPK_AC,
                       OPK_IND_LD, OPK_IND_VD, OPK_IND_AC, END};
// The kinds of kDwordsHcC plus the OPK_ADDR ones, with the constant still last.
const int kDwordsAddrC[] = {OPK_VD, OPK_ID, OPK_QD, OPK_MD, OPK_SMD, OPK_SD, OPK_LD, OPK_HC,
                            OPK_AC, OPK_IND_LD, OPK_IND_VD, OPK_IND_AC, OPK_ADDR_VB,
                            OPK_ADDR_IB, OPK_ADDR_QB, OPK_ADDR_MB, OPK_ADDR_SB, OPK_ADDR_T,
                            OPK_ADDR_C, OPK_CONST32, END};
const int kRealsC[] = {OPK_VD, OPK_ID, OPK_QD, OPK_MD, OPK_SMD, OPK_SD, OPK_LD, OPK_AC,
                       OPK_IND_LD, OPK_IND_VD, OPK_IND_AC, OPK_CONSTREAL, END};
const int kVbLb[] = {OPK_VB, OPK_LB, OPK_IND_LD, OPK_IND_VD, OPK_IND_AC, END};
const int kS[] = {OPK_S, END};
const int kConst8[] = {OPK_CONST8, END};
const int kWordsNoAnalog[] = {OPK_VW, OPK_IW, OPK_QW, OPK_MW, OPK_SMW, OPK_SW, OPK_LW, OPK_TW,
                              OPK_CW, OPK_AC, OPK_IND_LD, OPK_IND_VD, OPK_IND_AC, END};
const int kBytesNoAc[] = {OPK_VB, OPK_IB, OPK_QB, OPK_MB, OPK_SMB, OPK_SB, OPK_LB,
                          OPK_IND_LD, OPK_IND_VD, OPK_IND_AC, END};
const int kC[] = {OPK_C, END};
const int kT[] = {OPK_T, END};
const int kVb[] = {OPK_VB, END};
const int kIb[] = {OPK_IB, END};
const int kQb[] = {OPK_QB, END};
const int kQ[] = {OPK_Q, END};
const int kConst16[] = {OPK_CONST16, END};
const int kConst32[] = {OPK_CONST32, END};
const int kMemory[] = {OPK_I,  OPK_Q,   OPK_M,  OPK_SM,  OPK_S,  OPK_V,  OPK_T,   OPK_C,
                       OPK_IB, OPK_QB,  OPK_MB, OPK_SMB, OPK_SB, OPK_VB, OPK_TW,  OPK_CW,
                       OPK_IW, OPK_QW,  OPK_MW, OPK_SMW, OPK_SW, OPK_VW, OPK_AIW, OPK_AQW,
                       OPK_ID, OPK_QD,  OPK_MD, OPK_SMD, OPK_SD, OPK_VD, OPK_HC,  END};
// Holds neither constants nor OPK_TW and OPK_CW; timers and counters appear here only as OPK_T and
// OPK_C.
const int kAny[] = {OPK_I,      OPK_Q,       OPK_M,       OPK_SM,      OPK_S,       OPK_L,
                    OPK_V,      OPK_T,       OPK_C,       OPK_IB,      OPK_QB,      OPK_MB,
                    OPK_SMB,    OPK_SB,      OPK_VB,      OPK_LB,      OPK_IW,      OPK_QW,
                    OPK_MW,     OPK_SMW,     OPK_SW,      OPK_VW,      OPK_LW,      OPK_AIW,
                    OPK_AQW,    OPK_ID,      OPK_QD,      OPK_MD,      OPK_SMD,     OPK_SD,
                    OPK_VD,     OPK_LD,      OPK_HC,      OPK_AC,      OPK_IND_LD,  OPK_IND_VD,
                    OPK_IND_AC, OPK_ADDR_VB, OPK_ADDR_IB, OPK_ADDR_QB, OPK_ADDR_MB, OPK_ADDR_SB,
                    OPK_ADDR_T, OPK_ADDR_C,  END};
// Stands in for the list of an invalid type, so callers can walk the result without a null test.
const int kNoKinds[] = {END};

struct ParamTypeRow {
    int dataType;
    const int* kinds;
};

// The position of a row is the parameter type number, so inserting or moving a row changes the
// meaning of the numbers after it. Rows may share a list and differ in data type: 5 and 7 both use
// kWordsInC, as S16 and U16.
const ParamTypeRow kParamTypes[kParamTypeCount] = {
    {DataType::BIT, kBits},           {DataType::BIT, kBits},       // 0, 1
    {DataType::BIT, kBitsMIQTC},      {DataType::U8, kBytesC},      // 2, 3
    {DataType::U8, kBytes},           {DataType::S16, kWordsInC},   // 4, 5
    {DataType::S16, kWordsOut},       {DataType::U16, kWordsInC},   // 6, 7
    {DataType::U16, kWordsOut},       {DataType::S32, kDwordsHcC},  // 8, 9
    {DataType::S32, kDwords},         {DataType::U32, kDwordsAddrC},  // 10, 11
    {DataType::U32, kDwords},         {DataType::REAL, kRealsC},    // 12, 13
    {DataType::REAL, kDwords},        {DataType::U8, kVbLb},        // 14, 15
    {DataType::BIT, kS},              {DataType::U8, kConst8},      // 16, 17
    {DataType::S16, kWordsNoAnalog},  {DataType::U8, kBytesNoAc},   // 18, 19
    {DataType::U8, kC},               {DataType::U8, kT},           // 20, 21
    {DataType::U8, kVb},              {DataType::U8, kIb},          // 22, 23
    {DataType::U8, kQb},              {DataType::BIT, kQ},          // 24, 25
    {DataType::U16, kConst16},        {DataType::U32, kConst32},    // 26, 27
    {DataType::BIT, kMemory},         {DataType::BIT, kAny},        // 28, 29
};

bool ValidType(int type) { return type >= 0 && type < kParamTypeCount; }

// A complete unsigned number of the base made of digits only; false when it does not fit 32 bits.
bool ReadUnsigned(const std::string& s, size_t from, int base, uint64_t* out) {
    // A prefix or sign with no digits behind it is refused, not read as zero.
    if (from >= s.size()) return false;
    uint64_t v = 0;
    for (size_t i = from; i < s.size(); ++i) {
        const char c = s[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        // One loop serves bases 2, 10 and 16: 'A' becomes 10 and passes only for base 16, and '2'
        // fails for base 2. Lower-case letters need no case here because the text is already
        // upper-case.
        if (d >= base) return false;
        v = v * base + d;
        // Tested after each digit, so v is at most 32 bits wide before the next multiplication and
        // the 64-bit sum cannot wrap.
        if (v > 0xFFFFFFFFull) return false;
    }
    *out = v;
    return true;
}

// A complete decimal integer that is not negative (a leading sign allowed), at most limit.
bool ReadAddressNumber(const char* s, size_t size, long long limit, long long* out) {
    size_t i = 0;
    bool negative = false;
    // The sign is consumed here and judged after the digits: "+5" reads as 5, "-0" as 0, and "-5"
    // is refused.
    if (i < size && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i >= size) return false;
    long long v = 0;
    for (; i < size; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        // Stopping at the first excess keeps v * 10 + 9 far inside long long, however many digits
        // follow.
        if (v > limit) return false;
    }
    if (negative && v != 0) return false;
    *out = v;
    return true;
}

// Names of up to three characters packed into one number, grouped by their first character
// and ordered by length (longest first), then kind: the name at the start of a text is found by
// a few integer compares; longer names never match.
struct KindNameTable {
    struct Entry {
        uint32_t key;
        uint8_t length;
        int16_t kind;
    };
    // Indexed by the first character as an unsigned byte, so 256 slots cover any value.
    std::vector<Entry> byFirst[256];
};

// The first character lands in the lowest byte: "VB" packs to 0x4256. Masking the low bytes of a
// longer text therefore leaves exactly its prefix. The shift allows at most four characters; the
// callers pass no more than three.
uint32_t PackName(const char* s, size_t len) {
    uint32_t key = 0;
    for (size_t i = 0; i < len; ++i) key |= static_cast<uint32_t>(static_cast<unsigned char>(s[i])) << (8 * i);
    return key;
}

const KindNameTable& KindNames() {
    static const KindNameTable table = [] {
        KindNameTable t{};
        // Longer names are entered first, so a two-character name is tried before a one-character
        // name it starts with. Among kinds that share a name, the one with the lower number is
        // found first.
        for (size_t len = 3; len >= 1; --len)
            for (int k = 0; k < kOperandKindCount; ++k) {
                const char* name = GetOperandKindNameAscii(k);
                // Also drops empty names and names over three characters, since len runs only from
                // 3 to 1.
                if (std::strlen(name) != len) continue;
                t.byFirst[static_cast<unsigned char>(name[0])].push_back(
                    {PackName(name, len), static_cast<uint8_t>(len), static_cast<int16_t>(k)});
            }
        return t;
    }();
    return table;
}

// The operand kind named at the start of the text: the first kind whose whole name equals the
// first three, then two, then one characters.
int MatchKindName(const std::string& s, size_t* nameLength) {
    if (s.empty()) return -1;
    static const uint32_t kMask[4] = {0, 0xFFu, 0xFFFFu, 0xFFFFFFu};
    // A text shorter than three characters leaves the upper bytes zero; the length test in the
    // loop keeps longer names from being compared with it.
    const uint32_t key = PackName(s.data(), std::min<size_t>(s.size(), 3));
    for (const KindNameTable::Entry& e : KindNames().byFirst[static_cast<unsigned char>(s[0])])
        if (e.length <= s.size() && (key & kMask[e.length]) == e.key) {
            *nameLength = e.length;
            return e.kind;
        }
    return -1;
}

// Decimal digits of v into the end of a buffer; returns the first digit.
char* FormatDecimal(long long v, char* end) {
    char* p = end;
    // Runs at least once so that 0 gives "0". The value must not be negative, because its
    // remainders would not map to digits; callers add the sign themselves. No terminator is
    // written, so the text is bounded by the end pointer.
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    return p;
}

// Finds the kind by name, settles it against the CPU and the parameter type, reads the number in
// the form that kind needs and rebuilds the text from the parsed parts. The value and the kind are
// written only on success.
int ParseAddress(std::string& s, int cpuType, int paramType, int32_t* value, int* kindOut) {
    size_t nameLength = 0;
    int kind = MatchKindName(s, &nameLength);
    if (kind < 0) return ParseResult::NO_KIND;
    if (!(IsOperandKindAvailable(cpuType, kind) && IsKindAcceptedByParamType(paramType, kind))) {
        // OPK_T and OPK_C get a second chance as OPK_TW and OPK_CW. A text matched as OPK_T is
        // thus still taken by a list such as kWordsInC, which holds only the word form; other
        // refused kinds end here.
        const int word = kind == OPK_T ? OPK_TW : kind == OPK_C ? OPK_CW : -1;
        if (word < 0 || !IsOperandKindAvailable(cpuType, word) ||
            !IsKindAcceptedByParamType(paramType, word))
            return ParseResult::NO_KIND;
        kind = word;
    }
    // Points into s, so s may be rewritten only after the last read through this pointer.
    const char* rest = s.data() + nameLength;
    const size_t n = s.size() - nameLength;
    if (n == 0) return ParseResult::BAD_ADDRESS;
    long long address = 0;
    // Canonical text: the kind's name, the byte or element number, and ".bit" for bit kinds.
    char canonical[48];
    char* const end = canonical + sizeof canonical;
    char* first;
    // Relies on the numbering of the kinds: those up to OPK_V need the byte.bit form, the rest a
    // plain number.
    if (kind <= OPK_V) {
        // The shortest form is "0.0", and the bit is a single digit from 0 to 7.
        if (n < 3 || rest[n - 2] != '.' || rest[n - 1] < '0' || rest[n - 1] > '7')
            return ParseResult::BAD_ADDRESS;
        long long byte = 0;
        // The limit is 268435455, the largest byte whose bit 7 still fits: 268435455 * 8 + 7 =
        // 2147483647.
        if (!ReadAddressNumber(rest, n - 2, (std::numeric_limits<int32_t>::max() - 7) / 8, &byte))
            return ParseResult::BAD_ADDRESS;
        const int bit = rest[n - 1] - '0';
        // Bit addresses count bits from the start of the area: "3.5" gives 3 * 8 + 5 = 29.
        address = byte * 8 + bit;
        end[-2] = '.';
        end[-1] = static_cast<char>('0' + bit);
        first = FormatDecimal(byte, end - 2);
    } else {
        if (!ReadAddressNumber(rest, n, std::numeric_limits<int32_t>::max(), &address))
            return ParseResult::BAD_ADDRESS;
        // Printing the parsed number drops a plus sign and leading zeros, so "+007" becomes "7".
        first = FormatDecimal(address, end);
    }
    // Both branches keep the address within int32_t, so the narrowing loses nothing before the
    // CPU's own limits are applied.
    if (!IsOperandAddressValid(cpuType, kind, static_cast<int>(address)))
        return ParseResult::BAD_ADDRESS;
    const char* name = GetOperandKindNameAscii(kind);
    const size_t nameSize = std::strlen(name);
    // The number part takes at most 11 characters, which leaves 37 in front of it for the name; a
    // longer name is joined in the string instead.
    if (static_cast<size_t>(first - canonical) >= nameSize) {
        first -= nameSize;
        std::memcpy(first, name, nameSize);
        s.assign(first, static_cast<size_t>(end - first));
    } else {
        s.assign(name);
        s.append(first, end);
    }
    *value = static_cast<int32_t>(address);
    *kindOut = kind;
    return ParseResult::OK;
}

// "%g" of the value with ".0" added when the text has no point.
std::string RealTextAscii(double value) {
    // A whole number below a million is printed by "%g" as its digits ("-0" for negative zero),
    // the usual stored constant: no formatter needed.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e6) {
        char buf[24];
        // Two characters are held back behind the digits for ".0".
        char* const end = buf + sizeof buf - 2;
        char* p = FormatDecimal(static_cast<long long>(std::fabs(value)), end);
        // signbit also sees negative zero, which a comparison with 0 would miss, so it prints as
        // "-0.0".
        if (std::signbit(value)) *--p = '-';
        end[0] = '.';
        end[1] = '0';
        return std::string(p, end + 2);
    }
    std::string s = FormatDoubleC(value, "%g");
    // "%g" gives 1000000 as "1e+06", which becomes "1.0e+06" because the ".0" must precede the
    // exponent. 123456.7 is rounded to "123457" and gets ".0" at the end.
    if (s.find('.') == std::string::npos) {
        const size_t e = s.find('e');
        if (e == std::string::npos) s += ".0";
        else s.insert(e, ".0");
    }
    return s;
}

// CheckNotation picks one by the first character and refines it by '#' and '.'; ParseInteger and
// ParseReal then accept only the notations they can read.
enum Notation { DECIMAL, PLUS, MINUS, POINT, QUOTED, BASE2, BASE16, REAL, POS_REAL, NEG_REAL };

bool IsRealNotation(Notation n) { return n == REAL || n == POS_REAL || n == NEG_REAL; }

// Judges only the shape of a constant: first character, then '#', points, quotes and signs, each
// step refining the notation or refusing the text. The digits are left to the readers that follow.
// The text must not be empty, since s[0] is read at once.
bool CheckNotation(const std::string& s, bool realKind, Notation* out) {
    const size_t len = s.size();
    const char c0 = s[0];
    Notation n = (c0 >= '0' && c0 <= '9') ? DECIMAL
                 : c0 == '+'              ? PLUS
                 : c0 == '-'              ? MINUS
                 : c0 == '.'              ? POINT
                                          : QUOTED;
    const size_t hash = s.find('#');
    if (hash != std::string::npos && n != QUOTED) {
        // A base prefix must begin with a digit, so "+16#FF" is refused.
        if (n != DECIMAL) return false;
        // Just one '#' is allowed, with something behind it. Of the prefixes only "2" and "16"
        // pass, so "8#17" is refused.
        if (s.find('#', hash + 1) != std::string::npos || hash + 1 >= len) return false;
        if (hash == 1 && c0 == '2') n = BASE2;
        else if (hash == 2 && s.compare(0, 2, "16") == 0) n = BASE16;
        else return false;
    }
    const size_t firstPoint = s.find('.');
    if (firstPoint != std::string::npos) {
        // A point at the very end, as in "5.", is refused. This also guarantees that the character
        // after the first point exists when it is read below.
        if (s.rfind('.') == len - 1) return false;
        const bool onePoint = s.find('.', firstPoint + 1) == std::string::npos;
        switch (n) {
        case DECIMAL:
            if (s.find('\'') != std::string::npos || !onePoint) return false;
            n = REAL;
            break;
        case MINUS: n = NEG_REAL; break;
        case PLUS: n = POS_REAL; break;
        case POINT:
            if (!onePoint || firstPoint != 0) return false;
            break;
        case BASE2:
        case BASE16: return false;
        default: break;
        }
        // A digit must follow the point: "1.E5" is refused, "1.0E5" is not.
        if (s[firstPoint + 1] < '0' || s[firstPoint + 1] > '9') return false;
    } else if (n == DECIMAL && realKind) {
        // For a real type, "5" and "1E-5" count as REAL even without a point; the exponent's sign
        // would otherwise fail the sign test below.
        n = REAL;
    }
    if (s.find('\'') != std::string::npos) {
        const size_t lastQuote = s.rfind('\'');
        // Quotes must enclose the whole text; a lone quote is both first and last and is refused.
        if (n != QUOTED || lastQuote != len - 1 || lastQuote == 0) return false;
    }
    for (char sign : {'+', '-'}) {
        const size_t p = s.rfind(sign);
        if (p == std::string::npos) continue;
        if (p == len - 1) return false;
        if (p == 0) continue;
        // Beyond the front, a sign may stand only directly after the E of a real number: "-1.5E-3"
        // passes, while "5-3" does not.
        if (!IsRealNotation(n) || s[p - 1] != 'E') return false;
        // Starts at 1 to leave the leading sign out, and refuses a second sign before the
        // exponent's.
        for (size_t i = 1; i < p; ++i)
            if (s[i] == '+' || s[i] == '-') return false;
    }
    *out = n;
    return true;
}

// The width is 0, 1 or 2 for 8, 16 or 32 bits and indexes the limit and format tables. The
// notation, not the signedness of the parameter type, selects the limit: at width 1 "65535" passes
// and is stored as 65535, "+32768" is out of range, and "-1" is stored as -1. On success the text
// becomes canonical, except for base 2.
int ParseInteger(std::string& s, Notation n, int width, int32_t* value) {
    static const uint64_t kUnsignedLimit[3] = {255, 65535, 4294967295ull};
    static const uint64_t kMinusLimit[3] = {128, 32768, 2147483648ull};
    static const uint64_t kPlusLimit[3] = {127, 32767, 2147483647ull};
    static const char* const kHexFormat[3] = {"16#%.2X", "16#%.4X", "16#%.8X"};
    uint64_t v = 0;
    // Decimal texts are written by hand: constants are among the most common operands.
    char text[40];
    char* const end = text + sizeof text;
    const char* first = text;
    switch (n) {
    case DECIMAL:
        if (!ReadUnsigned(s, 0, 10, &v)) return ParseResult::BAD_CONSTANT;
        if (v > kUnsignedLimit[width]) return ParseResult::CONSTANT_RANGE;
        *value = static_cast<int32_t>(static_cast<uint32_t>(v));
        first = FormatDecimal(static_cast<long long>(v), end);
        break;
    case MINUS: {
        if (!ReadUnsigned(s, 1, 10, &v)) return ParseResult::BAD_CONSTANT;
        // The magnitude may be one more than for PLUS: at width 0 "-128" passes and "-129" does
        // not. The negation below is done in 64 bits because 2147483648 has no positive int32_t
        // form.
        if (v > kMinusLimit[width]) return ParseResult::CONSTANT_RANGE;
        *value = static_cast<int32_t>(-static_cast<int64_t>(v));
        char* p = FormatDecimal(static_cast<long long>(v), end);
        if (v != 0) *--p = '-';  // "-0" reads back as "0"
        first = p;
        break;
    }
    case PLUS: {
        if (!ReadUnsigned(s, 1, 10, &v)) return ParseResult::BAD_CONSTANT;
        if (v > kPlusLimit[width]) return ParseResult::CONSTANT_RANGE;
        *value = static_cast<int32_t>(v);
        // The plus sign is part of the canonical text, so "+005" becomes "+5" and not "5".
        char* p = FormatDecimal(static_cast<long long>(v), end);
        *--p = '+';
        first = p;
        break;
    }
    case BASE16: {
        // Reading starts behind the three characters of "16#".
        if (!ReadUnsigned(s, 3, 16, &v)) return ParseResult::BAD_CONSTANT;
        if (v > kUnsignedLimit[width]) return ParseResult::CONSTANT_RANGE;
        *value = static_cast<int32_t>(static_cast<uint32_t>(v));
        // Padded with zeros to the full width: "16#F" becomes "16#0F" for 8 bits and "16#000F" for
        // 16.
        const int len = std::snprintf(text, sizeof text, kHexFormat[width], static_cast<unsigned>(v));
        s.assign(text, static_cast<size_t>(len));
        return ParseResult::OK;
    }
    case BASE2:
        if (!ReadUnsigned(s, 2, 2, &v)) return ParseResult::BAD_CONSTANT;
        if (v > kUnsignedLimit[width]) return ParseResult::CONSTANT_RANGE;
        *value = static_cast<int32_t>(static_cast<uint32_t>(v));
        return ParseResult::OK;  // keeps the text as typed
    // Notations with a point or quotes have no integer reading, so "1.5" is refused for a byte.
    default: return ParseResult::BAD_CONSTANT;
    }
    // Only the three decimal cases arrive here; they fill the buffer from its end, so the text
    // runs from first to end.
    s.assign(first, static_cast<size_t>(end - first));
    return ParseResult::OK;
}

// The value handed back is the bit pattern of a single-precision number, not a converted integer.
int ParseReal(std::string& s, Notation n, int32_t* value) {
    if (n == BASE2) return ParseResult::BAD_CONSTANT;
    // Hexadecimal digits give the bit pattern directly: "16#3F800000" is 1.0.
    if (n == BASE16) {
        uint64_t v = 0;
        if (!ReadUnsigned(s, 3, 16, &v)) return ParseResult::BAD_CONSTANT;
        *value = static_cast<int32_t>(static_cast<uint32_t>(v));
        char text[16];
        std::snprintf(text, sizeof text, "16#%.8X", static_cast<unsigned>(v));
        s = text;
        return ParseResult::OK;
    }
    // Only a plain decimal number: no hexadecimal float, infinity or NaN spelling.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'E' || c == '+' || c == '-'))
            return ParseResult::BAD_CONSTANT;
    double d = 0;
    if (!ParseDoubleC(s, &d)) return ParseResult::BAD_CONSTANT;
    const float f = static_cast<float>(d);
    // A value beyond single precision would become infinity in the controller.
    if (std::isinf(f)) return ParseResult::CONSTANT_RANGE;
    uint32_t bits;
    // Copies the bits unchanged, so 1.0 is stored as 0x3F800000; a cast would store 1.
    std::memcpy(&bits, &f, sizeof bits);
    *value = static_cast<int32_t>(bits);
    // Different spellings meet in one text: "5" and "5.00" both become "5.0".
    s = RealTextAscii(f);
    return ParseResult::OK;
}

// The data type of the parameter alone decides the constant's kind; the list must then accept that
// kind. The notation is checked last, because a real type reads plain digits differently.
int ParseConstant(std::string& s, int paramType, int32_t* value, int* kindOut) {
    const int d = GetParamDataType(paramType);
    int kind = OPK_CONST8;
    if (d == DataType::U16 || d == DataType::S16) kind = OPK_CONST16;
    else if (d == DataType::U32 || d == DataType::S32) kind = OPK_CONST32;
    else if (d == DataType::REAL) kind = OPK_CONSTREAL;
    *kindOut = kind;
    // The kind is already reported at this point, so a refusal still tells the caller which
    // constant kind was tried. BIT needs its own test because it falls through to OPK_CONST8
    // above.
    if (d == DataType::BIT || !IsKindAcceptedByParamType(paramType, kind))
        return ParseResult::BAD_CONSTANT;
    Notation n;
    if (!CheckNotation(s, kind == OPK_CONSTREAL, &n)) return ParseResult::BAD_CONSTANT;
    if (kind == OPK_CONSTREAL) return ParseReal(s, n, value);
    // Turns the kind into a width index, which requires OPK_CONST8, OPK_CONST16 and OPK_CONST32 to
    // be numbered consecutively.
    return ParseInteger(s, n, kind - OPK_CONST8, value);
}

wxString AsciiText(const char* s) { return AsciiBytesToText(s, std::strlen(s)); }

bool SameAscii(const wxString& text, const std::string& s) {
    if (text.length() != s.size()) return false;
    const wxStringCharType* chars = text.wx_str();
    for (size_t i = 0; i < s.size(); ++i)
        if (chars[i] != static_cast<wxStringCharType>(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// Only ASCII blanks are trimmed; a no-break space stays in the text and makes it NOT_ASCII.
bool IsTrimBlank(wxUniChar c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

int GetParamDataType(int type) { return ValidType(type) ? kParamTypes[type].dataType : 0; }

// The result is not null, even for an invalid type, and is read up to END.
const int* GetParamTypeKinds(int type) { return ValidType(type) ? kParamTypes[type].kinds : kNoKinds; }

bool IsKindAcceptedByParamType(int type, int kind) {
    for (const int* k = GetParamTypeKinds(type); *k != END; ++k)
        if (*k == kind) return true;
    return false;
}

// Refusals have a fixed precedence: EMPTY, BLANK, NOT_ASCII, BAD_TYPE, then the parser's own, so
// "VB 1" is BLANK even for an invalid type. The text and the value change only on OK. The kind is
// also an input and must be initialized, since it is read before parsing and handed back after a
// refusal.
int ParseOperand(wxString& text, int cpuType, int paramType, int32_t* value, int* kind) {
    const wxStringCharType* chars = text.wx_str();
    size_t b = 0, e = text.length();
    while (b < e && IsTrimBlank(chars[b])) ++b;
    while (e > b && IsTrimBlank(chars[e - 1])) --e;
    if (b == e) return ParseResult::EMPTY;
    std::string s(e - b, '\0');
    size_t n = 0;
    bool blank = false, wide = false;
    for (size_t i = b; i < e; ++i) {
        const wxStringCharType c = chars[i];
        if (c == ' ') blank = true;
        // The unsigned cast makes a negative character unit large, so it counts as non-ASCII too.
        if (static_cast<uint32_t>(c) >= 0x80) {
            wide = true;
        } else {
            char a = static_cast<char>(c);
            // Done by hand so that the result does not depend on the locale.
            if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
            s[n++] = a;
        }
    }
    s.resize(n);
    if (blank) return ParseResult::BLANK;
    if (wide) return ParseResult::NOT_ASCII;
    if (!ValidType(paramType)) return ParseResult::BAD_TYPE;

    int32_t parsedValue = 0;
    // Seeded with the caller's kind, which therefore survives when ParseAddress refuses the text.
    int parsedKind = *kind;
    // At least one character is present: the trimmed range was not empty, and texts with non-ASCII
    // characters have already been refused.
    const char c0 = s[0];
    const bool constant = (c0 >= '0' && c0 <= '9') || c0 == '+' || c0 == '-' || c0 == '.' || c0 == '\'';
    const int result = constant ? ParseConstant(s, paramType, &parsedValue, &parsedKind)
                                : ParseAddress(s, cpuType, paramType, &parsedValue, &parsedKind);
    *kind = parsedKind;
    if (result != ParseResult::OK) return result;
    *value = parsedValue;
    // A stored operand is usually canonical already: keep the text then.
    if (!SameAscii(text, s)) text = AsciiBytesToText(s.data(), s.size());
    return ParseResult::OK;
}

// Not a pure test: a valid text is rewritten in canonical form, as by ParseOperand.
bool IsOperandTextValid(wxString& text, int cpuType, int32_t* value, int* kind) {
    return ParseOperand(text, cpuType, kAnyOperandParamType, value, kind) == ParseResult::OK;
}

bool GetDefaultOperandText(wxString* text, int paramType, int index, int* kind) {
    *text = AsciiText("?????");
    if (!ValidType(paramType)) return false;
    const bool bit = GetParamDataType(paramType) == DataType::BIT;
    if (bit) *text = AsciiText("?.??");
    const int* kinds = GetParamTypeKinds(paramType);
    // Walks the list up to the index, so an index beyond END stops there and nothing past the
    // array is read.
    for (int i = 0; i < index; ++i)
        if (kinds[i] == END) return false;
    // A negative index skips the loop and must be refused before it is used as a subscript.
    if (index < 0 || kinds[index] == END) return false;
    const int k = kinds[index];
    *kind = k;
    if (k == OPK_CONST8 || k == OPK_CONST16 || k == OPK_CONST32) {
        *text = AsciiText("0");
    } else {
        std::string name = GetOperandKindNameAscii(k);
        // Index 0 of kBits gives the name of OPK_M followed by "0.0"; index 0 of kBytes gives that
        // of OPK_VB followed by "0".
        name += bit ? "0.0" : "0";
        *text = AsciiBytesToText(name.data(), name.size());
    }
    return true;
}

// Shares RealTextAscii with ParseReal, so a value formatted here has the spelling the parser
// stores: 5 gives "5.0".
wxString FormatRealText(double value) {
    const std::string s = RealTextAscii(value);
    return AsciiBytesToText(s.data(), s.size());
}
