// Image-pack file head and stream: the version-4 layout, older versions, and refusal of any
// changed, missing or extra byte.
#include "link/image_pack_file.h"

#include "base/byte_order.h"
#include "support/test_support.h"
#include "link/zlib_stream_util.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>

namespace {

ByteVector RandomBytes(size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    ByteVector data(size);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(gen());
    return data;
}

uint32_t Crc(const uint8_t* p, size_t n) { return static_cast<uint32_t>(crc32(0, p, static_cast<uInt>(n))); }

// A file of an older version, laid out by hand; storedLength lets a head lie about the payload.
ByteVector OldFile(uint32_t version, const ByteVector& payload, const std::string& text, int64_t storedLength = -1) {
    // The stream starts right after the head. Version 1 has no text field; version 3 has 360 bytes
    // for the text from 28 on and its head CRC at 388; versions 2 and 4 share 1232, but version 2
    // gets no head CRC.
    const size_t place = version == 1 ? 28 : (version == 3 ? 392 : 1232);
    const ByteVector stream = ZlibStream(payload);
    ByteVector file(place, 0);
    file.insert(file.end(), stream.begin(), stream.end());
    PutU32LE(&file[0], version);
    PutU32LE(&file[4], Crc(stream.data(), stream.size()));
    PutU32LE(&file[8], static_cast<uint32_t>(stream.size()));
    std::memcpy(&file[12], "Zorvak", 7);
    PutU32LE(&file[20], Crc(payload.data(), payload.size()));
    // A negative storedLength means the true size. The parameter is 64 bits wide so that
    // 0xFFFFFFFF stays a length to store and is not taken for -1.
    PutU32LE(&file[24], static_cast<uint32_t>(storedLength >= 0 ? storedLength : payload.size()));
    if (version > 1)
        std::memcpy(&file[28], text.data(), text.size());
    // Written last, since the head CRC covers every field before it; a head that a test changes
    // after this call no longer matches it.
    if (version == 3)
        PutU32LE(&file[388], Crc(file.data(), 388));
    if (version == 4)
        PutU32LE(&file[1228], Crc(file.data(), 1228));
    return file;
}

}  // namespace

TEST(ImagePackFile, WritesTheVersionFourHead) {
    const ByteVector payload = RandomBytes(600, 1);
    ByteVector file;
    ASSERT_TRUE(BuildImagePackFile(payload, "{\"a\":1}", &file));
    const uint32_t packed = GetU32LE(&file[8]);
    EXPECT_EQ(GetU32LE(&file[0]), 4u);
    EXPECT_EQ(file.size(), 1232u + packed);
    EXPECT_EQ(GetU32LE(&file[4]), Crc(&file[1232], packed));
    EXPECT_EQ(std::memcmp(&file[12], "Zorvak\0", 8), 0);  // magic, its NUL and the zero byte 19
    EXPECT_EQ(GetU32LE(&file[20]), Crc(payload.data(), payload.size()));
    EXPECT_EQ(GetU32LE(&file[24]), 600u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[28])), "{\"a\":1}");
    // The text takes 7 bytes, so everything from 35 up to the CRC at 1228 must be zero.
    for (size_t i = 28 + 7; i < 1228; ++i)
        ASSERT_EQ(file[i], 0) << i;
    EXPECT_EQ(GetU32LE(&file[1228]), Crc(file.data(), 1228));
    // The stream is an ordinary zlib stream.
    ByteVector back(payload.size());
    uLongf length = static_cast<uLongf>(back.size());
    ASSERT_EQ(uncompress(back.data(), &length, &file[1232], packed), Z_OK);
    EXPECT_EQ(back, payload);
}

TEST(ImagePackFile, SmallAndIncompressiblePayloadsRoundTrip) {
    // Random bytes do not shrink, so the packed stream is longer than the payload; at size 0 only
    // the stream's own framing is left.
    for (size_t size : {size_t(0), size_t(10), size_t(142), size_t(232), size_t(4096)}) {
        const ByteVector payload = RandomBytes(size, static_cast<unsigned>(size));
        ByteVector file;
        ASSERT_TRUE(BuildImagePackFile(payload, "{}", &file)) << size;
        ImagePackContent content;
        ASSERT_EQ(ParseImagePackFile(file, &content), ImagePackReadResult::Ok) << size;
        EXPECT_EQ(content.version, 4u);
        EXPECT_EQ(content.payload, payload);
        EXPECT_EQ(content.headerText, "{}");
    }
}

