// Image packs: single, combined and merged packs on disk, the header text, and the argument
// checks of MakeImagePackPath and MakeImagePack with their messages.
#include "transfer/image_pack.h"

#include "base/byte_order.h"
#include "link/image_pack_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds image packs in a temporary folder, reads them back and compares header text, payload
// bytes and decoded parts. Pattern supplies repeatable data that differs by seed, Image and
// Description wrap it for the writer, and WriteSingle makes the single packs that the combined and
// merged packs are then built from. The writer remembers a merge until its next combined pack, so
// the order of calls within a test matters. The later tests need no pack files: they check the
// header text, the type tables, the path and argument rules with their messages, and the decoders
// on damaged payloads.
ByteVector Pattern(size_t size, uint8_t seed) {
    ByteVector data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>(seed + i * 31 + (i >> 8));
    return data;
}

// The image borrows the bytes: data must outlive every PackImage made from it, which is why
// callers pass fixture members or named locals and not temporaries.
PackImage Image(const char* name, const ByteVector& data) {
    PackImage image;
    image.name = name;
    image.data = data.data();
    image.length = data.size();
    return image;
}

// Fills a description by hand, without MakeImagePackPath, so that a test can choose a pack name or
// type which that function would not produce.
PackDescription Description(const char* type, const char* packName, std::vector<PackImage> parts) {
    PackDescription desc;
    desc.typeName = type;
    desc.packName = packName;
    desc.parts = std::move(parts);
    return desc;
}

struct ReadPack {
    ImagePackContent content;
    ImagePackHeader header;
};

// Uses EXPECT so that it can return a value; after a failed read the caller goes on with whatever
// was filled in. The withSources flag decides whether the parser also takes over the source list.
ReadPack Read(const std::string& path, bool withSources = true) {
    ReadPack pack;
    EXPECT_EQ(ReadImagePackFile(path, &pack.content), ImagePackReadResult::Ok) << path;
    EXPECT_TRUE(ParseImagePackHeader(pack.content.headerText, withSources, &pack.header)) << path;
    return pack;
}

// The dt field is not compared here.
void ExpectHeader(const ReadPack& pack, const char* product, const char* type, const char* name,
                  const std::vector<wxString>& datas, const std::vector<wxString>& srcs) {
    EXPECT_EQ(pack.header.product, product);
    EXPECT_EQ(pack.header.type, type);
    EXPECT_EQ(pack.header.name, name);
    EXPECT_EQ(pack.header.datas, datas);
    EXPECT_EQ(pack.header.srcs, srcs);
}

// Captures the texts handed to the message callback.
class MessageLog {
public:
    // The handler captures this, so the log must stay where it was built for as long as it is
    // registered.
    MessageLog() {
        SetImagePackMessageHandler([this](const wxString& text) { texts_.push_back(text); });
    }
    // Unregisters the handler, since a message arriving later would otherwise reach a destroyed
    // object.
    ~MessageLog() { SetImagePackMessageHandler(nullptr); }
    // Moves the texts out and leaves the log empty, so a second call returns only what arrived in
    // between.
    std::vector<wxString> Take() { return std::move(texts_); }

private:
    std::vector<wxString> texts_;
};

// GoogleTest builds a new fixture for each test, so the folder starts empty and the writer starts
// without the mark of an earlier merge.
class ImagePack : public ::testing::Test {
protected:
    // A single pack written through MakeImagePackPath; returns its path.
    std::string WriteSingle(const char* source, const char* kind, std::vector<PackImage> parts) {
        InDataPack in;
        in.typedesc = kind;
        in.parts = std::move(parts);
        in.sourcePath = dir_.File(source);
        in.outputFolder = dir_.File("out");
        PackDescription desc;
        // Fills both in.outputPath and desc, so it has to run before the write that uses them.
        EXPECT_TRUE(MakeImagePackPath(&in, &desc));
        EXPECT_TRUE(writer_.WriteImagePack(in.outputPath, desc));
        return std::string(in.outputPath.utf8_str());
    }

    // Leaves the job's output name unset; the tests that use it pass the output path to the writer
    // separately.
    ImagePackJob Job(const char* type, std::vector<std::string> inputs) {
        ImagePackJob job;
        job.typeName = type;
        for (const std::string& input : inputs)
            job.inputPaths.push_back(wxString::FromUTF8(input));
        return job;
    }

    rstest::TempDir dir_;
    CImagePackWriter writer_;
    // The layout test counts on these sizes: 300 + 174 = 474 data bytes, with the second part
    // starting at 300.
    const ByteVector prg_ = Pattern(300, 1);
    const ByteVector param_ = Pattern(174, 2);
};

}  // namespace

