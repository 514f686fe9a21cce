// In-memory gzip: round trips, compatibility with zlib's own gzip files, and refusal of corrupt,
// truncated, empty and oversized streams.
#include "model/gzip.h"

#include "support/test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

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

// The cap holds whatever the trailer says: a stated length past it is refused before inflating
// (a body that cannot be inflated still reads as too large, or as corrupt when it is too small to
// inflate that far), and inflating stops as soon as the output passes the cap, whether the
// trailer understated the length or several members add up.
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
        {"stated past the cap over a body that cannot be inflated", garbageBody, zlib::CGZip::kReadTooLarge},
        // No deflate data expands more than 1032 times: such a field is no true trailer.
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
