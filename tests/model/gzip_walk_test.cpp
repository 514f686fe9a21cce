// The member walk against zlib's own inflate: over streams in every form zlib writes, read in
// pieces of any size, it finds the length zlib inflates to and the end of the last member, and
// takes no cut or damaged stream for a whole one that zlib refuses.
#include "model/gzip_walk.h"

#include "base/byte_stream.h"
#include "support/test_support.h"
#include "zlib_member.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

namespace {

using rstest::Cat;

// Runs of repeated bytes, text and noise, so that streams hold literals, short and long matches,
// near and far distances, and long codes.
ByteVector Mixed(size_t n, uint32_t seed) {
    ByteVector v(n);
    const char text[] = "LD I0.0 AND M3.2 OUT Q0.1 MOV VW100, VW200 Network pump line ";
    for (size_t i = 0; i < n;) {
        seed = seed * 1103515245u + 12345u;
        const size_t run = std::min<size_t>(n - i, 1 + (seed >> 8) % 300);
        const int kind = static_cast<int>((seed >> 20) % 3);
        for (size_t k = 0; k < run; ++k, ++i) {
            seed = seed * 1103515245u + 12345u;
            v[i] = kind == 0 ? 0x55 : kind == 1 ? static_cast<uint8_t>(text[(i + k) % (sizeof text - 1)])
                                                : static_cast<uint8_t>(seed >> 24);
        }
    }
    return v;
}

// What zlib makes of the stream, read as the gzip reader reads it: the total length, or -1 when
// it refuses the stream.
long ZlibLength(const ByteVector& s) {
    z_stream zs{};
    inflateInit2(&zs, 15 + 16);
    long total = 0;
    size_t at = 0;
    ByteVector buffer(1 << 16);
    for (;;) {
        zs.next_in = const_cast<Bytef*>(s.data() + at);
        zs.avail_in = static_cast<uInt>(s.size() - at);
        int rc;
        do {
            zs.next_out = buffer.data();
            zs.avail_out = static_cast<uInt>(buffer.size());
            rc = inflate(&zs, Z_NO_FLUSH);
            total += static_cast<long>(buffer.size() - zs.avail_out);
        } while (rc == Z_OK && (zs.avail_out == 0 || zs.avail_in > 0));
        at = s.size() - zs.avail_in;
        if (rc != Z_STREAM_END) {
            inflateEnd(&zs);
            return -1;
        }
        if (s.size() - at < 2 || s[at] != 0x1F || s[at + 1] != 0x8B) break;
        inflateReset(&zs);
    }
    inflateEnd(&zs);
    return total;
}

zlib::GzipWalk Walk(const ByteVector& s, size_t piece, size_t limit) {
    const zlib::GzipBytes bytes = [&s, piece](size_t offset, const uint8_t** data) -> size_t {
        if (offset >= s.size()) return 0;
        *data = s.data() + offset;
        return std::min(piece, s.size() - offset);
    };
    return zlib::WalkGzipMembers(bytes, s.size(), limit);
}

}  // namespace

TEST(GzipWalk, FindsTheLengthZlibInflatesToInEveryForm) {
    struct Form {
        const char* name;
        int level, strategy, memLevel;
        bool headerFields;
    };
    const Form forms[] = {
        {"stored", 0, Z_DEFAULT_STRATEGY, 8, false},
        {"fastest", 1, Z_DEFAULT_STRATEGY, 1, true},
        {"default", 6, Z_DEFAULT_STRATEGY, 8, false},
        {"best", 9, Z_DEFAULT_STRATEGY, 9, true},
        {"filtered", 6, Z_FILTERED, 8, false},
        {"codes only", 6, Z_HUFFMAN_ONLY, 8, true},
        {"runs", 6, Z_RLE, 8, false},
        {"fixed codes", 6, Z_FIXED, 8, false},
    };
    const size_t sizes[] = {0, 1, 300, 70000};
    const ByteVector junk = {'j', 'u', 'n', 'k', 0xEF, 0xBE, 0xAD, 0xDE};
    uint32_t seed = 7;
    for (const Form& form : forms) {
        for (size_t size : sizes) {
            SCOPED_TRACE(std::string(form.name) + ", " + std::to_string(size) + " bytes");
            const ByteVector one = rstest::ZlibMember(
                Mixed(size, ++seed), {form.level, form.strategy, form.memLevel, form.headerFields, true});
            const ByteVector two = Cat({one, rstest::ZlibMember(Mixed(999, ++seed), {6, Z_DEFAULT_STRATEGY, 8, false, true})});
            for (const ByteVector* stream : {&one, &two}) {
                const long length = ZlibLength(*stream);
                ASSERT_GE(length, 0);
                for (size_t piece : {size_t{1}, size_t{7}, size_t{4096}}) {
                    const zlib::GzipWalk walk = Walk(*stream, piece, 1 << 20);
                    EXPECT_EQ(zlib::WalkEnd::kEnd, walk.end) << piece;
                    EXPECT_EQ(static_cast<size_t>(length), walk.total) << piece;
                }
                const zlib::GzipWalk withJunk = Walk(Cat({*stream, junk}), 4096, 1 << 20);
                EXPECT_EQ(zlib::WalkEnd::kEnd, withJunk.end);
                EXPECT_EQ(static_cast<size_t>(length), withJunk.total);
                if (length > 0) {
                    const zlib::GzipWalk capped = Walk(*stream, 4096, static_cast<size_t>(length) - 1);
                    EXPECT_EQ(zlib::WalkEnd::kPastLimit, capped.end);
                    EXPECT_LT(capped.total, static_cast<size_t>(length));
                }
            }
        }
    }
}

// Cut anywhere or with a byte changed, a stream that zlib refuses is never walked through as whole
// with another length (a change inside data the walk cannot see is left to the CRC).
TEST(GzipWalk, TakesNoCutOrDamagedStreamForAnotherWholeOne) {
    const ByteVector stream = Cat({rstest::ZlibMember(Mixed(20000, 3), {6, Z_DEFAULT_STRATEGY, 8, true, true}),
                                   rstest::ZlibMember(Mixed(3000, 4), {0, Z_DEFAULT_STRATEGY, 8, false, true}),
                                   rstest::ZlibMember(Mixed(5000, 5), {6, Z_FIXED, 8, false, true})});
    const size_t whole = static_cast<size_t>(ZlibLength(stream));
    for (size_t cut = 0; cut < stream.size(); cut += 13) {
        const ByteVector part(stream.begin(), stream.begin() + static_cast<long>(cut));
        const zlib::GzipWalk walk = Walk(part, 512, 1 << 20);
        const long length = ZlibLength(part);
        if (walk.end == zlib::WalkEnd::kEnd) {
            EXPECT_EQ(static_cast<size_t>(length), walk.total) << "cut at " << cut;
        } else {
            EXPECT_LT(length, static_cast<long>(whole)) << "cut at " << cut;
        }
    }
    for (size_t at = 0; at < stream.size(); at += 7) {
        ByteVector damaged = stream;
        damaged[at] ^= static_cast<uint8_t>(1u << (at % 8));
        const zlib::GzipWalk walk = Walk(damaged, 512, 1 << 20);
        const long length = ZlibLength(damaged);
        if (walk.end == zlib::WalkEnd::kEnd && length >= 0) {
            EXPECT_EQ(static_cast<size_t>(length), walk.total) << "changed at " << at;
        }
        if (length >= 0) {
            EXPECT_EQ(zlib::WalkEnd::kEnd, walk.end) << "changed at " << at;
        }
    }
}
