// The gzip member walk: a bit reader over pieces of the stream, canonical Huffman codes with a
// table for short codes and one for whole short symbols, and the walk through headers, blocks and
// trailers. Its rules are zlib's inflate rules, so that both find the same member ends.
#include "model/gzip_walk.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace zlib {

namespace {

uint64_t LittleEndian64(const uint8_t* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    return word;
}

// The symbol loop runs once per symbol of a stream: its steps are inlined, so that the bit buffer
// stays in registers.
#define RS_GZIP_INLINE inline __attribute__((always_inline))

// The bits of a stream, least significant first as deflate packs them, fetched a piece at a time,
// so that skipping stored data reads none of it.
class BitReader {
public:
    BitReader(const GzipBytes& bytes, size_t size) : bytes_(bytes), size_(size) {}

    // At least n ≤ 56 bits buffered; false when the stream ends first (what it holds stays buffered).
    bool Need(int n) {
        if (count_ >= n) return true;
        if (end_ - at_ >= 8) {
            // Eight bytes at once, as many of them kept as the buffer takes.
            buffer_ |= LittleEndian64(at_) << count_;
            const int taken = (63 - count_) / 8;
            at_ += taken;
            offset_ += static_cast<size_t>(taken);
            count_ += 8 * taken;
            buffer_ &= (uint64_t{1} << count_) - 1;  // bits past count_ are taken again later
            return true;
        }
        while (count_ < n) {
            if (at_ == end_ && !Fetch()) return false;
            buffer_ |= static_cast<uint64_t>(*at_++) << count_;
            count_ += 8;
            ++offset_;
        }
        return true;
    }
    uint64_t Peek() const { return buffer_; }
    int Buffered() const { return count_; }
    void Drop(int n) {
        buffer_ >>= n;
        count_ -= n;
    }
    bool Bits(int n, uint32_t* v) {
        if (!Need(n)) return false;
        *v = static_cast<uint32_t>(buffer_ & ((uint64_t{1} << n) - 1));
        Drop(n);
        return true;
    }
    // Drops the rest of the current byte.
    void Align() { Drop(count_ % 8); }
    // Once aligned: one byte.
    bool Byte(uint32_t* b) { return Bits(8, b); }
    // Once aligned: n whole bytes.
    bool Skip(size_t n) {
        while (n > 0 && count_ > 0) {
            Drop(8);
            --n;
        }
        if (n > size_ - offset_) return false;
        if (n <= static_cast<size_t>(end_ - at_)) {
            at_ += n;
        } else {
            at_ = end_ = nullptr;
        }
        offset_ += n;
        return true;
    }
    // Once aligned: past the next zero byte.
    bool SkipPastZero() {
        while (count_ > 0) {
            const bool zero = (buffer_ & 0xFF) == 0;
            Drop(8);
            if (zero) return true;
        }
        for (;;) {
            if (at_ == end_ && !Fetch()) return false;
            const auto* zero = static_cast<const uint8_t*>(std::memchr(at_, 0, static_cast<size_t>(end_ - at_)));
            const size_t n = static_cast<size_t>((zero ? zero + 1 : end_) - at_);
            at_ += n;
            offset_ += n;
            if (zero) return true;
        }
    }
    // Once aligned: the bytes left in the stream.
    size_t Left() const { return size_ - offset_ + static_cast<size_t>(count_ / 8); }