TEST(ImagePackFile, HeaderTextMustFitItsField) {
    ByteVector file;
    // The writer takes 1019 bytes and refuses 1020, although the head has 1200 bytes between 28
    // and the CRC.
    EXPECT_TRUE(BuildImagePackFile({1}, wxString(std::string(1019, 'x')), &file));
    EXPECT_FALSE(BuildImagePackFile({1}, wxString(std::string(1020, 'x')), &file));
    // Chinese text is stored as GBK: two bytes a character.
    wxString chinese;
    for (int i = 0; i < 510; ++i)
        chinese += wxUniChar(0x4E2D);
    // The limit counts stored bytes: 510 characters make 1020 and are refused; 509 make 1018 and
    // fit.
    EXPECT_FALSE(BuildImagePackFile({1}, chinese, &file));
    EXPECT_TRUE(BuildImagePackFile({1}, chinese.substr(1), &file));
    ImagePackContent content;
    ASSERT_EQ(ParseImagePackFile(file, &content), ImagePackReadResult::Ok);
    EXPECT_EQ(content.headerText, chinese.substr(1));
}

TEST(ImagePackFile, AnyChangedMissingOrExtraByteIsRejected) {
    const ByteVector payload = RandomBytes(300, 2);
    ByteVector file;
    ASSERT_TRUE(BuildImagePackFile(payload, "{\"name\":\"x\"}", &file));
    ImagePackContent content;
    // The one content object goes through all the failing parses, so a single one that wrote to it
    // would show in the checks at the end.
    content.headerText = "untouched";
    for (size_t i = 0; i < file.size(); ++i) {
        ByteVector changed = file;
        // Flipping a bit guarantees a different byte, which writing a fixed value would not. The
        // loop reaches the zero fill behind the text too, where the head CRC has to notice the
        // change.
        changed[i] ^= 0x01;
        ASSERT_NE(ParseImagePackFile(changed, &content), ImagePackReadResult::Ok) << "changed byte " << i;
        ByteVector missing = file;
        missing.erase(missing.begin() + static_cast<long>(i));
        ASSERT_NE(ParseImagePackFile(missing, &content), ImagePackReadResult::Ok) << "missing byte " << i;
    }
    ByteVector longer = file;
    longer.push_back(0);
    EXPECT_EQ(ParseImagePackFile(longer, &content), ImagePackReadResult::BadLength);
    EXPECT_EQ(content.headerText, "untouched");
    EXPECT_TRUE(content.payload.empty());
}

TEST(ImagePackFile, ReadsOlderVersions) {
    const ByteVector payload = RandomBytes(500, 3);
    struct Case {
        uint32_t version;
        const char* text;
    };
    const Case cases[] = {{1, ""}, {2, "{\"v\":2}"}, {3, "{\"v\":3}"}, {4, "{\"v\":4}"}};
    for (const Case& c : cases) {
        ImagePackContent content;
        ASSERT_EQ(ParseImagePackFile(OldFile(c.version, payload, c.text), &content), ImagePackReadResult::Ok)
            << c.version;
        EXPECT_EQ(content.version, c.version);
        EXPECT_EQ(content.payload, payload);
        EXPECT_EQ(content.headerText, c.text);
    }
}

