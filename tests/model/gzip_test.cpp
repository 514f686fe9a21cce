// Gzip streams: round trips, compatibility with zlib's own gzip files, reading whole or in pieces,
// and refusal of corrupt, truncated, empty and oversized streams.
#include "model/gzip.h"

#include "support/test_support.h"
#include "zlib_member.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

namespace {

ByteVector Pattern(size_t n) {
    ByteVector v(n);
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        v[i] = static_cast<uint8_t>(i % 7 == 0 ? x >> 16 : i % 13);
    }
    return v;
}

}  // namespace

TEST(GZip, RoundTripsAndIsReadableByTheGzipFileReader) {
    rstest::TempDir dir;
    const ByteVector payload = Pattern(300000);
    ByteVector packed;
    ASSERT_TRUE(zlib::CGZip::Compress(payload.data(), payload.size(), &packed));
    ASSERT_GE(packed.size(), 18u);
    EXPECT_EQ(0x1F, packed[0]);
    EXPECT_EQ(0x8B, packed[1]);

    ByteVector back;
    EXPECT_EQ(zlib::CGZip::kReadOk, zlib::CGZip::Decompress(packed.data(), packed.size(), 64u << 20, &back));
    EXPECT_EQ(payload, back);

    const std::string path = dir.File("a.gz");
    ASSERT_TRUE(rstest::WriteBytes(path, packed));
    gzFile f = gzopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, f);
    ByteVector viaFile(payload.size() + 10);
    int n = gzread(f, viaFile.data(), static_cast<unsigned>(viaFile.size()));
    gzclose(f);
    ASSERT_EQ(static_cast<int>(payload.size()), n);
    viaFile.resize(n);
    EXPECT_EQ(payload, viaFile);
}

TEST(GZip, ReadsStreamsWrittenByTheGzipFileWriterIncludingConcatenatedMembers) {
    rstest::TempDir dir;
    const std::string path = dir.File("b.gz");
    const ByteVector first = Pattern(1000), second = Pattern(77);
    for (const ByteVector* part : {&first, &second}) {
        gzFile f = gzopen(path.c_str(), part == &first ? "wb9" : "ab");
        ASSERT_NE(nullptr, f);
        ASSERT_EQ(static_cast<int>(part->size()), gzwrite(f, part->data(), static_cast<unsigned>(part->size())));
        ASSERT_EQ(Z_OK, gzclose(f));
    }
    ByteVector packed = rstest::ReadBytes(path), back;
    ByteVector expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(zlib::CGZip::kReadOk, zlib::CGZip::Decompress(packed.data(), packed.size(), 1 << 20, &back));
    EXPECT_EQ(expected, back);
}