    // The buffer and the current piece handed to a loop that keeps them in registers.
    struct Local {
        uint64_t buffer;
        int count;
        const uint8_t* at;
        const uint8_t* end;
        // To 56 bits or more, enough for a symbol with its extra bits (at most 48), while the
        // piece has eight bytes to give.
        bool Refill() {
            if (end - at < 8) return false;
            buffer |= LittleEndian64(at) << count;
            const int taken = (63 - count) / 8;
            at += taken;
            count += 8 * taken;
            buffer &= (uint64_t{1} << count) - 1;  // bits past count are taken again later
            return true;
        }
        bool Need(int n) const { return count >= n; }
        uint64_t Peek() const { return buffer; }
        int Buffered() const { return count; }
        void Drop(int n) {
            buffer >>= n;
            count -= n;
        }
        bool Bits(int n, uint32_t* v) {
            if (count < n) return false;
            *v = static_cast<uint32_t>(buffer & ((uint64_t{1} << n) - 1));
            Drop(n);
            return true;
        }
    };
    Local Lend() const { return {buffer_, count_, at_, end_}; }
    void Return(const Local& local) {
        buffer_ = local.buffer;
        count_ = local.count;
        offset_ += static_cast<size_t>(local.at - at_);
        at_ = local.at;
    }

private:
    bool Fetch() {
        if (offset_ >= size_) return false;
        const uint8_t* data = nullptr;
        const size_t n = bytes_(offset_, &data);
        if (n == 0 || data == nullptr) return false;
        at_ = data;
        end_ = data + std::min(n, size_ - offset_);
        return true;
    }

    const GzipBytes& bytes_;
    const size_t size_;
    size_t offset_ = 0;  // of the next byte to buffer
    const uint8_t* at_ = nullptr;
    const uint8_t* end_ = nullptr;
    uint64_t buffer_ = 0;
    int count_ = 0;
};

// A canonical Huffman code as deflate defines it: the number of codes of each length, the symbols
// in code order, and a table of the codes up to kTableBits long by their first bits.
struct Huffman {
    static const int kTableBits = 9;
    uint16_t count[16];
    uint16_t symbol[288];
    uint16_t table[1 << kTableBits];  // symbol << 4 | length, 0 for a longer code or none
    int longest;                      // the longest length in use, 0 when none is
};

// Builds the code of n lengths. False for a set that zlib refuses: over-subscribed, or incomplete
// unless it is a single code of one bit (or, where allowed, no code at all).
bool BuildHuffman(Huffman* h, const uint8_t* lengths, int n, bool completeOnly) {
    std::fill(std::begin(h->count), std::end(h->count), 0);
    std::fill(std::begin(h->table), std::end(h->table), 0);
    for (int s = 0; s < n; ++s) ++h->count[lengths[s]];
    h->longest = 0;
    for (int len = 1; len <= 15; ++len)
        if (h->count[len] != 0) h->longest = len;
    if (h->longest == 0) return true;  // nothing can be decoded with it
    int left = 1;
    for (int len = 1; len <= 15; ++len) {
        left = 2 * left - h->count[len];
        if (left < 0) return false;
    }
    if (left > 0 && (completeOnly || h->longest != 1)) return false;
    uint16_t next[16] = {};  // index into symbol, by length
    uint32_t code[16] = {};  // the next canonical code, by length
    for (int len = 1; len < 15; ++len) {
        next[len + 1] = static_cast<uint16_t>(next[len] + h->count[len]);
        code[len + 1] = (code[len] + h->count[len]) << 1;
    }
    for (int s = 0; s < n; ++s) {
        const int len = lengths[s];
        if (len == 0) continue;
        h->symbol[next[len]++] = static_cast<uint16_t>(s);
        const uint32_t c = code[len]++;
        if (len > Huffman::kTableBits) continue;
        // The code's bits come first in the stream, so the table is indexed by them reversed.
        uint32_t reversed = 0;
        for (int i = 0; i < len; ++i) reversed |= ((c >> i) & 1u) << (len - 1 - i);
        for (uint32_t i = reversed; i < (1u << Huffman::kTableBits); i += 1u << len)
            h->table[i] = static_cast<uint16_t>(s << 4 | len);
    }
    return true;
}

// The next symbol, or -1 when the input ends or the bits are no code of the set.
template <class Bits>
RS_GZIP_INLINE int Decode(Bits& in, const Huffman& h) {
    in.Need(15);  // near the end fewer may be there
    const uint64_t bits = in.Peek();
    const uint16_t entry = h.table[bits & ((1u << Huffman::kTableBits) - 1)];
    if (entry != 0) {
        const int len = entry & 15;
        if (len > in.Buffered()) return -1;
        in.Drop(len);
        return entry >> 4;
    }
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= h.longest && len <= in.Buffered(); ++len) {
        code |= static_cast<int>((bits >> (len - 1)) & 1u);
        const int count = h.count[len];
        if (code - count < first) {
            in.Drop(len);
            return h.symbol[index + (code - first)];
        }
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return -1;
}

const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Lengths of output are counted in the member (for distances and its trailer) and in the stream.
struct WalkCount {
    size_t limit;
    size_t total = 0;
    size_t member = 0;
    bool Add(size_t n) {
        member += n;
        if (n > limit - total) return false;
        total += n;
        return true;
    }
};

enum class Step { kNext, kBlockEnd, kPastLimit, kBad };

// One literal, or one length with its distance, or the end of the block.
template <class Bits>
RS_GZIP_INLINE Step WalkSymbol(Bits& in, const Huffman& literals, const Huffman& distances, WalkCount* count) {
    int symbol = Decode(in, literals);
    if (symbol < 0) return Step::kBad;
    if (symbol < 256) return count->Add(1) ? Step::kNext : Step::kPastLimit;
    if (symbol == 256) return Step::kBlockEnd;
    symbol -= 257;
    if (symbol >= 29) return Step::kBad;
    uint32_t extra = 0;
    if (kLengthExtra[symbol] != 0 && !in.Bits(kLengthExtra[symbol], &extra)) return Step::kBad;
    const size_t length = kLengthBase[symbol] + extra;
    const int code = Decode(in, distances);
    if (code < 0 || code >= 30) return Step::kBad;
    extra = 0;
    if (kDistanceExtra[code] != 0 && !in.Bits(kDistanceExtra[code], &extra)) return Step::kBad;
    if (kDistanceBase[code] + extra > count->member) return Step::kBad;  // before the member's start
    return count->Add(length) ? Step::kNext : Step::kPastLimit;
}

// A block's two codes, and a table of what their first kPairBits bits decode to whole: a literal,
// or a length with its distance, extra bits included.
struct BlockCodes {
    static const int kPairBits = 10;
    Huffman literals, distances;
    uint32_t pairs[1 << kPairBits];  // bits taken | output length << 6 | distance << 15; 0 for none