TEST_F(ImagePack, SinglePackLayout) {
    const std::string path = WriteSingle("Unit7.abc", "image_Plc", {Image("prg", prg_), Image("param", param_)});
    EXPECT_EQ(path, dir_.File("out/Plc_Unit7.image"));
    const ReadPack pack = Read(path, true);
    ExpectHeader(pack, "Zorvak", "image_Plc", "Plc_Unit7.image", {"Unit7(plc.prg)", "Unit7(plc.param)"}, {});
    // The start and the end of the text are compared separately because the value of dt lies
    // between them.
    EXPECT_TRUE(pack.content.headerText.StartsWith("{\"product\":\"Zorvak\",\"type\":\"image_Plc\","
                                                   "\"name\":\"Plc_Unit7.image\",\"dt\":\""));
    EXPECT_TRUE(pack.content.headerText.EndsWith(
        ",\"DataCnt\":2,\"Datas\":[\"Unit7(plc.prg)\",\"Unit7(plc.param)\"]}"));
    // A pack without sources leaves both source keys out of the text altogether.
    EXPECT_EQ(pack.content.headerText.find("srccnt"), wxString::npos);

    const ByteVector& p = pack.content.payload;
    // The 132 bytes are a 4-byte head, whose first byte is the part count, and eight entries of 16
    // bytes: 4 + 8 * 16. The data follows without gaps.
    ASSERT_EQ(p.size(), 132u + 474u);
    EXPECT_EQ(p[0], 2);
    EXPECT_EQ(p[4], 0x28);               // entry 0: type, load address, offset, length
    EXPECT_EQ(GetU32LE(&p[8]), 0u);
    EXPECT_EQ(GetU32LE(&p[12]), 0u);
    EXPECT_EQ(GetU32LE(&p[16]), 300u);
    EXPECT_EQ(p[20], 0x2A);              // entry 1
    // Offsets in a single pack count from the end of the table: part 1 says 300 and its bytes
    // start at 132 + 300 = 432.
    EXPECT_EQ(GetU32LE(&p[28]), 300u);
    EXPECT_EQ(GetU32LE(&p[32]), 174u);
    // Two of the eight entries are in use, so the six from 4 + 2 * 16 = 36 up to 132 must be zero.
    for (size_t i = 36; i < 132; ++i)
        ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(ByteVector(p.begin() + 132, p.begin() + 432), prg_);
    EXPECT_EQ(ByteVector(p.begin() + 432, p.end()), param_);
    // On disk the content starts at byte 1232, and the 32-bit word at byte 8 gives the length of
    // what follows it.
    EXPECT_EQ(rstest::ReadBytes(path).size(), 1232u + GetU32LE(rstest::ReadBytes(path).data() + 8));
}

TEST_F(ImagePack, PartTypeCodesFollowKindAndName) {
    const ByteVector small = Pattern(3, 3);
    struct Case {
        const char* kind;
        const char* prefix;
        std::vector<uint8_t> types;
    };
    // The prg, src and param parts get the kind's base code plus 0, 1 and 2. Any other name falls
    // back to 0x28 for image_Plc but to 0x38 for image_Rtu, which is not that kind's base code
    // 0x30.
    const Case cases[] = {
        {"image_Plc", "Plc_", {0x28, 0x29, 0x2A, 0x28}},
        {"image_Rtu", "Rtu_", {0x30, 0x31, 0x32, 0x38}},
    };
    for (const Case& c : cases) {
        const std::string path = WriteSingle("Unit7.abc", c.kind,
                                             {Image("prg", small), Image("src", small), Image("param", small),
                                              Image("other", small)});
        EXPECT_EQ(path, dir_.File(std::string("out/") + c.prefix + "Unit7.image"));
        const ReadPack pack = Read(path);
        std::vector<PackPart> parts;
        ASSERT_TRUE(DecodeSinglePayload(pack.content.payload, &parts));
        ASSERT_EQ(parts.size(), 4u);
        for (size_t i = 0; i < parts.size(); ++i)
            EXPECT_EQ(parts[i].type, c.types[i]) << c.kind << " part " << i;
        const wxString tag = wxString(c.kind) == "image_Plc" ? "plc" : "rtu";
        EXPECT_EQ(pack.header.datas[3], "Unit7(" + tag + ".other)");
    }
}

TEST_F(ImagePack, TinyAndRandomPartsRoundTrip) {
    ByteVector random(4096);
    uint32_t x = 12345;
    for (uint8_t& b : random) {
        // A linear congruential generator with a fixed start gives the same bytes on each run. The
        // byte is taken from bits 16 to 23 because the lowest bits of such a generator repeat
        // after short periods.
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    const ByteVector tiny = Pattern(10, 9);
    for (const ByteVector* data : std::vector<const ByteVector*>{&tiny, &random}) {
        const std::string path = WriteSingle("p.rgx", "image_Plc", {Image("prg", *data)});
        std::vector<PackPart> parts;
        ASSERT_TRUE(DecodeSinglePayload(Read(path).content.payload, &parts));
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0].data, *data);
    }
}