TEST(GZip, RefusesBrokenStreams) {
    const ByteVector payload = Pattern(5000);
    ByteVector good, empty;
    ASSERT_TRUE(zlib::CGZip::Compress(payload.data(), payload.size(), &good));
    ASSERT_TRUE(zlib::CGZip::Compress(nullptr, 0, &empty));

    ByteVector truncated(good.begin(), good.end() - 6);
    ByteVector badCrc = good;
    badCrc[badCrc.size() - 6] ^= 0x40;
    ByteVector notGzip = payload;
    ByteVector junkInside = good;
    junkInside[good.size() / 2] ^= 0xFF;

    struct Case {
        const char* name;
        const ByteVector* data;
        size_t cap;
        zlib::CGZip::ReadError expected;
    };
    const Case cases[] = {
        {"truncated", &truncated, 1 << 20, zlib::CGZip::kReadCorrupt},
        {"bad crc", &badCrc, 1 << 20, zlib::CGZip::kReadCorrupt},
        {"not gzip", &notGzip, 1 << 20, zlib::CGZip::kReadCorrupt},
        {"damaged deflate data", &junkInside, 1 << 20, zlib::CGZip::kReadCorrupt},
        {"empty payload", &empty, 1 << 20, zlib::CGZip::kReadEmpty},
        {"above the cap", &good, 4999, zlib::CGZip::kReadTooLarge},
        {"exactly the cap", &good, 5000, zlib::CGZip::kReadOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteVector out{1, 2, 3};
        EXPECT_EQ(c.expected, zlib::CGZip::Decompress(c.data->data(), c.data->size(), c.cap, &out));
        if (c.expected != zlib::CGZip::kReadOk) {
            EXPECT_TRUE(out.empty());
        }
    }
}

namespace {

// The trailer's length field set to a length of our choosing.
ByteVector WithStatedLength(ByteVector stream, uint32_t stated) {
    for (int i = 0; i < 4; ++i) stream[stream.size() - 4 + i] = static_cast<uint8_t>(stated >> (8 * i));
    return stream;
}

using rstest::Cat;

ByteVector Packed(const ByteVector& payload) {
    ByteVector packed;
    EXPECT_TRUE(zlib::CGZip::Compress(payload.data(), payload.size(), &packed));
    return packed;
}

}  // namespace

// Too large only when the inflated output passes the cap, whatever the trailer says: inflating
// stops as soon as it does, whether the trailer understated the length or several members add up;
// a body that cannot be inflated is corrupt, however much its trailer states.
TEST(GZip, LengthPastTheCapIsRefusedWhateverTheTrailerSays) {
    const size_t cap = 1 << 20;
    const ByteVector exact = Packed(ByteVector(cap, 7)), over = Packed(ByteVector(cap + 1, 7));
    const ByteVector half = Packed(ByteVector(cap / 2, 1)), halfAndOne = Packed(ByteVector(cap / 2 + 1, 2));
    ByteVector garbageBody = over;
    for (size_t i = 10; i + 8 < garbageBody.size(); ++i) garbageBody[i] = 0xFF;
    const ByteVector overFromTwoMembers = Cat({half, halfAndOne}), capFromTwoMembers = Cat({half, half});

    struct Case {
        const char* name;
        ByteVector stream;
        zlib::CGZip::ReadError expected;
    };
    const Case cases[] = {
        {"stated and inflated length at the cap", exact, zlib::CGZip::kReadOk},
        {"stated and inflated length past the cap", over, zlib::CGZip::kReadTooLarge},
        {"stated past the cap over a body that cannot be inflated", garbageBody, zlib::CGZip::kReadCorrupt},
        {"stated past the cap over a body too small to inflate that far",
         WithStatedLength(Packed(Pattern(100)), cap + 1), zlib::CGZip::kReadCorrupt},
        {"stated small, inflating past the cap", WithStatedLength(over, 100), zlib::CGZip::kReadTooLarge},
        {"stated as the length past 4 GiB wraps round", WithStatedLength(over, 0), zlib::CGZip::kReadTooLarge},
        {"stated small, inflating to more within the cap", WithStatedLength(exact, 100), zlib::CGZip::kReadCorrupt},
        {"two members past the cap together", overFromTwoMembers, zlib::CGZip::kReadTooLarge},
        {"two members at the cap together", capFromTwoMembers, zlib::CGZip::kReadOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteVector out{1, 2, 3};
        EXPECT_EQ(c.expected, zlib::CGZip::Decompress(c.stream.data(), c.stream.size(), cap, &out));
        EXPECT_EQ(c.expected == zlib::CGZip::kReadOk ? cap : 0u, out.size());
    }
}

namespace {

// A member's start: its header and the payload in stored blocks, ended by a flush.
ByteVector StoredThenFlushed(const ByteVector& payload) {
    z_stream zs{};
    EXPECT_EQ(Z_OK, deflateInit2(&zs, 0, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY));
    ByteVector out(deflateBound(&zs, static_cast<uLong>(payload.size())) + 64);
    zs.next_in = const_cast<Bytef*>(payload.data());
    zs.avail_in = static_cast<uInt>(payload.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(Z_OK, deflate(&zs, Z_SYNC_FLUSH));
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// 64 bytes of junk whose last four are the ones given.
ByteVector Junk(std::initializer_list<uint8_t> lastFour) {
    ByteVector junk = Pattern(60);
    junk.insert(junk.end(), lastFour);
    return junk;
}

}  // namespace

// Bytes after the last member are ignored, as zlib's gzip file reader ignores them, whatever their
// last four bytes read as: a length past the cap, past what the stream could inflate to, or zero.
// The members are found in any form zlib writes: stored, fixed or dynamic codes, header fields.
TEST(GZip, BytesAfterTheLastMemberAreIgnored) {
    const size_t cap = 1 << 20;
    const ByteVector payload = Pattern(200000), tail = Pattern(999);
    struct Stream {
        const char* name;
        ByteVector bytes;
        ByteVector content;
    };
    const Stream streams[] = {
        {"dynamic codes", rstest::ZlibMember(payload, {6, Z_DEFAULT_STRATEGY}), payload},
        {"stored blocks", rstest::ZlibMember(payload, {0, Z_DEFAULT_STRATEGY}), payload},
        {"fixed codes", rstest::ZlibMember(payload, {6, Z_FIXED}), payload},
        {"runs of one byte", rstest::ZlibMember(ByteVector(cap, 0), {9, Z_DEFAULT_STRATEGY}), ByteVector(cap, 0)},
        {"header fields", rstest::ZlibMember(payload, {6, Z_DEFAULT_STRATEGY, 8, true}), payload},
        {"two members", Cat({rstest::ZlibMember(payload, {6, Z_HUFFMAN_ONLY, 8, true}), rstest::ZlibMember(tail, {1, Z_RLE})}),
         Cat({payload, tail})},
    };
    struct Ending {
        const char* name;
        ByteVector junk;
    };
    const Ending endings[] = {
        {"past what the stream could inflate to", Junk({0xEF, 0xBE, 0xAD, 0xDE})},
        {"past the cap", Junk({0x01, 0x00, 0x10, 0x00})},
        {"zero", Junk({0, 0, 0, 0})},
        {"a single byte", ByteVector{0x1F}},
    };
    for (const Stream& stream : streams) {
        SCOPED_TRACE(stream.name);
        ByteVector out;
        ASSERT_EQ(zlib::CGZip::kReadOk, zlib::CGZip::Decompress(stream.bytes.data(), stream.bytes.size(), cap, &out));
        ASSERT_EQ(stream.content, out);
        for (const Ending& ending : endings) {
            SCOPED_TRACE(ending.name);
            const ByteVector withJunk = Cat({stream.bytes, ending.junk});
            out.clear();
            EXPECT_EQ(zlib::CGZip::kReadOk, zlib::CGZip::Decompress(withJunk.data(), withJunk.size(), cap, &out));
            EXPECT_EQ(stream.content, out);
        }
    }
}

// Too large only when the stream holds more than the cap; a stream whose header never ends, whose
// data is broken, or that is followed by a broken member, is corrupt whatever its last four bytes
// state.
TEST(GZip, OnlyTheInflatedOutputMakesAStreamTooLarge) {
    const size_t cap = 1 << 20;
    const ByteVector over = Packed(ByteVector(cap + 1, 7)), small = Packed(Pattern(5000));
    ByteVector unterminatedName = {0x1F, 0x8B, 8, 8, 0, 0, 0, 0, 0, 3};
    unterminatedName.resize(unterminatedName.size() + (8u << 20), 'a');
    ByteVector reservedFlag = small;
    reservedFlag[3] = 0x20;
    // A literal/length code that does not exist, then a trailer stating more than the cap (81).
    const ByteVector badCode = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x30, 0x00, 0x5f, 0x00, 0x03,
                                0xcb, 0x51, 0x1f, 0x5b, 0x8b, 0x08, 0x2b, 0x1a, 0x00, 0x00};
    // 40000 bytes in stored blocks, then a block of the reserved type and a trailer stating more
    // than the cap.
    ByteVector badBlockType = StoredThenFlushed(Pattern(40000));
    badBlockType.push_back(0x07);  // the last block, type 3
    badBlockType.insert(badBlockType.end(), {0, 0, 0, 0, 0x64, 0x00, 0x10, 0x00});
    struct Case {
        const char* name;
        ByteVector stream;
        zlib::CGZip::ReadError expected;
    };
    const Case cases[] = {
        {"an unterminated 8 MiB file name", unterminatedName, zlib::CGZip::kReadCorrupt},
        {"more than the cap, then junk stating more", Cat({over, Junk({0x01, 0x00, 0x10, 0x00})}),
         zlib::CGZip::kReadTooLarge},
        {"more than the cap, then junk stating little", Cat({over, Junk({0x10, 0, 0, 0})}), zlib::CGZip::kReadTooLarge},
        {"junk that starts as a member", Cat({small, ByteVector{0x1F, 0x8B}, Junk({0xEF, 0xBE, 0xAD, 0xDE})}),
         zlib::CGZip::kReadCorrupt},
        {"a reserved header flag, then junk", Cat({reservedFlag, Junk({0xEF, 0xBE, 0xAD, 0xDE})}),
         zlib::CGZip::kReadCorrupt},
        {"a trailer stating more than its member holds", WithStatedLength(small, cap + 1), zlib::CGZip::kReadCorrupt},
        {"an invalid code, the trailer stating past the cap", badCode, zlib::CGZip::kReadCorrupt},
        {"an invalid block type, the trailer stating past the cap", badBlockType, zlib::CGZip::kReadCorrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteVector out{1, 2, 3};
        const size_t caseCap = c.stream == badCode ? 81 : cap;
        EXPECT_EQ(c.expected, zlib::CGZip::Decompress(c.stream.data(), c.stream.size(), caseCap, &out));
        EXPECT_TRUE(out.empty());
    }
}

// Fed in pieces of any size (one may end between the two magic bytes of the next member, inside a
// header or a trailer), the reader gives the verdict and the output it gives the whole stream.
TEST(GZip, PiecesOfAnySizeGiveTheVerdictOfTheWholeStream) {
    const size_t cap = 1 << 20;
    const ByteVector payload = Pattern(20000), tail = Pattern(300);
    const ByteVector two =
        Cat({rstest::ZlibMember(payload, {6, Z_DEFAULT_STRATEGY, 8, true}), rstest::ZlibMember(tail, {1})});
    ByteVector damaged = two;
    damaged[damaged.size() / 3] ^= 0x10;
    struct Case {
        const char* name;
        ByteVector stream;
        zlib::CGZip::ReadError expected;
    };
    const Case cases[] = {
        {"two members", two, zlib::CGZip::kReadOk},
        {"a single byte after them", Cat({two, ByteVector{0x1F}}), zlib::CGZip::kReadOk},
        {"junk after them", Cat({two, Junk({0x1F, 0x8B, 0x1F, 0x8B})}), zlib::CGZip::kReadOk},
        {"the magic of another member, then the end", Cat({two, ByteVector{0x1F, 0x8B}}), zlib::CGZip::kReadCorrupt},
        {"cut inside the last trailer", ByteVector(two.begin(), two.end() - 3), zlib::CGZip::kReadCorrupt},
        {"a byte changed", damaged, zlib::CGZip::kReadCorrupt},
        {"past the cap", Cat({Packed(ByteVector(cap - 10, 7)), Packed(ByteVector(11, 7))}), zlib::CGZip::kReadTooLarge},
        {"nothing inside", Packed(ByteVector()), zlib::CGZip::kReadEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteVector whole;
        ASSERT_EQ(c.expected, zlib::CGZip::Decompress(c.stream.data(), c.stream.size(), cap, &whole));
        if (c.expected == zlib::CGZip::kReadOk) {
            EXPECT_EQ(Cat({payload, tail}), whole);
        }
        for (size_t piece : {1, 2, 3, 7, 10, 11, 64, 4096}) {
            SCOPED_TRACE(piece);
            zlib::CGzipReader reader(cap);
            for (size_t at = 0; at < c.stream.size(); at += piece)
                if (!reader.Feed(c.stream.data() + at, std::min(piece, c.stream.size() - at))) break;
            ByteVector out{1, 2, 3};
            EXPECT_EQ(c.expected, reader.Finish(&out));
            EXPECT_EQ(whole, out);
        }
    }
}

TEST(GZip, ModesGuardTheOperations) {
    zlib::CGZip z;
    ByteVector sink, out;
    EXPECT_FALSE(z.IsOpen());
    EXPECT_FALSE(z.Close());
    EXPECT_FALSE(z.Write("x", 1));
    EXPECT_FALSE(z.ReadAll(&out));
    EXPECT_FALSE(z.ApplyParams());
    ASSERT_TRUE(z.OpenWrite(&sink));
    EXPECT_FALSE(z.OpenWrite(&sink));
    EXPECT_EQ(zlib::CGZip::kWriting, z.GetMode());
    z.SetLevel(9);
    EXPECT_TRUE(z.ApplyParams());
    EXPECT_TRUE(z.Write("hello", 5));
    EXPECT_FALSE(z.ReadAll(&out));
    EXPECT_TRUE(z.Close());
    EXPECT_FALSE(z.IsOpen());
    ASSERT_TRUE(z.OpenRead(sink.data(), sink.size()));
    EXPECT_FALSE(z.Write("x", 1));
    EXPECT_TRUE(z.ReadAll(&out));
    EXPECT_EQ(ByteVector({'h', 'e', 'l', 'l', 'o'}), out);
    EXPECT_TRUE(z.Close());
    EXPECT_FALSE(z.OpenRead(sink.data(), 0));
}
