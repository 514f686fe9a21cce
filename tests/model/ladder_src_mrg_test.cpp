// Source image frames: the byte vectors of small files, size limits, header and checksum tests
// and writing the payload back.
#include "model/ladder_src_mrg.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

// Fills n bytes with a repeatable pattern, each byte 31 above the one before, modulo 256. From
// start 1 it gives 1, 32, 63 and so on, and the tenth wraps from 280 to 24. Calling it again with
// the same n gives the expected payload, so tests need not keep a copy.
ByteVector Bytes(size_t n, uint8_t start = 1) {
    ByteVector v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(start + i * 31);
    return v;
}

}  // namespace

TEST(SourceImage, FramesOfSmallFiles) {
    rstest::TempDir dir;
    CLadderSrcMrg src;
    ASSERT_TRUE(rstest::WriteBytes(dir.File("one"), {7}));
    ASSERT_EQ(CLadderSrcMrg::kPackOk, src.PackSourceImage(dir.File("one")));
    // Length 0x0013 is 19: a 16-byte header, one payload byte and two end markers. The big-endian
    // payload sum, 0x0007, follows the start marker. Because 19 is odd, 0x88 pads the array to 20
    // bytes, but neither the length field nor GetImageLength counts it.
    EXPECT_EQ(ByteVector({0x00, 0x13, 0x55, 0xAA, 0x00, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x07, 0x55, 0xAA, 0x88}),
              GetSourceImage());
    EXPECT_EQ(19u, src.GetImageLength());

    ASSERT_TRUE(rstest::WriteBytes(dir.File("two"), {0xFF, 0xFE}));
    ASSERT_EQ(CLadderSrcMrg::kPackOk, src.PackSourceImage(dir.File("two")));
    // Two payload bytes plus 18 make an even 20, so no pad is added and the array size equals the
    // image length.
    EXPECT_EQ(20u, GetSourceImage().size());
    EXPECT_EQ(20u, src.GetImageLength());
    EXPECT_EQ(0x01, GetSourceImage()[4]);  // 0xFF + 0xFE = 0x01FD
    EXPECT_EQ(0xFD, GetSourceImage()[5]);
    EXPECT_TRUE(src.VerifyChecksum());
}