TEST_F(ImagePack, CombinedPackLayout) {
    const ByteVector a = Pattern(40, 4), b = Pattern(25, 5);
    const std::string packA = WriteSingle("A.rgx", "image_Plc", {Image("prg", a)});
    const std::string packB = WriteSingle("B.rgx", "image_Rtu", {Image("param", b)});
    // Neither folder exists yet; the writer has to create both.
    const std::string out = dir_.File("rom/deep/all.rom");
    ASSERT_TRUE(writer_.WriteImagePackFromPacks(out, Job("image_Rom", {packA, packB}), nullptr));

    const ReadPack pack = Read(out);
    ExpectHeader(pack, "Zorvak", "image_Rom", "all.rom", {"A(plc.prg)", "B(rtu.param)"},
                 {"Plc_A.image", "Rtu_B.image"});
    EXPECT_NE(pack.content.headerText.find(",\"srccnt\":2,\"srcs\":[\"Plc_A.image\",\"Rtu_B.image\"]}"),
              wxString::npos);

    const ByteVector& p = pack.content.payload;
    // Twelve head bytes, eight 16-byte entries and a 4-byte mark make 144. Each part is followed
    // by 8 check bytes, so the whole is 144 + 16 + 40 + 25 = 225 bytes.
    ASSERT_EQ(p.size(), 144u + 8 * 2 + 40 + 25);
    EXPECT_EQ(p[0], 2);
    EXPECT_EQ(p[1], 0xFD);
    EXPECT_EQ(p[2], 0);  // generation
    EXPECT_EQ(p[4], 0xFF);
    EXPECT_EQ(p[5], 0xFF);
    EXPECT_EQ(p[6], 0);
    EXPECT_EQ(p[12], 1);     // active
    EXPECT_EQ(p[13], 0x28);  // type code
    // Unlike in a single pack, offsets count from the start of the payload, so the first part is
    // at 144 and not at 0.
    EXPECT_EQ(GetU32LE(&p[20]), 144u);
    EXPECT_EQ(GetU32LE(&p[24]), 40u);
    EXPECT_EQ(p[29], 0x32);
    // The second part begins after the first one's 40 bytes and its 8 check bytes: 144 + 40 + 8 =
    // 192.
    EXPECT_EQ(GetU32LE(&p[36]), 144u + 40 + 8);
    EXPECT_EQ(GetU32LE(&p[40]), 25u);
    EXPECT_EQ(ByteVector(p.begin() + 140, p.begin() + 144), (ByteVector{0xAA, 0x55, 0x55, 0xAA}));
    EXPECT_EQ(ByteVector(p.begin() + 144, p.begin() + 184), a);
    // The check bytes after a part are the bitwise complements of its offset and its length, in
    // that order; here they sit at 144 + 40 = 184 and 188.
    EXPECT_EQ(GetU32LE(&p[184]), ~144u);
    EXPECT_EQ(GetU32LE(&p[188]), ~40u);
    EXPECT_EQ(ByteVector(p.begin() + 192, p.begin() + 217), b);

    std::vector<PackPart> parts;
    // Preset to a value the pack does not hold, so the 0 below must have come from the decoder.
    uint8_t generation = 0xEE;
    ASSERT_TRUE(DecodeCombinedPayload(p, &parts, &generation));
    EXPECT_EQ(generation, 0);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].data, a);
    EXPECT_EQ(parts[1].data, b);
}

TEST_F(ImagePack, AppPartsAreNotActive) {
    std::vector<PackPart> parts(2);
    // The extra low bit shows that the part is still taken as an app when its code is not exactly
    // kPackTypeApp.
    parts[0].type = kPackTypeApp | 1;
    parts[1].type = kPackTypeIap;
    const ByteVector p = EncodeCombinedPayload(parts, 0);
    // Bytes 12 and 28 are the active flags of entries 0 and 1, which are 16 bytes apart.
    EXPECT_EQ(p[12], 0);
    EXPECT_EQ(p[28], 1);
}

TEST_F(ImagePack, CombinedPackTakesExtraImages) {
    const std::string packA = WriteSingle("A.rgx", "image_Plc", {Image("prg", prg_)});
    const PackDescription extra = Description("image_Plc", "Unit7", {Image("param", param_)});
    const std::string out = dir_.File("out/x.rom");
    ASSERT_TRUE(writer_.WriteImagePackFromPacks(out, Job("image_Rom", {packA}), &extra));
    const ReadPack pack = Read(out);
    // Parts of the extra description come after those read from files, and its pack name enters
    // the source list as given, without prefix or extension.
    ExpectHeader(pack, "Zorvak", "image_Rom", "x.rom", {"A(plc.prg)", "Unit7(plc.param)"}, {"Plc_A.image", "Unit7"});
    std::vector<PackPart> parts;
    ASSERT_TRUE(DecodeCombinedPayload(pack.content.payload, &parts, nullptr));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].type, 0x2A);
    EXPECT_EQ(parts[1].data, param_);
}