    void BuildPairs() {
        for (uint32_t i = 0; i < (1u << kPairBits); ++i) pairs[i] = Pair(i);
    }

private:
    uint32_t Pair(uint32_t bits) const {
        const uint16_t entry = literals.table[bits & ((1u << Huffman::kTableBits) - 1)];
        if (entry == 0) return 0;
        const int symbol = entry >> 4, codeBits = entry & 15;
        if (symbol < 256) return static_cast<uint32_t>(codeBits) | 1u << 6;
        const int length = symbol - 257;
        if (length < 0 || length >= 29) return 0;
        int taken = codeBits + kLengthExtra[length];
        if (taken > kPairBits) return 0;
        const uint32_t output = kLengthBase[length] + ((bits >> codeBits) & ((1u << kLengthExtra[length]) - 1));
        const uint32_t rest = bits >> taken;
        const uint16_t far = distances.table[rest & ((1u << Huffman::kTableBits) - 1)];
        if (far == 0) return 0;
        const int code = far >> 4, farBits = far & 15;
        if (code >= 30 || taken + farBits + kDistanceExtra[code] > kPairBits) return 0;
        const uint32_t distance = kDistanceBase[code] + ((rest >> farBits) & ((1u << kDistanceExtra[code]) - 1));
        taken += farBits + kDistanceExtra[code];
        return static_cast<uint32_t>(taken) | output << 6 | distance << 15;
    }
};

WalkEnd WalkCodes(BitReader& in, const BlockCodes& codes, WalkCount* count) {
    WalkCount local = *count;  // in registers while the loop runs
    Step step = Step::kNext;
    while (step == Step::kNext) {
        BitReader::Local bits = in.Lend();
        while (step == Step::kNext && bits.Refill()) {
            // Whole symbols from the table while the buffer holds their bits; the rest one code at a time.
            uint32_t pair = codes.pairs[bits.Peek() & ((1u << BlockCodes::kPairBits) - 1)];
            if (pair == 0) {
                step = WalkSymbol(bits, codes.literals, codes.distances, &local);
                continue;
            }
            do {
                bits.Drop(static_cast<int>(pair & 63));
                if ((pair >> 15) > local.member) {
                    step = Step::kBad;  // before the member's start
                } else if (!local.Add((pair >> 6) & 511)) {
                    step = Step::kPastLimit;
                }
            } while (step == Step::kNext && bits.Buffered() >= BlockCodes::kPairBits &&
                     (pair = codes.pairs[bits.Peek() & ((1u << BlockCodes::kPairBits) - 1)]) != 0);
        }
        in.Return(bits);
        // Near the end of a piece, a byte at a time.
        if (step == Step::kNext) step = WalkSymbol(in, codes.literals, codes.distances, &local);
    }
    *count = local;
    switch (step) {
        case Step::kBlockEnd: return WalkEnd::kEnd;
        case Step::kPastLimit: return WalkEnd::kPastLimit;
        default: return WalkEnd::kBadData;
    }
}

const BlockCodes& FixedCodes() {
    struct Fixed {
        BlockCodes codes;
        Fixed() {
            uint8_t lengths[288];
            std::fill(lengths, lengths + 144, 8);
            std::fill(lengths + 144, lengths + 256, 9);
            std::fill(lengths + 256, lengths + 280, 7);
            std::fill(lengths + 280, lengths + 288, 8);
            BuildHuffman(&codes.literals, lengths, 288, false);
            // All 32 five-bit codes, so that the set is complete; 30 and 31 are refused when met.
            std::fill(lengths, lengths + 32, 5);
            BuildHuffman(&codes.distances, lengths, 32, false);
            codes.BuildPairs();
        }
    };
    static const Fixed fixed;
    return fixed.codes;
}

WalkEnd WalkDynamic(BitReader& in, WalkCount* count) {
    static const uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    uint32_t v;
    if (!in.Bits(5, &v)) return WalkEnd::kBadData;
    const int nlen = static_cast<int>(v) + 257;
    if (!in.Bits(5, &v)) return WalkEnd::kBadData;
    const int ndist = static_cast<int>(v) + 1;
    if (!in.Bits(4, &v)) return WalkEnd::kBadData;
    const int ncode = static_cast<int>(v) + 4;
    if (nlen > 286 || ndist > 30) return WalkEnd::kBadData;
    uint8_t lengths[286 + 30] = {};
    for (int i = 0; i < ncode; ++i) {
        if (!in.Bits(3, &v)) return WalkEnd::kBadData;
        lengths[kOrder[i]] = static_cast<uint8_t>(v);
    }
    Huffman lengthCode;
    if (!BuildHuffman(&lengthCode, lengths, 19, true)) return WalkEnd::kBadData;
    int index = 0;
    while (index < nlen + ndist) {
        const int symbol = Decode(in, lengthCode);
        if (symbol < 0) return WalkEnd::kBadData;
        if (symbol < 16) {
            lengths[index++] = static_cast<uint8_t>(symbol);
            continue;
        }
        uint8_t length = 0;
        uint32_t repeat;
        if (symbol == 16) {
            if (index == 0 || !in.Bits(2, &repeat)) return WalkEnd::kBadData;
            length = lengths[index - 1];
            repeat += 3;
        } else if (symbol == 17) {
            if (!in.Bits(3, &repeat)) return WalkEnd::kBadData;
            repeat += 3;
        } else {
            if (!in.Bits(7, &repeat)) return WalkEnd::kBadData;
            repeat += 11;
        }
        if (index + static_cast<int>(repeat) > nlen + ndist) return WalkEnd::kBadData;
        std::fill(lengths + index, lengths + index + repeat, length);
        index += static_cast<int>(repeat);
    }
    if (lengths[256] == 0) return WalkEnd::kBadData;  // no end-of-block code
    BlockCodes codes;
    if (!BuildHuffman(&codes.literals, lengths, nlen, false) ||
        !BuildHuffman(&codes.distances, lengths + nlen, ndist, false))
        return WalkEnd::kBadData;
    codes.BuildPairs();
    return WalkCodes(in, codes, count);
}

// True when the next two bytes are a member's magic (both are read).
bool MemberMagic(BitReader& in) {
    uint32_t id1, id2;
    return in.Byte(&id1) && in.Byte(&id2) && id1 == 0x1F && id2 == 0x8B;
}

// One member after its magic, to its trailer.
WalkEnd WalkMember(BitReader& in, WalkCount* count) {
    enum : uint32_t { kHeaderCrc = 2, kExtra = 4, kName = 8, kComment = 16, kReserved = 0xE0 };
    uint32_t head[8];  // method, flags, time, extra flags, system
    for (uint32_t& b : head)
        if (!in.Byte(&b)) return WalkEnd::kBadHeader;
    const uint32_t flags = head[1];
    if (head[0] != Z_DEFLATED || (flags & kReserved) != 0) return WalkEnd::kBadHeader;
    if (flags & kExtra) {
        uint32_t low, high;
        if (!in.Byte(&low) || !in.Byte(&high) || !in.Skip(low | high << 8)) return WalkEnd::kBadHeader;
    }
    if ((flags & kName) && !in.SkipPastZero()) return WalkEnd::kBadHeader;
    if ((flags & kComment) && !in.SkipPastZero()) return WalkEnd::kBadHeader;
    if ((flags & kHeaderCrc) && !in.Skip(2)) return WalkEnd::kBadHeader;

    count->member = 0;
    uint32_t last = 0;
    do {
        uint32_t type;
        if (!in.Bits(1, &last) || !in.Bits(2, &type)) return WalkEnd::kBadData;
        WalkEnd end = WalkEnd::kEnd;
        if (type == 0) {
            in.Align();
            uint32_t b[4];
            for (uint32_t& x : b)
                if (!in.Byte(&x)) return WalkEnd::kBadData;
            const uint32_t length = b[0] | b[1] << 8;
            if ((b[2] | b[3] << 8) != (~length & 0xFFFF)) return WalkEnd::kBadData;
            // Cut short, it still yields what it holds, as inflating would.
            const size_t held = std::min<size_t>(length, in.Left());
            if (!count->Add(held)) return WalkEnd::kPastLimit;
            if (!in.Skip(length)) return WalkEnd::kBadData;
        } else if (type == 1) {
            end = WalkCodes(in, FixedCodes(), count);
        } else if (type == 2) {
            end = WalkDynamic(in, count);
        } else {
            return WalkEnd::kBadData;
        }
        if (end != WalkEnd::kEnd) return end;
    } while (!last);

    in.Align();
    uint32_t trailer[8];
    for (uint32_t& b : trailer)
        if (!in.Byte(&b)) return WalkEnd::kBadData;
    const uint32_t stated = trailer[4] | trailer[5] << 8 | trailer[6] << 16 | trailer[7] << 24;
    return stated == static_cast<uint32_t>(count->member) ? WalkEnd::kEnd : WalkEnd::kLengthMismatch;
}

}  // namespace

GzipWalk WalkGzipMembers(const GzipBytes& bytes, size_t size, size_t limit) {
    BitReader in(bytes, size);
    WalkCount count{limit};
    if (!MemberMagic(in)) return {WalkEnd::kBadHeader, 0};
    for (;;) {
        const WalkEnd end = WalkMember(in, &count);
        if (end != WalkEnd::kEnd || in.Left() < 2 || !MemberMagic(in)) return {end, count.total};
    }
}

}  // namespace zlib