TEST(ImagePackFile, NamesWhatIsWrong) {
    const ByteVector payload = RandomBytes(200, 4);
    ByteVector v3 = OldFile(3, payload, "{}");
    v3[100] = 'x';  // inside the head, after its CRC was taken
    ByteVector v5 = OldFile(4, payload, "{}");
    // The version is changed after the head CRC was taken, so BadVersion rather than BadHeadCrc
    // shows that the version is judged first; the magic below is the same case.
    v5[0] = 5;
    ByteVector noMagic = OldFile(4, payload, "{}");
    noMagic[12] = 'z';
    ByteVector badStream = OldFile(2, payload, "{}");
    badStream[1232 + 5] ^= 0xFF;
    // Version 2 has no head CRC, so renewing the stream CRC is enough to bring the damage past the
    // checksums to the inflating step.
    PutU32LE(&badStream[4], Crc(&badStream[1232], badStream.size() - 1232));
    struct Case {
        const char* what;
        ByteVector file;
        ImagePackReadResult result;
    };
    // 27 bytes is one short of the smallest head. The false stored lengths are in place before
    // OldFile takes the head CRC, so those heads are intact and only unpacking to 200 bytes can
    // contradict 199 or 201. The last case cuts out bytes 28 to 1231, which leaves a version-1
    // layout under a version field of 4.
    const Case cases[] = {
        {"too short", ByteVector(27, 0), ImagePackReadResult::BadLength},
        {"version 0", OldFile(0, payload, "{}"), ImagePackReadResult::BadVersion},
        {"version 5", v5, ImagePackReadResult::BadVersion},
        {"no magic", noMagic, ImagePackReadResult::BadMagic},
        {"version-3 head changed", v3, ImagePackReadResult::BadHeadCrc},
        {"stored length too small", OldFile(4, payload, "{}", 199), ImagePackReadResult::BadStream},
        {"stored length too large", OldFile(4, payload, "{}", 201), ImagePackReadResult::BadStream},
        {"absurd stored length", OldFile(4, payload, "{}", 0xFFFFFFFF), ImagePackReadResult::BadStream},
        {"damaged stream with matching CRC", badStream, ImagePackReadResult::BadStream},
        {"version-1 length with a version-4 head",
         [&] { ByteVector f = OldFile(4, payload, "{}"); f.erase(f.begin() + 28, f.begin() + 1232); return f; }(),
         ImagePackReadResult::BadLength},
    };
    for (const Case& c : cases) {
        ImagePackContent content;
        EXPECT_EQ(ParseImagePackFile(c.file, &content), c.result) << c.what;
    }
}

TEST(ImagePackFile, HostileLengthsAreRefusedWithoutInflatingThem) {
    // A stream large enough that deflate could in principle yield the 4 GiB its head announces.
    const ByteVector noise = RandomBytes((4u << 20) + (200u << 10), 8);
    // A small stream of 8 MiB of zeros under a head that announces 1000 bytes.
    const ByteVector zeros(8u << 20, 0);
    struct Case {
        const char* what;
        ByteVector file;
    };
    // The second length is 1 byte over 64 MiB. The third stream would yield 8388608 bytes where
    // 1000 are announced, and the refusal must leave no part of them in the payload.
    const Case cases[] = {
        {"announces 4 GiB", OldFile(4, noise, "{}", 0xFFFFFFF0u)},
        {"announces more than a pack holds", OldFile(4, noise, "{}", (64u << 20) + 1)},
        {"inflates far beyond what it announces", OldFile(4, zeros, "{}", 1000)},
    };
    for (const Case& c : cases) {
        ImagePackContent content;
        EXPECT_EQ(ParseImagePackFile(c.file, &content), ImagePackReadResult::BadStream) << c.what;
        EXPECT_TRUE(content.payload.empty()) << c.what;
    }
}

TEST(ImagePackFile, ReadsFromDisk) {
    rstest::TempDir dir;
    ImagePackContent content;
    EXPECT_EQ(ReadImagePackFile(dir.File("none.image"), &content), ImagePackReadResult::CannotOpen);
    const ByteVector payload = RandomBytes(64, 5);
    ASSERT_TRUE(rstest::WriteBytes(dir.File("fw.rom"), OldFile(4, payload, "{\"type\":\"image_Rom\"}")));
    ASSERT_EQ(ReadImagePackFile(dir.File("fw.rom"), &content), ImagePackReadResult::Ok);
    EXPECT_EQ(content.payload, payload);
    EXPECT_EQ(content.headerText, "{\"type\":\"image_Rom\"}");
}

TEST(ImagePackFile, SurvivesRandomDamage) {
    const ByteVector payload = RandomBytes(400, 6);
    ByteVector file;
    ASSERT_TRUE(BuildImagePackFile(payload, "{\"name\":\"x\"}", &file));
    std::mt19937 gen(99);
    for (int round = 0; round < 3000; ++round) {
        ByteVector damaged = file;
        const int changes = 1 + static_cast<int>(gen() % 8);
        // A write may hit the value already there, so a round can leave the file whole and rightly
        // parse as Ok.
        for (int i = 0; i < changes; ++i)
            damaged[gen() % damaged.size()] = static_cast<uint8_t>(gen());
        // About one round in four also cuts the file, to a length between 0 and its full size, so
        // the parser can meet empty files and partial heads as well.
        if (gen() % 4 == 0)
            damaged.resize(gen() % (damaged.size() + 1));
        ImagePackContent content;
        if (ParseImagePackFile(damaged, &content) == ImagePackReadResult::Ok) {
            ASSERT_EQ(content.payload, payload) << round;  // only a change the CRCs cannot see
        }
    }
}