TEST_F(ImagePack, MergeMarksForeignDataOnce) {
    const std::string packA = WriteSingle("A.rgx", "image_Plc", {Image("prg", prg_)});
    const std::string rom = dir_.File("out/base.rom");
    ASSERT_TRUE(writer_.WriteImagePackFromPacks(rom, Job("image_Rom", {packA}), nullptr));
    const PackDescription extra = Description("image_Plc", "Unit7", {Image("param", param_)});

    const std::string merged = dir_.File("out/merged.rom");
    ASSERT_TRUE(writer_.MergeImagePack(merged, rom, &extra));
    const ReadPack pack = Read(merged);
    // The merge alone changes the product to Other; the base pack written just before has
    // generation 0, and the merged one carries 0x81.
    ExpectHeader(pack, "Other", "image_Rom", "merged.rom", {"A(plc.prg)", "Unit7(plc.param)"}, {"Plc_A.image", "Unit7"});
    std::vector<PackPart> parts;
    uint8_t generation = 0;
    ASSERT_TRUE(DecodeCombinedPayload(pack.content.payload, &parts, &generation));
    EXPECT_EQ(generation, 0x81);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].data, prg_);
    EXPECT_EQ(parts[1].data, param_);

    // A merged pack is read even under another name, but is not merged again.
    const std::string renamed = dir_.File("out/renamed.rom");
    ASSERT_EQ(std::rename(merged.c_str(), renamed.c_str()), 0);
    const std::string again = dir_.File("out/again.rom");
    // The call returns true although it writes nothing, so a true result does not tell a caller
    // that the output exists.
    EXPECT_TRUE(writer_.MergeImagePack(again, renamed, &extra));
    EXPECT_FALSE(wxFileExists(again));

    // The mark stays with the writer until the next combined pack.
    const std::string later = WriteSingle("Later.rgx", "image_Plc", {Image("prg", prg_)});
    // Even a single pack gets the changed product now, because the mark belongs to the writer and
    // not to the merged file.
    EXPECT_EQ(Read(later).header.product, "Other");
    // Writing a combined pack resets the generation to 0, and the single pack after it is back to
    // the usual product.
    ASSERT_TRUE(writer_.WriteImagePackFromPacks(rom, Job("image_Rom", {packA}), nullptr));
    EXPECT_EQ(writer_.GetGeneration(), 0);
    EXPECT_EQ(Read(WriteSingle("Later.rgx", "image_Plc", {Image("prg", prg_)})).header.product, "Zorvak");
}

TEST_F(ImagePack, LoadersRefuseMismatchedPacks) {
    const std::string single = WriteSingle("A.rgx", "image_Plc", {Image("prg", prg_)});
    const std::string renamed = dir_.File("out/Plc_B.image");
    // The header still says Plc_A.image, so the name inside no longer matches the file's name and
    // the pack must be refused.
    ASSERT_EQ(std::rename(single.c_str(), renamed.c_str()), 0);
    const std::string out = dir_.File("out/x.rom");
    EXPECT_FALSE(writer_.WriteImagePackFromPacks(out, Job("image_Rom", {renamed}), nullptr));
    EXPECT_FALSE(wxFileExists(out));
    EXPECT_FALSE(writer_.WriteImagePackFromPacks(out, Job("image_Rom", {dir_.File("missing.image")}), nullptr));

    // Hand-made packs whose header does not fit their payload.
    struct Case {
        const char* what;
        wxString header;
        ByteVector payload;
    };
    std::vector<PackPart> two(2);
    two[0].data = Pattern(5, 1);
    two[1].data = Pattern(6, 2);
    ByteVector combined = EncodeCombinedPayload(two, 0);
    ByteVector badOffset = combined;
    // Byte 20 holds the offset of entry 0. The value is far beyond the payload, and read as a
    // signed number it is -256, so a check on signed offset plus length alone would let it
    // through.
    PutU32LE(&badOffset[20], 0xFFFFFF00);
    ByteVector nineParts = combined;
    // Byte 0 is the part count, and the table has room for only eight entries.
    nineParts[0] = 9;
    // Apart from the short payload, each case differs in one point from the pack accepted further
    // down. The short one is 100 zero bytes, less than the 144 before the data; its count of 0
    // agrees with the empty Datas, so the name count cannot be what refuses it.
    const Case cases[] = {
        {"fewer names than parts", "{\"type\":\"image_Rom\",\"name\":\"c.rom\",\"Datas\":[\"a\"]}", combined},
        {"unknown type", "{\"type\":\"image_Foo\",\"name\":\"c.rom\",\"Datas\":[\"a\",\"b\"]}", combined},
        {"other name", "{\"type\":\"image_Rom\",\"name\":\"d.rom\",\"Datas\":[\"a\",\"b\"]}", combined},
        {"not JSON", "{\"type\":\"image_Rom\",", combined},
        {"name list with a number", "{\"type\":\"image_Rom\",\"name\":\"c.rom\",\"Datas\":[\"a\",2]}", combined},
        {"offset beyond the payload", "{\"type\":\"image_Rom\",\"name\":\"c.rom\",\"Datas\":[\"a\",\"b\"]}",
         badOffset},
        {"nine parts", "{\"type\":\"image_Rom\",\"name\":\"c.rom\",\"Datas\":[\"a\",\"b\"]}", nineParts},
        {"short payload", "{\"type\":\"image_Rom\",\"name\":\"c.rom\",\"Datas\":[]}", ByteVector(100, 0)},
    };
    // The file must be called c.rom, as most of the headers say; otherwise the name check would
    // refuse a case before its own defect was reached.
    const std::string path = dir_.File("c.rom");
    for (const Case& c : cases) {
        ByteVector file;
        ASSERT_TRUE(BuildImagePackFile(c.payload, c.header, &file)) << c.what;
        ASSERT_TRUE(rstest::WriteBytes(path, file));
        const std::string merged = dir_.File("m.rom");
        EXPECT_FALSE(writer_.MergeImagePack(merged, path, nullptr)) << c.what;
        EXPECT_FALSE(wxFileExists(merged)) << c.what;
    }

    // A well-formed hand-made pack merges.
    ByteVector file;
    // The same payload with a matching header is accepted, which shows that the refusals above
    // come from the altered points and not from the way the files are built.
    ASSERT_TRUE(BuildImagePackFile(combined, "{\"type\":\"image_Rom\",\"name\":\"c.rom\",\"Datas\":[\"a\",\"b\"]}",
                                   &file));
    ASSERT_TRUE(rstest::WriteBytes(path, file));
    EXPECT_TRUE(writer_.MergeImagePack(dir_.File("m.rom"), path, nullptr));

    // A version-1 pack has no header, so neither loader can take it.
    ByteVector v1 = file;
    PutU32LE(&v1[0], 1);
    // In version 1 the content starts at byte 28 and not at 1232, so the 1204 bytes between are
    // cut out to keep the file readable.
    v1.erase(v1.begin() + 28, v1.begin() + 1232);
    ASSERT_TRUE(rstest::WriteBytes(path, v1));
    ImagePackContent content;
    // Reading still succeeds; it is the loaders that insist on a header.
    ASSERT_EQ(ReadImagePackFile(path, &content), ImagePackReadResult::Ok);
    EXPECT_FALSE(writer_.MergeImagePack(dir_.File("m1.rom"), path, nullptr));
    EXPECT_FALSE(writer_.WriteImagePackFromPacks(dir_.File("m2.rom"), Job("image_Rom", {path}), nullptr));
}

