// One-call deflate and inflate into fixed buffers: whole results, too-small buffers, damaged streams.
#include "link/zlib_buffer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

// Checks buffer-to-buffer deflate and inflate by packing generated data and comparing what comes
// back. The length argument enters as the capacity and leaves as the size produced, or as the size
// needed when a non-empty buffer is too small. Damaged input and a zero capacity leave it as it
// was. The bounded inflate works on a vector instead and empties it on failure.
std::vector<uint8_t> Sample(size_t size, bool random) {
    std::vector<uint8_t> data(size);
    // A fixed seed gives the same bytes on each run. Random bytes hardly compress, while the
    // repeating pattern of 13 values compresses strongly.
    std::mt19937 gen(7);
    for (size_t i = 0; i < size; ++i)
        data[i] = random ? static_cast<uint8_t>(gen()) : static_cast<uint8_t>(i % 13);
    return data;
}

std::vector<uint8_t> Deflated(const std::vector<uint8_t>& data) {
    // compressBound is zlib's upper limit for the packed size, so this call cannot run out of
    // room; the buffer is then cut to the real length.
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(data.size())));
    size_t length = out.size();
    EXPECT_EQ(CompressBuffer(out.data(), &length, data.data(), data.size()), Z_OK);
    out.resize(length);
    return out;
}

}  // namespace

TEST(ZlibBuffer, RoundTripsWhenEverythingFits) {
    for (size_t size : {size_t(0), size_t(1), size_t(10), size_t(4096), size_t(100000)}) {
        for (bool random : {false, true}) {
            const std::vector<uint8_t> data = Sample(size, random);
            const std::vector<uint8_t> packed = Deflated(data);
            // The spare byte matters for size 0: a capacity of zero would fail with Z_BUF_ERROR
            // instead of reporting an empty result.
            std::vector<uint8_t> back(size + 1);
            size_t length = back.size();
            ASSERT_EQ(UncompressBuffer(back.data(), &length, packed.data(), packed.size()), Z_OK) << size;
            ASSERT_EQ(length, size);
            back.resize(length);
            EXPECT_EQ(back, data);
        }
    }
}

TEST(ZlibBuffer, CompressIntoSmallBufferReportsTheWholeSize) {
    const std::vector<uint8_t> data = Sample(5000, true);
    const std::vector<uint8_t> packed = Deflated(data);
    std::vector<uint8_t> small(packed.size() / 3);
    size_t length = small.size();
    EXPECT_EQ(CompressBuffer(small.data(), &length, data.data(), data.size()), Z_BUF_ERROR);
    // The reported size is that of the complete stream, about three times the capacity given, and
    // not the amount that fitted.
    EXPECT_EQ(length, packed.size());
}

TEST(ZlibBuffer, UncompressIntoSmallBufferReportsTheWholeSize) {
    const std::vector<uint8_t> data = Sample(5000, true);
    const std::vector<uint8_t> packed = Deflated(data);
    std::vector<uint8_t> small(1000);
    size_t length = small.size();
    EXPECT_EQ(UncompressBuffer(small.data(), &length, packed.data(), packed.size()), Z_BUF_ERROR);
    // A capacity of 1000 comes back as 5000, so a caller can allocate that much and try again.
    EXPECT_EQ(length, data.size());
}

TEST(ZlibBuffer, NoRoomAtAllFailsWithoutChangingTheLength) {
    const std::vector<uint8_t> data = Sample(100, false);
    const std::vector<uint8_t> packed = Deflated(data);
    // A null buffer goes with zero capacity. Here the needed size is not reported, unlike with a
    // small buffer, so the second call still starts from zero.
    size_t length = 0;
    EXPECT_EQ(CompressBuffer(nullptr, &length, data.data(), data.size()), Z_BUF_ERROR);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(UncompressBuffer(nullptr, &length, packed.data(), packed.size()), Z_BUF_ERROR);
    EXPECT_EQ(length, 0u);
}

TEST(ZlibBuffer, DamagedStreamsAreDataErrors) {
    const std::vector<uint8_t> data = Sample(3000, false);
    const std::vector<uint8_t> packed = Deflated(data);
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
    };
    // A zlib stream ends in a four-byte Adler-32, so cutting five bytes also removes the last byte
    // of the deflate data.
    std::vector<uint8_t> cut(packed.begin(), packed.end() - 5);
    std::vector<uint8_t> badTrailer = packed;
    // All the data still inflates; only the final checksum comparison can catch this one.
    badTrailer.back() ^= 0x01;
    std::vector<uint8_t> badHeader = packed;
    // The low four bits of the first byte must be 8 for deflate, so zero is refused at the header.
    badHeader[0] = 0x00;
    const Case cases[] = {
        {"cut short", cut},
        {"wrong Adler-32", badTrailer},
        {"bad zlib header", badHeader},
        {"empty input", {}},
    };
    for (const Case& c : cases) {
        // Ten bytes more than the data needs, so lack of room cannot be the reason for an error.
        std::vector<uint8_t> out(data.size() + 10);
        size_t length = out.size();
        EXPECT_EQ(UncompressBuffer(out.data(), &length, c.stream.data(), c.stream.size()), Z_DATA_ERROR) << c.what;
        EXPECT_EQ(length, out.size()) << c.what;
    }
}

TEST(ZlibBuffer, BoundedInflateStopsPastItsLimit) {
    const std::vector<uint8_t> data = Sample(200000, false);
    const std::vector<uint8_t> packed = Deflated(data);
    std::vector<uint8_t> cut(packed.begin(), packed.end() - 5);
    struct Case {
        const char* what;
        const std::vector<uint8_t>* stream;
        size_t limit;
        int result;
    };
    // The limit is inclusive: 200000 bytes pass with a limit of 200000 and fail with 199999. The
    // cut stream gets a sufficient limit, so its error comes from the damage alone.
    const Case cases[] = {
        {"exactly the limit", &packed, data.size(), Z_OK},
        {"below the limit", &packed, data.size() + 1000, Z_OK},
        {"one byte more than the limit", &packed, data.size() - 1, Z_BUF_ERROR},
        {"far more than the limit", &packed, 10, Z_BUF_ERROR},
        {"cut short", &cut, data.size(), Z_DATA_ERROR},
    };
    for (const Case& c : cases) {
        // The old contents reveal an output that is appended to on success or left uncleared on
        // failure.
        std::vector<uint8_t> out{1, 2, 3};
        EXPECT_EQ(InflateBounded(c.stream->data(), c.stream->size(), c.limit, &out), c.result) << c.what;
        if (c.result == Z_OK) {
            EXPECT_EQ(out, data) << c.what;
        } else {
            EXPECT_TRUE(out.empty()) << c.what;
        }
    }
}