TEST(SourceImage, SizeLimitsAndFailuresLeaveNoFrameBehind) {
    rstest::TempDir dir;
    struct Case {
        const char* name;
        long size;  // -1: no file
        CLadderSrcMrg::PackResult expected;
        size_t imageLength;
    };
    // Framing adds 18 bytes, so 32749 gives 32767, or 0x7FFF. One more payload byte would give
    // 0x8000, the first length the header check refuses.
    const Case cases[] = {
        {"largest uploadable", 32749, CLadderSrcMrg::kPackOk, 32767},
        {"first refused", 32750, CLadderSrcMrg::kPackTooLarge, 0},
        {"old limit", 32752, CLadderSrcMrg::kPackTooLarge, 0},
        {"empty", 0, CLadderSrcMrg::kPackEmpty, 0},
        {"missing", -1, CLadderSrcMrg::kPackCannotOpen, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLadderSrcMrg src;
        // Packing a good file first gives the failing calls a frame to clear. It also sets the
        // length to 10 + 18 = 28, which must survive the failure.
        ASSERT_TRUE(rstest::WriteBytes(dir.File("prev"), Bytes(10)));
        ASSERT_EQ(CLadderSrcMrg::kPackOk, src.PackSourceImage(dir.File("prev")));
        const std::string path = dir.File(std::string("f") + std::to_string(c.size));
        if (c.size >= 0) {
            ASSERT_TRUE(rstest::WriteBytes(path, Bytes(c.size)));
        }
        EXPECT_EQ(c.expected, src.PackSourceImage(path));
        if (c.expected == CLadderSrcMrg::kPackOk) {
            EXPECT_EQ(c.imageLength, src.GetImageLength());
            // Only the header is checked here: 32767 is odd, so the array ends in a pad byte and
            // would not pass the full check.
            EXPECT_TRUE(src.HasValidHeader());
        } else {
            EXPECT_TRUE(GetSourceImage().empty());
            EXPECT_EQ(28u, src.GetImageLength());  // unchanged
        }
    }
}

TEST(SourceImage, ChecksRefuseBadFrames) {
    rstest::TempDir dir;
    CLadderSrcMrg src;
    ASSERT_TRUE(rstest::WriteBytes(dir.File("p"), Bytes(100)));
    ASSERT_EQ(CLadderSrcMrg::kPackOk, src.PackSourceImage(dir.File("p")));
    const ByteVector good = GetSourceImage();  // T = 118, even: no pad
    ASSERT_TRUE(SourceFrameVerify(good));

    struct Case {
        const char* name;
        ByteVector frame;
        bool header;
        bool full;
    };
    // Each bad frame is a copy of the good one with a single defect, so a refusal points to one
    // rule. Flipping bit 0 of byte 5, for instance, changes just the low byte of the stored sum.
    ByteVector badSum = good;
    badSum[5] ^= 1;
    ByteVector badEnd(good.begin(), good.end() - 1);
    badEnd.push_back(0x00);
    ByteVector bigLength = good;
    bigLength[0] = 0x80;
    ByteVector badStart = good;
    badStart[3] = 0xAB;
    ByteVector short17(good.begin(), good.begin() + 17);
    ByteVector header16(good.begin(), good.begin() + 16);
    ByteVector short3(good.begin(), good.begin() + 3);
    const Case cases[] = {
        {"good", good, true, true},
        {"wrong checksum", badSum, true, false},
        {"wrong end markers", badEnd, true, false},
        {"length 0x8000 or more", bigLength, false, false},
        {"wrong start marker", badStart, false, false},
        {"17 bytes: header only", short17, true, false},
        {"controller's 16-byte source header", header16, true, false},
        {"3 bytes", short3, false, false},
        {"empty", ByteVector(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.header, SourceFrameHasValidHeader(c.frame));
        EXPECT_EQ(c.full, SourceFrameVerify(c.frame));
        // The frame array is reached through a free function, not through src, so assigning to it
        // replaces what src unpacks next.
        GetSourceImage() = c.frame;
        const std::string out = dir.File("out");
        // The output is emptied on each pass. Otherwise the payload written by the "good" case
        // would still be there when a refused frame is expected to write nothing.
        ASSERT_TRUE(rstest::WriteBytes(out, {}));
        EXPECT_EQ(c.full, src.UnpackSourceImage(out));
        EXPECT_EQ(c.full ? Bytes(100) : ByteVector(), rstest::ReadBytes(out));
    }
}

TEST(SourceImage, UploadTakesLengthAndEmptiesArray) {
    CLadderSrcMrg src;
    GetSourceImage() = {0x01, 0x02, 0x55, 0xAA};
    src.ReadImageLength();
    EXPECT_EQ(0x0102u, src.GetImageLength());
    EXPECT_TRUE(GetSourceImage().empty());
    EXPECT_FALSE(src.UnpackSourceImage(""));
}

// An upload reads as many bytes as the frame's length says, so an odd frame comes back without
// its pad byte: that is the frame that checks and unpacks to the same file.
TEST(SourceImage, OddFrameComesBackWithoutItsPad) {
    rstest::TempDir dir;
    CLadderSrcMrg src;
    ASSERT_TRUE(rstest::WriteBytes(dir.File("p"), Bytes(101)));
    ASSERT_EQ(CLadderSrcMrg::kPackOk, src.PackSourceImage(dir.File("p")));
    const ByteVector sent = GetSourceImage();
    ASSERT_EQ(119u, src.GetImageLength());
    ASSERT_EQ(120u, sent.size());
    EXPECT_EQ(0x88, sent.back());
    EXPECT_FALSE(SourceFrameVerify(sent));

    GetSourceImage().assign(sent.begin(), sent.begin() + 16);  // the controller's source header
    src.ReadImageLength();
    ASSERT_EQ(119u, src.GetImageLength());
    // ReadImageLength emptied the array, so the frame is put in again from its first byte, this
    // time 119 of the 120 bytes sent.
    GetSourceImage().assign(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(src.GetImageLength()));
    EXPECT_TRUE(src.VerifyChecksum());
    const std::string out = dir.File("out");
    ASSERT_TRUE(rstest::WriteBytes(out, {}));
    ASSERT_TRUE(src.UnpackSourceImage(out));
    EXPECT_EQ(Bytes(101), rstest::ReadBytes(out));
}