// The check that names a file before a combined pack is made of it agrees with the loader.
TEST_F(ImagePack, SinglePackCheckTellsWhatTheLoaderRefuses) {
    const std::string good = WriteSingle("A.rgx", "image_Plc", {Image("prg", prg_), Image("param", param_)});
    const std::string renamed = dir_.File("out/Plc_B.image");
    // Copied and not renamed, because the good pack is needed under its own name as well.
    ASSERT_TRUE(wxCopyFile(wxString::FromUTF8(good), wxString::FromUTF8(renamed)));
    const std::string text = dir_.File("out/notes.image");
    ASSERT_TRUE(rstest::WriteBytes(text, ByteVector{'b', 'o', 'o', 't', '\n'}));
    ByteVector noHeader;
    // A valid container with no parts and an empty header text, so that only the header can be at
    // fault.
    ASSERT_TRUE(BuildImagePackFile(EncodeSinglePayload({}), "", &noHeader));
    const std::string headerless = dir_.File("out/bare.image");
    ASSERT_TRUE(rstest::WriteBytes(headerless, noHeader));
    struct Case {
        const char* what;
        std::string path;
        SinglePackCheck check;
        size_t parts;
    };
    const Case cases[] = {
        {"a single pack", good, SinglePackCheck::Ok, 2},
        {"a single pack under another name", renamed, SinglePackCheck::NotASinglePack, 0},
        {"a text file", text, SinglePackCheck::NotASinglePack, 0},
        {"a pack without a header text", headerless, SinglePackCheck::NotASinglePack, 0},
        {"no file", dir_.File("out/none.image"), SinglePackCheck::Unreadable, 0},
    };
    for (const Case& c : cases) {
        // Starts at 0 for each case, and the refused files must still show 0 afterwards.
        size_t parts = 0;
        EXPECT_EQ(CheckSingleImagePack(wxString::FromUTF8(c.path), &parts), c.check) << c.what;
        EXPECT_EQ(parts, c.parts) << c.what;
        // Runs the real loader on the same file: the check and the loader must give the same
        // verdict, or a user would be told that a file is fine and then see the pack fail.
        const bool loads = writer_.WriteImagePackFromPacks(dir_.File("out/x.rom"), Job("image_Rom", {c.path}), nullptr);
        EXPECT_EQ(loads, c.check == SinglePackCheck::Ok) << c.what;
    }
}

TEST_F(ImagePack, WriterRefusesWhatDoesNotFit) {
    const ByteVector small = Pattern(4, 1);
    // One more than the eight entries a payload table can hold.
    std::vector<PackImage> nine(9, Image("prg", small));
    std::vector<PackImage> longNames;
    for (int i = 0; i < 8; ++i)
        longNames.push_back(Image("param", small));
    // Each part name repeats the pack name: 110 characters plus (plc.param) and quotes are 123,
    // and eight of them with commas take 991. The product and type fields add 38 more, which
    // already exceeds 1020.
    const std::string longBase(110, 'n');
    struct Case {
        const char* what;
        PackDescription desc;
        std::string output;
    };
    const Case cases[] = {
        {"wrong kind", Description("image_Rom", "U", {Image("prg", small)}), "out/a.image"},
        {"nine parts", Description("image_Plc", "U", nine), "out/b.image"},
        {"header beyond 1020 bytes", Description("image_Plc", longBase.c_str(), longNames), "out/c.image"},
        {"file name beyond 127 bytes", Description("image_Plc", "U", {Image("prg", small)}),
         "out/" + std::string(130, 'f') + ".image"},
        {"folder blocked by a file", Description("image_Plc", "U", {Image("prg", small)}), "blocker/d.image"},
    };
    // A plain file where the output folder should be, so that the folder cannot be created.
    ASSERT_TRUE(rstest::WriteBytes(dir_.File("blocker"), {1}));
    for (const Case& c : cases) {
        EXPECT_FALSE(writer_.WriteImagePack(dir_.File(c.output), c.desc)) << c.what;
        // A refusal must not leave a partial file behind.
        EXPECT_FALSE(wxFileExists(dir_.File(c.output))) << c.what;
    }
}

TEST(ImagePackHeaderText, EscapesAndReadsBack) {
    ImagePackHeader header;
    header.product = "Zorvak";
    header.type = "image_Plc";
    // A quote, a backslash and a three-byte UTF-8 character cover what must be escaped and what
    // must survive the conversion; the line break in datas covers control characters.
    header.name = wxString::FromUTF8("Plc_\"q\\\xE4\xB8\xAD.image");
    header.dt = "2024-01-02 03:04:05";
    header.datas = {"a", wxString::FromUTF8("b\n\xE4\xB8\xAD")};
    header.srcs = {"s1", "s2", "s3"};
    const wxString text = BuildImagePackHeader(header);
    // The text carries a srccnt of 2, equal to the two datas, next to three srcs. The parser
    // returns all three, so it does not cut the list to that number.
    EXPECT_NE(text.find("\"srccnt\":2,\"srcs\":[\"s1\",\"s2\",\"s3\"]}"), wxString::npos);
    ImagePackHeader back;
    ASSERT_TRUE(ParseImagePackHeader(text, true, &back));
    EXPECT_EQ(back.product, header.product);
    EXPECT_EQ(back.name, header.name);
    EXPECT_EQ(back.datas, header.datas);
    EXPECT_EQ(back.srcs, header.srcs);
    ImagePackHeader noSources;
    // Without sources the parser leaves the product empty too, although the text contains both.
    ASSERT_TRUE(ParseImagePackHeader(text, false, &noSources));
    EXPECT_TRUE(noSources.srcs.empty());
    EXPECT_TRUE(noSources.product.empty());

    // Empty lists are treated differently: Datas is still written with a count of 0, while the
    // source keys disappear.
    header.datas.clear();
    header.srcs.clear();
    EXPECT_TRUE(BuildImagePackHeader(header).EndsWith(",\"DataCnt\":0,\"Datas\":[]}"));
}

TEST(ImagePackHeaderText, TypeTables) {
    // The codes are 8 apart, which leaves the low three bits free for the part's own code, such as
    // 0x28 + 2 for param.
    const std::pair<const char*, uint8_t> types[] = {
        {"image_Rom", 0x00}, {"imageS19_Exe", 0x08}, {"image_Exe", 0x10}, {"image_Iap", 0x18},
        {"image_App", 0x20}, {"image_Plc", 0x28},    {"image_Rtu", 0x30},
    };
    for (const auto& t : types) {
        EXPECT_EQ(PackTypeCode(t.first), t.second);
        EXPECT_EQ(PackTypeName(t.second), t.first);
    }
    // Names are matched with regard to case, and an unknown one gives 0xFF, which is not a code in
    // the table.
    EXPECT_EQ(PackTypeCode("image_rom"), 0xFF);
    EXPECT_EQ(PackTypeName(0x38), "image_Unkonw");
}

TEST(ImagePackPath, ChoosesFolderAndName) {
    struct Case {
        const char* kind;
        const char* source;
        const char* folder;
        const char* path;     // empty: fails
        const char* message;  // empty: none
    };
    // An empty folder means the source's own folder, a trailing slash is not doubled, and only the
    // last extension is dropped: a.b.rgx becomes Plc_a.b.image. A wrong kind, or no folder from
    // either side, gives a message; a source without a folder, an extension or a base name can
    // also fail silently.
    const Case cases[] = {
        {"image_Plc", "/p/Unit7.abc", "", "/p/Plc_Unit7.image", ""},
        {"image_Rtu", "/p/Unit7.abc", "/o", "/o/Rtu_Unit7.image", ""},
        {"image_Plc", "/p/a.b.rgx", "/o/", "/o/Plc_a.b.image", ""},
        {"image_Exe", "/p/Unit7.abc", "/o", "", "inDataPack.typedesc is wrong!\r\n"},
        {"image_Plc", "Unit7.abc", "", "", "inDataPack out path is wrong!\r\n"},
        {"image_Plc", "Unit7.abc", "/o", "", ""},
        {"image_Plc", "/p/Unit7", "", "", ""},
        {"image_Plc", "/p/.abc", "", "", ""},
    };
    const ByteVector data = Pattern(8, 1);
    for (const Case& c : cases) {
        MessageLog log;
        InDataPack in;
        in.typedesc = c.kind;
        in.sourcePath = c.source;
        in.outputFolder = c.folder;
        in.parts = {Image("prg", data)};
        PackDescription desc;
        const bool ok = MakeImagePackPath(&in, &desc);
        EXPECT_EQ(ok, *c.path != 0) << c.source;
        const std::vector<wxString> texts = log.Take();
        if (*c.message) {
            ASSERT_EQ(texts.size(), 1u) << c.source;
            EXPECT_EQ(texts[0], c.message);
        } else {
            EXPECT_TRUE(texts.empty()) << c.source;
        }
        if (ok) {
            EXPECT_EQ(in.outputPath, c.path);
            EXPECT_EQ(desc.typeName, c.kind);
            ASSERT_EQ(desc.parts.size(), 1u);
            // The same address, not just equal bytes: the description goes on borrowing the
            // caller's data, which must live until the pack is written.
            EXPECT_EQ(desc.parts[0].data, data.data());
        }
    }
    InDataPack in;
    in.typedesc = "image_Plc";
    in.sourcePath = "/p/Unit7.abc";
    PackDescription desc;
    ASSERT_TRUE(MakeImagePackPath(&in, &desc));
    // The prefix belongs to the file name only; the pack name stays the bare source name.
    EXPECT_EQ(desc.packName, "Unit7");
}

TEST(ImagePackJobArgs, ChecksInputsAndOutput) {
    struct Case {
        const char* outputSpec;
        const char* list;
        const char* outFolder;
        const char* inFolder;
        const char* path;  // empty: fails
        const char* type;
        const char* message;
    };
    // Inputs ending in .image give a .rom, while .s19 and .hex give a .image and must be written
    // as name,path. The output takes the first input's name and folder unless the specification or
    // the output folder says otherwise. Extensions match in either case, blanks around an entry
    // are dropped, and the entry numbers in messages count from 0. Nine inputs fail without a
    // message.
    const Case cases[] = {
        {"", "/in/x.image", "", "", "/in/x.rom", "image_Rom", ""},
        {"", "code,/in/x.s19", "", "", "/in/x.image", "imageS19_Exe", ""},
        {"", "code,/in/x.hex", "", "", "/in/x.image", "image_Exe", ""},
        {"", "x.image", "", "/in", "/in/x.rom", "image_Rom", ""},
        {"", "/in/X.IMAGE", "/out", "", "/out/X.rom", "image_Rom", ""},
        {"", " /in/a.image ; /in/b.Image", "", "", "/in/a.rom", "image_Rom", ""},
        {"image_Exe", "/in/x.image", "", "", "/in/x.rom", "image_Exe", ""},
        {"image_Rom,out.ROM", "/in/x.image", "", "", "/in/out.ROM", "image_Rom", ""},
        {"image_Exe,/o/p.bin", "/in/x.image", "", "", "/o/p.bin", "image_Exe", ""},
        {"", "/in/a.image;/in/b.s19", "", "", "", "", "has mulity infile type, pls one of *.image, *.s19, *.hex!\r\n"},
        {"", "x.image", "", "", "", "", "infile lack file dirction!\r\n"},
        {"", "", "", "", "", "", "infiles.IsEmpty!\r\n"},
        {"", "/in/abc", "", "", "", "", "infiles src file has not ext filename!\r\n"},
        {"", "/in/a.txt", "", "", "", "", "unknow file type, not *.image, *.s19, *.hex!\r\n"},
        {"", "/in/a;/in/b.image", "", "", "", "", "infiles 0, has not ext filename!"},
        {"", "/in/a.image;;/in/b.image", "", "", "", "", "infiles 1, has not ext filename!"},
        {"", "/in/x.s19", "", "", "", "", "many or lost part of ( code,xxx1.s19 ) !\r\n"},
        {"", "a,b,/in/x.hex", "", "", "", "", "many or lost part of ( code,xxx1.s19 ) !\r\n"},
        {"image_Exe,a,b", "/in/x.image", "", "", "", "", "-o param error, image_Exe,xxxx.image!\r\n"},
        {"image_Foo", "/in/x.image", "", "", "", "", "-o param error, Unknow Type!\r\n"},
        {"image_Rom,out.bin", "/in/x.image", "", "", "", "", "-o param error, xxx.image,xxx.rom is accepted!\r\n"},
        {"", "/a.image;/b.image;/c.image;/d.image;/e.image;/f.image;/g.image;/h.image;/i.image", "", "", "", "",
         ""},
    };
    for (const Case& c : cases) {
        MessageLog log;
        ImagePackJob job;
        // A failing call must leave the job's type as it was; this marker would show a type stored
        // before the last check.
        job.typeName = "untouched";
        const wxString path = MakeImagePack(c.outputSpec, c.list, c.outFolder, c.inFolder, &job);
        EXPECT_EQ(path, c.path) << c.list << " " << c.outputSpec;
        const std::vector<wxString> texts = log.Take();
        if (*c.message) {
            ASSERT_EQ(texts.size(), 1u) << c.list;
            EXPECT_EQ(texts[0], c.message) << c.list;
        } else {
            EXPECT_TRUE(texts.empty()) << c.list;
        }
        if (*c.path) {
            EXPECT_EQ(job.typeName, c.type) << c.list;
            EXPECT_EQ(job.outputFileName, wxString(c.path).AfterLast('/'));
        } else {
            EXPECT_EQ(job.typeName, "untouched") << c.list;
        }
    }
}

TEST(ImagePackJobArgs, FillsInputsAndPartNames) {
    ImagePackJob job;
    // The input folder is put before x.s19 only, as /b/y.s19 already has a folder. The word before
    // each comma goes to partNames at the same index as its path.
    ASSERT_EQ(MakeImagePack("", "code,x.s19;boot,/b/y.s19", "", "/in/", &job), "/in/x.image");
    EXPECT_EQ(job.inputPaths, (std::vector<wxString>{"/in/x.s19", "/b/y.s19"}));
    EXPECT_EQ(job.partNames, (std::vector<wxString>{"code", "boot"}));
    EXPECT_EQ(job.outputFileName, "x.image");
}

TEST_F(ImagePack, MemoryMapExportSequence) {
    // The developer export: a single pack, two combined packs (with and without the images), a merge.
    InDataPack in;
    in.typedesc = "image_Plc";
    in.parts = {Image("prg", prg_), Image("param", param_)};
    in.sourcePath = dir_.File("proj/Unit7.rgx");
    in.outputFolder = dir_.File("c");
    PackDescription desc;
    ASSERT_TRUE(MakeImagePackPath(&in, &desc));
    ASSERT_TRUE(WriteImagePack(in.outputPath, desc));
    ImagePackJob job;
    // The specification names no folder, so the pack goes beside its input, in c.
    const wxString rom = MakeImagePack("image_Rom,with.rom", in.outputPath, "", "", &job);
    ASSERT_EQ(rom, dir_.File("c/with.rom"));
    ASSERT_TRUE(WriteImagePackFromPacks(rom, job, &desc));
    // The job was made for with.rom, yet the pack written here can be merged below. Since loading
    // requires the header's name to match the file, that name must come from the path and not from
    // the job.
    ASSERT_TRUE(WriteImagePackFromPacks(dir_.File("c/plain.rom"), job, nullptr));
    ASSERT_TRUE(MergeImagePack(dir_.File("c/merged.rom"), dir_.File("c/plain.rom"), &desc));
    // Two parts come from the single pack on disk and the same two again from the description.
    EXPECT_EQ(Read(dir_.File("c/with.rom")).header.datas.size(), 4u);
    EXPECT_EQ(Read(dir_.File("c/merged.rom")).header.product, "Other");
}

TEST(ImagePackPayload, DecodersSurviveRandomPayloads) {
    std::vector<PackPart> parts(3);
    for (size_t i = 0; i < parts.size(); ++i) {
        parts[i].type = static_cast<uint8_t>(0x28 + i);
        parts[i].loadAddress = static_cast<int32_t>(0x1000 * i);
        parts[i].data = Pattern(20 + 7 * i, static_cast<uint8_t>(i));
    }
    // Intact payloads must decode first; otherwise the damaged rounds could pass simply because
    // nothing ever decodes.
    const ByteVector single = EncodeSinglePayload(parts);
    const ByteVector combined = EncodeCombinedPayload(parts, 3);
    std::vector<PackPart> back;
    ASSERT_TRUE(DecodeSinglePayload(single, &back));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[2].loadAddress, 0x2000);
    EXPECT_EQ(back[2].data, parts[2].data);
    uint32_t x = 77;
    // A fixed start value makes each failing round repeatable.
    auto next = [&x] { return x = x * 1664525u + 1013904223u; };
    for (int round = 0; round < 4000; ++round) {
        // Each round starts from an undamaged copy, alternating between both layouts, and both
        // decoders get it, so each also sees payloads of the other's format.
        ByteVector p = (round % 2) ? single : combined;
        for (int i = 0; i < 4; ++i)
            p[next() % p.size()] = static_cast<uint8_t>(next() >> 24);
        // About a third of the rounds also cut the payload, to any length from 0 up to its full
        // size.
        if (next() % 3 == 0)
            p.resize(next() % (p.size() + 1));
        std::vector<PackPart> out;
        uint8_t generation = 0;
        // Accepting or refusing a damaged payload are both fine. What must hold is that the
        // decoder returns at all and that no part is larger than the payload it came from, as a
        // corrupt length taken at face value would make it.
        if (DecodeSinglePayload(p, &out)) {
            for (const PackPart& part : out)
                ASSERT_LE(part.data.size(), p.size());
        }
        if (DecodeCombinedPayload(p, &out, &generation)) {
            for (const PackPart& part : out)
                ASSERT_LE(part.data.size(), p.size());
        }
    }
}
