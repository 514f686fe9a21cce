// The project file: round trips of a project built in memory, the table of old and malformed
// files with their results and messages, and saves that fail without touching the old file.
#include "model/project_file.h"

#include "base/byte_order.h"
#include "base/content_digest.h"
#include "base/text.h"
#include "model/gzip.h"
#include "model/ladder_manager.h"
#include "model/rung.h"
#include "model_test_host.h"
#include "support/test_support.h"
#include "support/typical_networks.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using rstest::DocFixture;
using rstest::Tag;
using rstest::TagOf;

namespace {

// The messages are spelled out instead of taken from ProjectFileMessage, so a change in wording,
// limits or translation fails the tests that compare them.
const char kInvalid[] = "Sorry, could not read this file.  Invalid format.";
const char kCannotRead[] = "Could not open this file for reading.";
const char kDamaged[] = "Sorry, could not read this file: it is damaged (cut short or corrupted).\n"
                        "无法读取此文件：文件已损坏（不完整或数据有误）。";
// 33554432 is 32 MiB, the limit on the inflated payload.
const char kTooLarge[] = "Sorry, could not read this file: it holds more than 33554432 bytes of project data.\n"
                         "无法读取此文件：文件包含超过 33554432 字节的工程数据。";
// 34603008 is 33 MiB, a limit on the file itself, 1 MiB above the one on the payload.
const char kLargerThanAnyFile[] =
    "Sorry, could not read this file: it is larger than any project file can be (more than 34603008 bytes).\n"
    "无法读取此文件：文件大于任何工程文件可能的大小（超过 34603008 字节）。";



// A project with texts, several blocks, networks, a changed system block and two symbol tables.
void BuildProject(CLadderDoc& doc) {
    CladderManager* m = doc.GetLadderManager();
    CladderInfo* sbr = m->CreateBlock(kBlockSubroutine);
    sbr->CreateLadder();
    // CreateLadder leaves one network in the block, so two more make the three that the loop tags
    // M0.0 to M0.2.
    sbr->GetLadder()->AppendRungs(2);
    sbr->GetLadder()->RenumberRungs();
    for (int i = 0; i < 3; ++i) Tag(sbr->GetLadder()->GetRung(i), wxString::Format("M0.%d", i));
    Tag(m->MainBlocks()[0]->GetLadder()->GetRung(0), "I0.0");
    // 4 differs from the 3 that RecordingHost starts with, so a CPU type read back as 4 came from
    // the file.
    doc.SetCpuType(4);
    doc.SetAuthor(U8("作者"));
    doc.SetComment("a comment");
    doc.SetPassword("secret");
    doc.GetSystemBlock().SetRetentive(3, RetentiveRange{kRetMW, 10, 4});
    CSymbolTable* t = doc.GetSymbolTabMrg()->AddTable();
    t->SetName("Valves");
    t->Symbols()[2]->SetAddress("Q0.1");
    t->Symbols()[2]->SetSymbol(U8("阀门"));
}

// Writes a header with the fields given. Versions below 4 used a shorter header, so the bytes are
// cut to kProjectHeaderSizeOld; what follows in the payload then starts where a reader of the old
// layout looks for it.
ByteVector HeaderBytes(int32_t version, int32_t cpuType, int32_t subVersion) {
    ProjectHeader h;
    h.version = version;
    h.cpuType = cpuType;
    h.subVersion = subVersion;
    ByteVector out;
    CByteWriter w(&out);
    h.Write(w);
    if (version < 4) out.resize(kProjectHeaderSizeOld);
    return out;
}

// A network list without block records, as the old header versions and sub-version 0 hold it: one
// main program and nothing else. CreateLadder supplies network 0 and AppendRungs network 1, and
// the tag goes on network 1, where mainOnly looks for it.
ByteVector MainNetworkList(const char* tag) {
    CladderManager m(nullptr);
    CladderInfo* b = m.CreateBlock(kBlockMain);
    b->CreateLadder();
    b->GetLadder()->AppendRungs(1);
    Tag(b->GetLadder()->GetRung(1), tag);
    ByteVector out;
    CByteWriter w(&out);
    b->GetLadder()->Write(w);
    return out;
}

ByteVector ThreeBlockLists() {
    CladderManager m(nullptr);
    m.NewContents();
    ByteVector out;
    CByteWriter w(&out);
    m.Write(w);
    return out;
}

// A system block whose bytes after the version hold their own offset, so a value read back tells
// where it came from: 36 in byte 20 of a converted block means it was taken from old offset 36.
// The length depends on the version: 170 bytes for 2, 188 for 1 and 108 otherwise. The largest
// offset, 187, still fits a byte.
ByteVector SystemBlockSection(int32_t version) {
    ByteVector out;
    CByteWriter w(&out);
    size_t size = version == 2 ? 170 : version == 1 ? 188 : 108;
    w.I32LE(version);
    for (size_t i = 4; i < size; ++i) w.U8(static_cast<uint8_t>(i));
    return out;
}

// Names table 1, the first after the system table, so a test can tell that this section was read
// and not replaced by defaults, whose table 1 has an empty name.
ByteVector SymbolSection(const char* name) {
    CSymbolTabMrg s(nullptr);
    s.Reset();
    s.GetTable(1)->SetName(name);
    ByteVector out;
    CByteWriter w(&out);
    s.Write(w);
    return out;
}

using rstest::Cat;

// Wraps a payload as a save does: a 22-byte head, then the gzip stream. The check is an EXPECT
// because ASSERT macros work only in functions returning void; the same holds for the other
// helpers here that return bytes.
ByteVector Container(const ByteVector& payload) {
    ByteVector file;
    EXPECT_TRUE(BuildProjectContainer(payload, &file));
    return file;
}

// The sections in the order the reader expects them: header, program, system block, symbol tables.
// A test that drops or changes one leaves the others as a current file has them.
ByteVector CurrentPayload(int32_t cpu = 2) {
    return Cat({HeaderBytes(4, cpu, 2), ThreeBlockLists(), SystemBlockSection(2), SymbolSection("T")});
}

// Skips the container's head: 4 bytes of version, 14 of magic and 4 of stream length make 22. The
// output cap of 1 << 26, or 64 MiB, lies above the 32 MiB payload limit, so it does not get in the
// way.
ByteVector Inflate(const ByteVector& file) {
    ByteVector payload;
    EXPECT_EQ(zlib::CGZip::kReadOk, zlib::CGZip::Decompress(file.data() + 22, file.size() - 22, 1 << 26, &payload));
    return payload;
}

}  // namespace

TEST(ProjectFile, SavesReloadsAndSavesTheSamePayload) {
    DocFixture f;
    BuildProject(f.doc);
    const wxString path = f.dir.File("p.rgx");
    // Fixes the time a save stamps into the file. The second save uses a later time, so the stamps
    // are the only bytes that may differ between the two payloads.
    SetProjectTimeOverride(1500000000);
    ASSERT_TRUE(f.doc.OnSaveDocument(path));
    const ByteVector first = rstest::ReadBytes(f.dir.File("p.rgx"));
    ASSERT_GE(first.size(), 22u);
    EXPECT_EQ(5, first[0]);
    EXPECT_EQ(0, std::memcmp(first.data() + 4, "Rungsmith\0\0\0\0\0", 14));
    EXPECT_EQ(first.size() - 22, static_cast<size_t>(first[18] | first[19] << 8 | first[20] << 16));

    DocFixture g;
    ASSERT_TRUE(g.doc.OnOpenDocument(path));
    SetProjectTimeOverride(1600000000);
    ASSERT_TRUE(g.doc.OnSaveDocument(f.dir.File("q.rgx")));
    SetProjectTimeOverride(0);
    ByteVector a = Inflate(first), b = Inflate(rstest::ReadBytes(f.dir.File("q.rgx")));
    ASSERT_EQ(a.size(), b.size());
    // Only the last-saved stamps differ: the header's and each block record's.
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
    // A stamp is 4 bytes: one in the header and one per block. The four blocks here allow 4 * 5 =
    // 20 differing bytes. It is an upper bound because stamps can agree in part: 1500000000 is
    // 0x59682F00 and 1600000000 is 0x5F5E1000, which share the low byte.
    EXPECT_LE(differing, 4u * (1 + g.doc.GetLadderManager()->GetBlockCount()));
    // Bytes 4 to 7 hold the header's stamp, which is zeroed here and in the restamped payload
    // below. The block stamps are compared: written again at the first save's time, the reopened
    // project must give the first payload byte for byte.
    std::memset(&a[4], 0, 4);
    std::memset(&b[4], 0, 4);
    ByteVector restamped;
    SetProjectTimeOverride(1500000000);
    ASSERT_TRUE(g.doc.WritePayload(&restamped));
    SetProjectTimeOverride(0);
    std::memset(&restamped[4], 0, 4);
    EXPECT_EQ(a, restamped);

    EXPECT_EQ(4, g.doc.GetCpuType());
    EXPECT_EQ(U8("作者"), g.doc.GetAuthor());
    EXPECT_EQ("secret", g.doc.GetPassword());
    EXPECT_EQ(f.doc.GetHeader().created, g.doc.GetHeader().created);
    EXPECT_EQ(f.doc.GetSystemBlock(), g.doc.GetSystemBlock());
    EXPECT_EQ(3, g.doc.GetSymbolTabMrg()->GetTableCount());
    EXPECT_EQ(U8("阀门"), g.doc.GetSymbolTabMrg()->FindSymbol("Q0.1")->GetSymbol());
    CladderInfo* sbr1 = g.doc.GetLadderManager()->FindBlock(kBlockSubroutine, 1);
    ASSERT_NE(nullptr, sbr1);
    EXPECT_EQ("M0.2", TagOf(sbr1->GetLadder()->GetRung(2)));
    EXPECT_EQ(f.dir.File("q.rgx"), g.doc.GetPath());
    EXPECT_EQ("q.rgx", g.doc.GetFilename());
    EXPECT_TRUE(g.doc.HasFile());
    EXPECT_FALSE(g.doc.IsModified());
    EXPECT_TRUE(g.host.Called("type 4"));
    EXPECT_TRUE(g.host.Called("io 2"));
}

TEST(ProjectFile, NewProjectRoundTripsWithItsDefaults) {
    DocFixture f;
    const wxString path = f.dir.File("new.rgx");
    ASSERT_TRUE(f.doc.OnSaveDocument(path));
    DocFixture g;
    ASSERT_TRUE(g.doc.OnOpenDocument(path));
    EXPECT_EQ(DefaultSystemBlock(), g.doc.GetSystemBlock());
    EXPECT_EQ(3, g.doc.GetLadderManager()->GetBlockCount());
    EXPECT_EQ(2, g.doc.GetSymbolTabMrg()->GetTableCount());
}

TEST(ProjectFile, OldAndMalformedFiles) {
    ByteVector draft = Container(CurrentPayload());
    draft[0] = 7;
    // 14 characters fill the magic field to its last byte, with no zero after them.
    std::memcpy(&draft[4], "RungsmithDraft", 14);
    ByteVector badMagic = Container(CurrentPayload());
    badMagic[13] = 'X';  // "Rungsmith" followed by a non-zero byte
    ByteVector lowerMagic = Container(CurrentPayload());
    lowerMagic[4] = 'r';
    ByteVector longLength = Container(CurrentPayload());
    // Byte 18 is the low byte of the stream length, so the head promises one byte more than the
    // file has.
    longLength[18] += 1;
    ByteVector negativeLength = Container(CurrentPayload());
    // Byte 21 is the top byte of the length, and 0x80 sets its sign bit.
    negativeLength[21] = 0x80;
    ByteVector corruptGzip = Container(CurrentPayload());
    // A gzip stream ends with a 4-byte checksum and a 4-byte length. The fifth byte from the end
    // belongs to the checksum, so the data inflates in full and only the final check fails.
    corruptGzip[corruptGzip.size() - 5] ^= 0x55;
    ByteVector bomb(kMaxProjectPayload + 1, 0);
    // A valid project at the front leaves the size as the only ground for refusing it.
    std::memcpy(bomb.data(), CurrentPayload().data(), CurrentPayload().size());
    ByteVector truncatedPayload = CurrentPayload();
    truncatedPayload.resize(truncatedPayload.size() - 3);
    const ByteVector header4 = HeaderBytes(4, 1, 2);
    const ByteVector shortHeader(header4.begin(), header4.begin() + 1000);
    ByteVector minusOne = {0xFF, 0xFF, 0xFF, 0xFF};
    minusOne.resize(3000, 0);

    struct Case {
        const char* name;
        ByteVector file;
        const char* message;  // null: the file loads
        std::function<void(CLadderDoc&)> check;
    };
    // Returns a check for files that hold a single main program. The tag is captured by value
    // because the returned function outlives this call. An ASSERT inside leaves only the check,
    // not the test around it.
    auto mainOnly = [](const char* tag) {
        return [tag](CLadderDoc& d) {
            CladderManager* m = d.GetLadderManager();
            ASSERT_EQ(1u, m->MainBlocks().size());
            EXPECT_TRUE(m->Subroutines().empty());
            EXPECT_TRUE(m->Interrupts().empty());
            EXPECT_EQ(tag, TagOf(m->MainBlocks()[0]->GetLadder()->GetRung(1)));
        };
    };
    // Sub-versions 0 and 1 are written here without a system block and symbol section, so the
    // loaded document must fall back on the defaults.
    auto defaultTables = [](CLadderDoc& d) {
        EXPECT_EQ(DefaultSystemBlock(), d.GetSystemBlock());
        EXPECT_EQ(2, d.GetSymbolTabMrg()->GetTableCount());
        EXPECT_EQ("", d.GetSymbolTabMrg()->GetTable(1)->GetName());
    };
    // Rows that use Container test the reader behind a container; bare payloads are files without
    // one. A row with a null message must load without a prompt and then pass its check, if it has
    // one; the others must show exactly the message given.
    const Case cases[] = {
        {"bare version 4", CurrentPayload(),
         nullptr, [](CLadderDoc& d) { EXPECT_EQ("T", d.GetSymbolTabMrg()->GetTable(1)->GetName()); }},
        {"container 5", Container(CurrentPayload(6)), nullptr, [](CLadderDoc& d) { EXPECT_EQ(6, d.GetCpuType()); }},
        {"container 7 with the draft magic", draft, nullptr, nullptr},
        {"header version 3", Cat({HeaderBytes(3, 1, 99), MainNetworkList("I1.1"), SystemBlockSection(2), SymbolSection("Old")}),
         nullptr,
         [&](CLadderDoc& d) {
             mainOnly("I1.1")(d);
             EXPECT_EQ("Old", d.GetSymbolTabMrg()->GetTable(1)->GetName());
             EXPECT_EQ(2, d.GetHeader().subVersion);
             EXPECT_EQ(60, d.GetSystemBlock().bytes[60]);
         }},
        {"header version 0", Cat({HeaderBytes(0, 0, 0), MainNetworkList("I2.2"), SystemBlockSection(0), SymbolSection("Z")}),
         nullptr, mainOnly("I2.2")},
        {"sub-version 0", Cat({HeaderBytes(4, 1, 0), MainNetworkList("Q0.0")}), nullptr,
         [&](CLadderDoc& d) {
             mainOnly("Q0.0")(d);
             defaultTables(d);
         }},
        {"sub-version 1", Cat({HeaderBytes(4, 1, 1), ThreeBlockLists()}), nullptr,
         [&](CLadderDoc& d) {
             EXPECT_EQ(3, d.GetLadderManager()->GetBlockCount());
             defaultTables(d);
         }},
        {"system block version 0 skipped", Cat({HeaderBytes(4, 1, 2), ThreeBlockLists(), SystemBlockSection(0), SymbolSection("S")}),
         nullptr,
         [](CLadderDoc& d) {
             EXPECT_EQ(DefaultSystemBlock(), d.GetSystemBlock());
             EXPECT_EQ("S", d.GetSymbolTabMrg()->GetTable(1)->GetName());
         }},
        {"system block version 1 converted", Cat({HeaderBytes(4, 1, 2), ThreeBlockLists(), SystemBlockSection(1), SymbolSection("S")}),
         nullptr,
         [](CLadderDoc& d) {
             const SystemBlock& b = d.GetSystemBlock();
             EXPECT_EQ(2, b.Version());
             // The conversion moves bytes: old offsets 36, 132 and 187 arrive at 20, 50 and 99.
             // 187 is the last byte of the 188-byte section, and the bytes from 100 up must be
             // zero.
             EXPECT_EQ(36, b.bytes[20]);
             EXPECT_EQ(132, b.bytes[50]);
             EXPECT_EQ(187, b.bytes[99]);
             for (size_t i = 100; i < kSystemBlockSize; ++i) EXPECT_EQ(0, b.bytes[i]);
         }},
        // A project saved while new projects started without tables.
        {"no user tables", Cat({HeaderBytes(4, 1, 2), ThreeBlockLists(), SystemBlockSection(2), ByteVector(5, 0)}), nullptr,
         [](CLadderDoc& d) {
             // Five zero bytes are a section with no tables, so only the system table remains; no
             // default table is added.
             ASSERT_EQ(1, d.GetSymbolTabMrg()->GetTableCount());
             EXPECT_TRUE(d.GetSymbolTabMrg()->GetTable(0)->IsSystemTable());
         }},
        {"system block version 2 copied", CurrentPayload(), nullptr,
         [](CLadderDoc& d) { EXPECT_EQ(150, d.GetSystemBlock().bytes[150]); }},
        {"bad magic", badMagic, "文件格式错误，打开失败！", nullptr},
        {"lower-case magic", lowerMagic, "文件格式错误，打开失败！", nullptr},
        // A file cut short or corrupted is called damaged, not unreadable.
        {"length past the end", longLength, kDamaged, nullptr},
        {"negative length", negativeLength, kDamaged, nullptr},
        {"gzip of nothing", Container(ByteVector()), kDamaged, nullptr},
        {"corrupt gzip", corruptGzip, kDamaged, nullptr},
        {"three bytes", {5, 0, 0}, kDamaged, nullptr},
        {"container head only", ByteVector(draft.begin(), draft.begin() + 10), kDamaged, nullptr},
        {"header version 5", Container(Cat({HeaderBytes(4, 1, 2)})), kInvalid, nullptr},
        {"old file starting with -1", minusOne, kInvalid, nullptr},
        {"short header", Container(shortHeader), kInvalid, nullptr},
        {"cpu type 11", Container(CurrentPayload(11)), kInvalid, nullptr},
        {"cpu type -1", Container(CurrentPayload(-1)), kInvalid, nullptr},
        {"truncated symbol tables", Container(truncatedPayload), kInvalid, nullptr},
        {"system block section cut", Container(Cat({HeaderBytes(4, 1, 2), ThreeBlockLists(), ByteVector(100, 0)})), kInvalid, nullptr},
        {"payload above the limit", Container(bomb), kTooLarge, nullptr},
    };
    // The header-version-5 case: rewrite the version field of a current payload.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocFixture f;
        ByteVector file = c.file;
        if (std::string(c.name) == "header version 5") {
            ByteVector p = CurrentPayload();
            // Byte 0 is the low byte of the little-endian version, so 4 becomes 5. The rest is a
            // current payload, which leaves the version as the only reason to refuse it.
            p[0] = 5;
            file = Container(p);
        }
        const wxString path = f.dir.File("case.rgx");
        ASSERT_TRUE(rstest::WriteBytes(std::string(path.utf8_str()), file));
        // A modified document would ask to be saved first, and that prompt would be counted among
        // the messages below.
        f.doc.SetModified(false);
        const bool ok = f.doc.OnOpenDocument(path);
        if (c.message == nullptr) {
            ASSERT_TRUE(ok);
            EXPECT_TRUE(f.prompt.shown.empty());
            ASSERT_NE(nullptr, f.doc.GetLadderManager());
            ASSERT_NE(nullptr, f.doc.GetSymbolTabMrg());
            // Older system blocks are converted or replaced by the default, so a loaded document
            // has version 2 whatever the file held.
            EXPECT_EQ(2, f.doc.GetSystemBlock().Version());
            if (c.check) c.check(f.doc);
            continue;
        }
        EXPECT_FALSE(ok);
        ASSERT_EQ(1u, f.prompt.shown.size());
        EXPECT_EQ("error", f.prompt.shown[0].kind);
        EXPECT_EQ(wxString::FromUTF8(c.message), f.prompt.shown[0].text);
        // Nothing half-read stays open.
        EXPECT_EQ(0, f.doc.GetLadderManager() ? f.doc.GetLadderManager()->GetBlockCount() : 0);
        EXPECT_EQ(nullptr, f.doc.GetSymbolTabMrg());
        // The host hears LoadFailed, logged as new project, for an invalid or too large payload. A
        // damaged file or a wrong magic is reported by its message alone.
        EXPECT_EQ(std::string(c.message) == kInvalid || std::string(c.message) == kTooLarge,
                  f.host.Called("new project"));
        EXPECT_FALSE(f.doc.HasFile() && f.doc.GetPath() == path);
    }
}

namespace {

// A container whose gzip trailer states the length given.
ByteVector WithStatedLength(ByteVector file, uint32_t stated) {
    // gzip ends with the uncompressed length, low byte first. 0x02100000 is stored as 00 00 10 02.
    for (int i = 0; i < 4; ++i) file[file.size() - 4 + i] = static_cast<uint8_t>(stated >> (8 * i));
    return file;
}

// A container of the gzip members given, one after the other.
ByteVector ContainerOfMembers(std::initializer_list<ByteVector> payloads) {
    ByteVector stream;
    for (const ByteVector& p : payloads) {
        ByteVector member;
        // Each payload becomes a complete gzip member with its own trailer. gzip allows members to
        // follow one another, and a reader joins their output.
        EXPECT_TRUE(zlib::CGZip::Compress(p.data(), p.size(), &member));
        stream.insert(stream.end(), member.begin(), member.end());
    }
    ByteVector file = Container(CurrentPayload());
    file.resize(18);  // version and magic
    CByteWriter w(&file);
    w.I32LE(static_cast<int32_t>(stream.size()));
    w.Bytes(stream);
    return file;
}

}  // namespace

// Small files that inflate to more than a project may hold are refused naming the limit, whatever
// their gzip trailer says; one whose trailer states more than the limit over a body that does not
// inflate, or over a small project, is refused as damaged. The next project opens as usual.
TEST(ProjectFile, SmallFilesPastThePayloadLimitAreRefusedNamingIt) {
    ByteVector overLimit(kMaxProjectPayload + 1, 0);
    std::memcpy(overLimit.data(), CurrentPayload().data(), CurrentPayload().size());
    const ByteVector inflatingPast = Container(overLimit);
    // Announced past the limit over a body that does not inflate.
    ByteVector announced = inflatingPast;
    // Starts after the 22-byte head and the 10-byte gzip header and stops before the 8-byte
    // trailer, which keeps its announced length. A first deflate byte of 0xFF asks for the
    // reserved block type 3, so inflating fails at once.
    for (size_t i = 22 + 10; i + 8 < announced.size(); ++i) announced[i] = 0xFF;
    // 16777216 and 16777217 bytes: neither passes the limit alone, and together they are one byte
    // past it.
    const ByteVector halfLimit(kMaxProjectPayload / 2, 0), halfAndOne(kMaxProjectPayload / 2 + 1, 0);
    struct Case {
        const char* name;
        ByteVector file;
        const char* message;
    };
    const Case cases[] = {
        {"a trailer announcing more than the limit over a broken body", announced, kDamaged},
        {"a small file inflating past the limit", inflatingPast, kTooLarge},
        {"a trailer that states a small project and inflates past the limit",
         WithStatedLength(inflatingPast, static_cast<uint32_t>(CurrentPayload().size())), kTooLarge},
        {"two members that pass the limit together", ContainerOfMembers({halfLimit, halfAndOne}), kTooLarge},
        {"a small project whose trailer announces more than the limit",
         WithStatedLength(Container(CurrentPayload()), kMaxProjectPayload + 1), kDamaged},
    };
    // One document serves all cases, so a refused file that left something behind would show when
    // the normal project is opened after it.
    DocFixture f;
    const wxString normal = f.dir.File("normal.rgx");
    ASSERT_TRUE(f.doc.OnSaveDocument(normal));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.file.size(), 100u * 1024);
        const wxString path = f.dir.File("hostile.rgx");
        ASSERT_TRUE(rstest::WriteBytes(std::string(path.utf8_str()), c.file));
        f.prompt.shown.clear();
        f.doc.SetModified(false);
        EXPECT_FALSE(f.doc.OnOpenDocument(path));
        ASSERT_EQ(1u, f.prompt.shown.size());
        EXPECT_EQ(wxString::FromUTF8(c.message), f.prompt.shown[0].text);
        f.prompt.shown.clear();
        f.doc.SetModified(false);
        EXPECT_TRUE(f.doc.OnOpenDocument(normal));
        EXPECT_TRUE(f.prompt.shown.empty());
        EXPECT_EQ(3, f.doc.GetLadderManager()->GetBlockCount());
    }
}

namespace {

// The container with bytes added at the end of its gzip stream (its length field grows with them).
ByteVector WithBytesAfterTheStream(ByteVector file, const ByteVector& bytes) {
    // The stream's present length is the file without its 22-byte head. The field must cover the
    // added bytes, or the case would test the container's length and not what follows the stream.
    const uint32_t length = static_cast<uint32_t>(file.size() - 22 + bytes.size());
    for (int i = 0; i < 4; ++i) file[18 + i] = static_cast<uint8_t>(length >> (8 * i));
    file.insert(file.end(), bytes.begin(), bytes.end());
    return file;
}

// 64 bytes of junk whose last four are the ones given.
ByteVector JunkEndingIn(std::initializer_list<uint8_t> lastFour) {
    ByteVector junk;
    // The junk starts with 11 and 48, not with gzip's 0x1F 0x8B, so it is not taken for another
    // member.
    for (int i = 0; i < 60; ++i) junk.push_back(static_cast<uint8_t>(i * 37 + 11));
    junk.insert(junk.end(), lastFour);
    return junk;
}

}  // namespace

// The stamp of a file opened carries the digest of the bytes the reader read, for a file without
// container as for a container; a file refused gets none.
TEST(ProjectFile, AFileOpenedIsStampedWithTheDigestOfTheBytesRead) {
    rstest::TempDir dir;
    const struct {
        const char* name;
        ByteVector file;
        bool opens;
    } cases[] = {
        {"a file without container", CurrentPayload(), true},
        {"a container", Container(CurrentPayload()), true},
        {"a damaged container", {5, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("stamped.rgx");
        ASSERT_TRUE(rstest::WriteBytes(path, c.file));
        FileStamp stamp = StampOfFile(wxString::FromUTF8(path));
        ByteVector payload;
        EXPECT_EQ(c.opens, ReadProjectFile(wxString::FromUTF8(path), &payload, nullptr, &stamp) == kProjectOk);
        ContentDigest whole{};
        ASSERT_TRUE(CContentDigest::Of(c.file.data(), c.file.size(), &whole));
        EXPECT_EQ(c.opens, stamp.hasDigest);
        if (c.opens) {
            EXPECT_EQ(whole, stamp.digest);
        }
    }
}

// The reader's verdict on a stream is what zlib makes of it, never what its last four bytes state:
// junk after the last member is ignored, as gzip's own reader ignores it; a damaged stream, a
// trailer that does not match its member, and bytes after the last member that start another
// (gzip's reader takes them for one and fails on it) are damaged; too large only when the
// inflated output passes the limit, or when the file is larger than any project file can be, which
// its message says in place of what the file holds.
TEST(ProjectFile, JunkIsIgnoredDamageIsCalledDamagedAndOnlyOutputPastTheLimitIsTooLarge) {
    DocFixture f;
    // Deflate expands at most about 1032 to 1. To make a claim of 33 MiB believable, the stream
    // must have at least 33531 bytes, which these networks provide and the check below confirms.
    rstest::AppendTypicalNetworks(f.doc.GetLadderManager()->MainBlocks()[0]->GetLadder(), 400, 3);
    const wxString saved = f.dir.File("saved.rgx");
    ASSERT_TRUE(f.doc.OnSaveDocument(saved));
    const ByteVector file = rstest::ReadBytes(std::string(saved.utf8_str()));
    ByteVector payload;
    ASSERT_EQ(kProjectOk, ReadProjectFile(saved, &payload));
    const uint32_t length = static_cast<uint32_t>(payload.size());
    // A stream this long could inflate to the 33 MiB that one junk ending reads as.
    ASSERT_GE((file.size() - 22) * 1032, 33u << 20);

    // The fourth byte, 8, is the flag for a file name in the header. The name ends at a zero byte,
    // and the 8 MiB of letters contain none, so the header has no end.
    ByteVector unterminatedName = {0x1F, 0x8B, 8, 8, 0, 0, 0, 0, 0, 3};
    unterminatedName.resize(unterminatedName.size() + (8u << 20), 'a');
    ByteVector changed = file;
    changed[22 + (file.size() - 22) / 2] ^= 0x24;
    ByteVector damagedMember = ContainerOfMembers({CurrentPayload()});
    damagedMember[damagedMember.size() / 2] ^= 0x24;
    // Built as a container first, then stripped of its 22-byte head to leave the bare damaged gzip
    // member.
    damagedMember.erase(damagedMember.begin(), damagedMember.begin() + 22);
    const ByteVector memberStart = {0x1F, 0x8B, 8, 0};
    const ByteVector overLimit(kMaxProjectPayload + 1, 0);
    const ByteVector halfLimit(kMaxProjectPayload / 2, 0), halfAndOne(kMaxProjectPayload / 2 + 1, 0);
    const ByteVector bomb = ContainerOfMembers({overLimit});
    // Files larger than any project file, refused by their size whatever they would inflate to:
    // a project's stream and 34 MiB of zeros, 7 M empty stored blocks (35 MB that inflate to
    // nothing), random bytes after a gzip header.
    const ByteVector gzipHeader = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
    ByteVector emptyBlocks = gzipHeader;
    // A stored block without data takes 5 bytes: type 0, length 0 and its complement 0xFFFF.
    // 7000000 of them are 35000000 bytes, above the 34603008 a file may have.
    for (int i = 0; i < 7000000; ++i) emptyBlocks.insert(emptyBlocks.end(), {0, 0, 0, 0xFF, 0xFF});
    // The final block, marked by the 1, and a trailer of checksum 0 and length 0: the right values
    // for no output, so the stream itself is valid.
    emptyBlocks.insert(emptyBlocks.end(), {1, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0});
    ByteVector noise = gzipHeader;
    uint32_t seed = 12345;
    for (size_t i = 0; i < (34u << 20); ++i) {
        // A fixed generator gives the same bytes on every run. Bits 16 to 23 are used because the
        // low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        noise.push_back(static_cast<uint8_t>(seed >> 16));
    }
    // Its length field still states the old stream; WithBytesAfterTheStream replaces it with the
    // length of what it appends.
    const ByteVector header(file.begin(), file.begin() + 22);
    enum Verdict { kLoads, kUnreadable, kPastTheLimit, kLargerThanAnyProjectFile };
    struct Case {
        const char* name;
        ByteVector file;
        Verdict verdict;
    };
    // Junk endings are read as a little-endian length: 00 00 10 02 is 0x02100000, or 33 MiB.
    // Whether such bytes are a trailer can be told only by inflating, since the last member may
    // end earlier.
    const Case cases[] = {
        {"junk after the stream", WithBytesAfterTheStream(file, JunkEndingIn({0xEF, 0xBE, 0xAD, 0xDE})), kLoads},
        {"junk ending in four zero bytes", WithBytesAfterTheStream(file, JunkEndingIn({0, 0, 0, 0})), kLoads},
        {"junk reading as 33 MiB", WithBytesAfterTheStream(file, JunkEndingIn({0, 0, 0x10, 0x02})), kLoads},
        {"junk reading as 4 GiB", WithBytesAfterTheStream(file, JunkEndingIn({0xFF, 0xFF, 0xFF, 0xFF})), kLoads},
        {"junk that starts like a member",
         WithBytesAfterTheStream(file, Cat({memberStart, JunkEndingIn({0, 0, 0x10, 0x02})})), kUnreadable},
        {"a damaged member after the project", WithBytesAfterTheStream(file, damagedMember), kUnreadable},
        {"an unterminated 8 MiB file name in the gzip header",
         WithBytesAfterTheStream(ByteVector(file.begin(), file.begin() + 22), unterminatedName), kUnreadable},
        {"a trailer that understates the length", WithStatedLength(file, length - 1), kUnreadable},
        {"a trailer that overstates the length", WithStatedLength(file, length + 1), kUnreadable},
        {"a trailer that states more than the limit", WithStatedLength(file, kMaxProjectPayload + 1), kUnreadable},
        {"a byte changed mid-stream", changed, kUnreadable},
        {"a byte changed mid-stream, the trailer stating 33 MiB", WithStatedLength(changed, 0x02100000), kUnreadable},
        {"two members past the limit together", ContainerOfMembers({halfLimit, halfAndOne}), kPastTheLimit},
        {"a bomb with a true trailer", bomb, kPastTheLimit},
        {"a bomb whose trailer states a small project", WithStatedLength(bomb, length), kPastTheLimit},
        {"a project's stream and 34 MiB of zeros", WithBytesAfterTheStream(file, ByteVector(34u << 20, 0)),
         kLargerThanAnyProjectFile},
        {"7 M empty stored blocks", WithBytesAfterTheStream(header, emptyBlocks), kLargerThanAnyProjectFile},
        {"random bytes after a gzip header", WithBytesAfterTheStream(header, noise), kLargerThanAnyProjectFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = f.dir.File("case.rgx");
        ASSERT_TRUE(rstest::WriteBytes(std::string(path.utf8_str()), c.file));
        ByteVector read;
        ProjectLimit passed = ProjectLimit::kNone;
        FileStamp stamp = StampOfFile(path);
        const ProjectFileStatus status = ReadProjectFile(path, &read, &passed, &stamp);
        // A file opened is stamped with the digest of all its bytes, those after the stream too.
        ContentDigest whole{};
        ASSERT_TRUE(CContentDigest::Of(c.file.data(), c.file.size(), &whole));
        EXPECT_EQ(c.verdict == kLoads, stamp.hasDigest);
        if (c.verdict == kLoads) {
            EXPECT_EQ(whole, stamp.digest);
        }
        const bool tooLarge = c.verdict == kPastTheLimit || c.verdict == kLargerThanAnyProjectFile;
        // Both kinds of too large return kProjectInvalid; the limit passed out tells them apart,
        // kPayload for the inflated output and kFileSize for the file. A damaged file names no
        // limit.
        EXPECT_EQ(c.verdict == kLoads ? kProjectOk : tooLarge ? kProjectInvalid : kProjectDamaged, status);
        EXPECT_EQ(c.verdict == kPastTheLimit                 ? ProjectLimit::kPayload
                  : c.verdict == kLargerThanAnyProjectFile ? ProjectLimit::kFileSize
                                                           : ProjectLimit::kNone,
                  passed);
        if (c.verdict == kLoads) {
            EXPECT_EQ(payload, read);
        } else {
            // A refused file must hand back nothing, not the part inflated before the failure.
            EXPECT_TRUE(read.empty());
        }
        // Refusals past the limit are opened through the document in the test of small files.
        if (c.verdict == kPastTheLimit) continue;
        DocFixture g;
        EXPECT_EQ(c.verdict == kLoads, g.doc.OnOpenDocument(path));
        if (c.verdict != kLoads) {
            ASSERT_EQ(1u, g.prompt.shown.size());
            EXPECT_EQ(wxString::FromUTF8(c.verdict == kLargerThanAnyProjectFile ? kLargerThanAnyFile : kDamaged),
                      g.prompt.shown[0].text);
        } else {
            EXPECT_TRUE(g.prompt.shown.empty()) << g.prompt.shown[0].text;
            EXPECT_EQ(f.doc.GetLadderManager()->CountNetworks(), g.doc.GetLadderManager()->CountNetworks());
        }
    }
}

// A project's stream cut anywhere is damaged, never too large, whatever its last four bytes read
// as; among the cuts are those whose last four bytes state more than the limit. The file cut
// without its length field mended says so too.
TEST(ProjectFile, ACutStreamIsDamagedWhereverItIsCut) {
    DocFixture f;
    rstest::AppendTypicalNetworks(f.doc.GetLadderManager()->MainBlocks()[0]->GetLadder(), 1000, 5);
    const wxString saved = f.dir.File("saved.rgx");
    ASSERT_TRUE(f.doc.OnSaveDocument(saved));
    const ByteVector file = rstest::ReadBytes(std::string(saved.utf8_str()));
    std::vector<size_t> cuts;
    for (size_t end = 22 + 1; end < file.size(); end += (file.size() - 22) / 40) cuts.push_back(end);
    // Those that a stream of their length could inflate to.
    std::vector<size_t> statingMore;
    for (size_t end = 22 + 4; end < file.size(); ++end) {
        // The last four bytes of the cut, where a reader would expect the gzip length. For 33 MiB
        // stated, 34603008 / 1032 is 33530, so the cut counts only if its stream is longer than
        // 33530 bytes.
        const uint32_t stated = GetU32LE(file.data() + end - 4);
        if (stated > kMaxProjectPayload && stated / 1032 < end - 22) statingMore.push_back(end);
    }
    ASSERT_GE(statingMore.size(), 40u);
    // Picks evenly over the whole list: out of 80 entries it takes 0, 2, 4 and so on.
    for (size_t i = 0; i < 40; ++i) cuts.push_back(statingMore[i * statingMore.size() / 40]);
    for (size_t end : cuts) {
        SCOPED_TRACE(end);
        ByteVector cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(end));
        // The length field is set to match the cut, so the stream itself must be found incomplete.
        const uint32_t length = static_cast<uint32_t>(end - 22);
        for (int i = 0; i < 4; ++i) cut[18 + i] = static_cast<uint8_t>(length >> (8 * i));
        const wxString path = f.dir.File("cut.rgx");
        ASSERT_TRUE(rstest::WriteBytes(std::string(path.utf8_str()), cut));
        ByteVector read;
        ProjectLimit passed = ProjectLimit::kNone;
        EXPECT_EQ(kProjectDamaged, ReadProjectFile(path, &read, &passed));
        EXPECT_EQ(ProjectLimit::kNone, passed);
    }
    const wxString path = f.dir.File("half.rgx");
    // Here the length field keeps its old value and promises more bytes than the half file has.
    ASSERT_TRUE(rstest::WriteBytes(std::string(path.utf8_str()), ByteVector(file.begin(), file.begin() + file.size() / 2)));
    DocFixture g;
    EXPECT_FALSE(g.doc.OnOpenDocument(path));
    ASSERT_EQ(1u, g.prompt.shown.size());
    EXPECT_EQ(wxString::FromUTF8(kDamaged), g.prompt.shown[0].text);
}

TEST(ProjectFile, MissingFileCannotBeRead) {
    DocFixture f;
    EXPECT_FALSE(f.doc.OnOpenDocument(f.dir.File("none.rgx")));
    ASSERT_EQ(1u, f.prompt.shown.size());
    EXPECT_EQ(kCannotRead, f.prompt.shown[0].text);
    EXPECT_FALSE(f.host.Called("new project"));
}

TEST(ProjectFile, OpenStopsWhenTheSavePromptIsCancelled) {
    DocFixture f;
    const wxString path = f.dir.File("p.rgx");
    ASSERT_TRUE(f.doc.OnSaveDocument(path));
    f.doc.SetModified(true);
    // A modified document asks whether to save first; Cancel must stop the opening before the open
    // project is closed.
    f.prompt.answers.push_back(IUserPrompt::kCancel);
    EXPECT_FALSE(f.doc.OnOpenDocument(path));
    EXPECT_EQ(3, f.doc.GetLadderManager()->GetBlockCount());  // the open project stays
}

TEST(ProjectFile, FailedSaveLeavesTheOldFileAndTheDocumentAsTheyWere) {
    DocFixture f;
    const wxString path = f.dir.File("p.rgx");
    ASSERT_TRUE(f.doc.OnSaveDocument(path));
    const ByteVector old = rstest::ReadBytes(std::string(path.utf8_str()));
    BuildProject(f.doc);
    // Makes the new file larger than the old one by well over the 10 bytes allowed below, even
    // when compressed.
    for (int i = 0; i < 200; ++i) f.doc.GetLadderManager()->MainBlocks()[0]->GetLadder()->AppendRungs(1);
    // Save writes to the document's own path, so the path and the file flag have to name the old
    // file.
    f.doc.SetPath(path);
    f.doc.SetHasFile(true);
    f.doc.SetModified(true);
    f.prompt.answers.push_back(IUserPrompt::kNo);
    {
        // Lets the file be opened and partly written before the limit stops it, which tests a
        // write failure and not an open failure. The block ends the limit before the test reads
        // files again.
        rstest::ScopedFileSizeLimit full(old.size() + 10);
        EXPECT_FALSE(f.doc.Save());
    }
    EXPECT_EQ(old, rstest::ReadBytes(std::string(path.utf8_str())));
    EXPECT_TRUE(f.doc.IsModified());
    EXPECT_EQ(path, f.doc.GetPath());
    // The message says why, and that the old file is whole; a file too large for its file system
    // may fit elsewhere, so another name is offered.
    ASSERT_EQ(1u, f.prompt.shown.size());
    EXPECT_EQ("yesno", f.prompt.shown[0].kind);
    const wxString& full = f.prompt.shown[0].text;
    // The file opened: its write failed, and the message says so.
    EXPECT_TRUE(full.StartsWith("Could not write this file.\n" + path + ": write failed: ")) << full;
    EXPECT_TRUE(full.Contains(SystemErrorText(EFBIG))) << full;
    EXPECT_TRUE(full.Contains("The file there was not changed.")) << full;
    EXPECT_TRUE(full.Contains(U8("\n无法写入此文件：write failed: "))) << full;
    EXPECT_TRUE(full.Contains("Save the project under another name?")) << full;

    // A folder that cannot take files (read-only for everyone, root included): nothing was there.
    f.prompt.shown.clear();
    EXPECT_FALSE(f.doc.OnSaveDocument("/proc/rungsmith-test/p.rgx"));
    ASSERT_EQ(1u, f.prompt.shown.size());
    EXPECT_TRUE(f.prompt.shown[0].text.StartsWith("Could not open this file for saving.\n/proc/rungsmith-test/p.rgx: "))
        << f.prompt.shown[0].text;
    EXPECT_TRUE(f.prompt.shown[0].text.Contains(SystemErrorText(ENOENT))) << f.prompt.shown[0].text;
    EXPECT_TRUE(f.prompt.shown[0].text.Contains(U8("\n无法打开此文件进行保存："))) << f.prompt.shown[0].text;
    EXPECT_TRUE(f.prompt.shown[0].text.Contains("Nothing was written.")) << f.prompt.shown[0].text;
    EXPECT_TRUE(f.doc.IsModified());

    // A folder without write permission, where permissions apply (not to root).
    if (geteuid() != 0) {
        const std::string folder = f.dir.File("ro");
        ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
        const wxString inside = wxString::FromUTF8(folder + "/p.rgx");
        ASSERT_TRUE(f.doc.OnSaveDocument(inside));
        const ByteVector before = rstest::ReadBytes(folder + "/p.rgx");
        // Without write permission on the folder no file can be created or replaced in it,
        // although the old file itself stays writable.
        chmod(folder.c_str(), 0555);
        f.doc.SetModified(true);
        EXPECT_FALSE(f.doc.OnSaveDocument(inside));
        // Permission is given back right after the save, so the temporary folder can be emptied
        // afterwards.
        chmod(folder.c_str(), 0755);
        EXPECT_EQ(before, rstest::ReadBytes(folder + "/p.rgx"));
    }
}

// A refused save names the step that failed in both languages: the Chinese line says what the
// English headline says, with the reason after it.
TEST(ProjectFile, FailedSaveNamesItsStepInChineseToo) {
    const struct {
        AtomicWriteStep step;
        const char* english;
        const char* chinese;
    } cases[] = {
        {AtomicWriteStep::kOpen, "Could not open this file for saving.", "无法打开此文件进行保存：no room"},
        {AtomicWriteStep::kNone, "Could not open this file for saving.", "无法打开此文件进行保存：no room"},
        {AtomicWriteStep::kWrite, "Could not write this file.", "无法写入此文件：no room"},
        {AtomicWriteStep::kReplace, "Could not replace this file.", "无法替换此文件：no room"},
    };
    // The fourth text is a general one that no case expects. Counting all four finds a message
    // that names a second step besides its own.
    const char* const steps[] = {"无法打开此文件进行保存", "无法写入此文件", "无法替换此文件", "无法保存到此文件"};
    for (const auto& c : cases) {
        const wxString text = ProjectSaveFailedMessage("/d/p.rgx", "no room", true, c.step);
        SCOPED_TRACE(text.ToStdString());
        EXPECT_TRUE(text.StartsWith(wxString(c.english) + "\n/d/p.rgx: no room\n"));
        EXPECT_TRUE(text.Contains("\n" + U8(c.chinese) + "\n"));
        int named = 0;
        for (const char* step : steps) named += text.Contains(U8(step)) ? 1 : 0;
        EXPECT_EQ(1, named);  // its own step only
        EXPECT_TRUE(text.EndsWith(U8("该文件没有改变。")));
    }
}

// Files built by hand from the format description, independent of our writers.
TEST(ProjectFile, ReadsHandMadeFiles) {
    {
        DocFixture f;
        ASSERT_TRUE(f.doc.OnOpenDocument(rstest::FixturePath("model/modelb_handmade_v5.rgx")));
        const ProjectHeader& h = f.doc.GetHeader();
        // Four different bytes, so a reader with the wrong byte order or offset gives another
        // number.
        EXPECT_EQ(0x01020304, h.created);
        EXPECT_EQ(2, f.doc.GetCpuType());
        EXPECT_EQ("V1.0", f.doc.GetVersionText());
        EXPECT_EQ("ACME", f.doc.GetCompany());
        EXPECT_EQ("Alice", f.doc.GetAuthor());
        EXPECT_EQ("hello", f.doc.GetComment());
        EXPECT_EQ("io.csv", f.doc.GetIOConfigFile());
        EXPECT_EQ("pw", f.doc.GetPassword());
        CladderManager* m = f.doc.GetLadderManager();
        ASSERT_EQ(1u, m->Subroutines().size());
        CladderInfo* sbr = m->Subroutines()[0].get();
        // The number is the one stored in the file, not the position: this is the only subroutine,
        // yet it is SBR3.
        EXPECT_EQ("SBR3", sbr->GetBlockId());
        EXPECT_EQ("Pumps", sbr->GetName());
        ASSERT_EQ(2, sbr->GetLadder()->GetRungCount());
        EXPECT_EQ("I0.0", TagOf(sbr->GetLadder()->GetRung(1)));
        EXPECT_EQ(55, sbr->GetLadder()->GetRung(0)->GetElementAt(0, 1)->GetKind());
        ASSERT_EQ(1u, m->MainBlocks().size());
        // A block stored without networks is given one when loaded.
        EXPECT_EQ(1, m->MainBlocks()[0]->GetLadder()->GetRungCount());  // stored empty
        EXPECT_TRUE(m->Interrupts().empty());
        EXPECT_EQ(2, f.doc.GetSystemBlock().Version());
        EXPECT_EQ(99, f.doc.GetSystemBlock().bytes[99]);
        ASSERT_EQ(2, f.doc.GetSymbolTabMrg()->GetTableCount());
        EXPECT_EQ("IO", f.doc.GetSymbolTabMrg()->GetTable(1)->GetName());
        CSymbol* start = f.doc.GetSymbolTabMrg()->FindSymbol("I0.0");
        ASSERT_NE(nullptr, start);
        EXPECT_EQ("Start", start->GetSymbol());
        EXPECT_EQ(2, start->GetUsage());  // both networks of SBR3 use I0.0
    }
    {
        DocFixture f;
        ASSERT_TRUE(f.doc.OnOpenDocument(rstest::FixturePath("model/modelb_old_v3.rgx")));
        CladderManager* m = f.doc.GetLadderManager();
        ASSERT_EQ(1u, m->MainBlocks().size());
        EXPECT_EQ(0u, m->Subroutines().size());
        EXPECT_EQ("I0.0", TagOf(m->MainBlocks()[0]->GetLadder()->GetRung(0)));
        const SystemBlock& b = f.doc.GetSystemBlock();
        EXPECT_EQ(2, b.Version());
        EXPECT_EQ(36, b.bytes[20]);   // range 0 area from old offset 36
        EXPECT_EQ(132, b.bytes[50]);  // filters from old offset 132
        // 187 % 251 is 187, so this byte comes from old offset 187, as in the converted section of
        // the table above.
        EXPECT_EQ(187 % 251, b.bytes[99]);
        EXPECT_EQ(0, b.bytes[100]);
        EXPECT_EQ("IO", f.doc.GetSymbolTabMrg()->GetTable(1)->GetName());
    }
}

// Damaged files end in a message or a loaded project, never in a crash or a hang.
TEST(ProjectFile, RandomDamageIsRefusedCleanly) {
    DocFixture src;
    BuildProject(src.doc);
    ByteVector payload;
    ASSERT_TRUE(src.doc.WritePayload(&payload));
    // A fixed seed gives the same damage in every run, so the round number in a failure is enough
    // to find its bytes again.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t m) {
        seed = seed * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones of this kind of generator. The result is
        // below m.
        return (seed >> 8) % m;
    };
    for (int round = 0; round < 300; ++round) {
        ByteVector damaged = payload;
        if (round % 4 == 0) {
            // Every fourth round cuts the payload to a random shorter length, down to 0. The
            // others overwrite 1 to 8 bytes, and two hits may fall on the same one.
            damaged.resize(next(static_cast<uint32_t>(damaged.size())));
        } else {
            const uint32_t hits = 1 + next(8);
            for (uint32_t h = 0; h < hits; ++h) damaged[next(static_cast<uint32_t>(damaged.size()))] = static_cast<uint8_t>(next(256));
        }
        // A first byte of 5 or more can announce a container, whose checks would refuse the file
        // before the damaged payload is parsed.
        if (damaged.size() >= 4 && damaged[0] >= 5) damaged[0] = 4;  // stay a bare payload
        DocFixture f;
        const std::string path = f.dir.File("fuzz.rgx");
        ASSERT_TRUE(rstest::WriteBytes(path, damaged));
        const bool ok = f.doc.OnOpenDocument(wxString::FromUTF8(path));
        // One message for a refusal, none for a success: a silent failure or a second message is
        // an error too.
        EXPECT_EQ(ok ? 0u : 1u, f.prompt.shown.size()) << "round " << round;
    }
}

namespace {

// Streams of a hand-made payload: a network list of header version 3 (one main block), the
// system block and the symbol tables, so a test can make any part as large as it likes.
void PutRungHead(CByteWriter& w, uint16_t version, int32_t columns, int32_t rows) {
    // What follows a head depends on its version here: 2 writes columns, rows and cells, 3 adds a
    // header element at the end, and 4 adds a comment after that. From version 2 the head has one
    // more 32-bit field.
    w.U16LE(version);
    w.I32LE(columns);
    w.I32LE(rows);
    if (version >= 2) w.I32LE(0);
}

void PutHeaderElement(CByteWriter& w) {
    // Element fields of 16 bits are big-endian, while counts and sizes in the same stream are
    // little-endian.
    w.U16BE(17);
    w.U8(0);
    w.U16BE(0);
}

// A network of one contact with the operand.
void PutContactRung(CByteWriter& w, const std::string& operand) {
    PutRungHead(w, 3, 1, 1);
    w.I32LE(60);
    w.I32LE(80);
    w.I32LE(1);
    w.U16BE(20);
    w.U8(3);
    w.U16BE(0);
    w.String32(operand);
    PutHeaderElement(w);
}

// n networks of 32 rows and 32 columns of empty cells.
void PutFullRungs(CByteWriter& w, int n) {
    // A network takes 14 bytes of head, 32 * 8 = 256 for the columns and 32 * (4 + 32 * 5) = 5248
    // for the cells, 5518 in all. 512 networks are 2825216 bytes and fit; 7000 are 38626000 and
    // pass the 33554432 of the payload limit.
    w.U32LE(static_cast<uint32_t>(n));
    for (int i = 0; i < n; ++i) {
        PutRungHead(w, 2, 32, 32);
        for (int c = 0; c < 32; ++c) {
            w.I32LE(60 + 80 * c);
            w.I32LE(80);
        }
        for (int r = 0; r < 32; ++r) {
            w.I32LE(32);
            for (int c = 0; c < 32; ++c) {
                w.U16BE(0);
                w.U8(0);
                w.U16BE(0);
            }
        }
    }
}

// The two parts a case may vary. networks must be set; symbols may be null, and BuildHostile then
// writes a section without tables.
struct HostilePayload {
    std::function<void(CByteWriter&)> networks;  // writes the network count and the networks
    std::function<void(CByteWriter&)> symbols;   // writes the symbol section
};

ByteVector BuildHostile(const HostilePayload& h) {
    // Header version 3 is used because its program is a bare network list, without block records
    // to write by hand. The writer appends to the header bytes.
    ByteVector out = HeaderBytes(3, 2, 0);
    CByteWriter w(&out);
    h.networks(w);
    w.U32LE(0);  // block symbols
    const ByteVector system = SystemBlockSection(2);
    w.Bytes(system);
    if (h.symbols) {
        h.symbols(w);
    } else {
        w.U8(0);
        w.I32LE(0);
    }
    return Container(out);
}

}  // namespace

// While it lives, the process's address space may grow by at most extra bytes: an allocation
// beyond fails, and the test with it.
class ScopedAddressSpaceLimit {
public:
    // Takes the process's present size, the first number in statm, in pages, and allows extra
    // bytes on top. A limit relative to that size holds whatever the test program has already
    // mapped.
    explicit ScopedAddressSpaceLimit(size_t extra) {
        getrlimit(RLIMIT_AS, &old_);
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        rlimit r = old_;
        r.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + extra;
        // Changes only the soft limit and does not raise it above the one in force. The hard limit
        // stays as it was, so the destructor can restore the old value without special rights.
        if (old_.rlim_cur == RLIM_INFINITY || r.rlim_cur < old_.rlim_cur) setrlimit(RLIMIT_AS, &r);
    }
    ~ScopedAddressSpaceLimit() { setrlimit(RLIMIT_AS, &old_); }

private:
    rlimit old_;
};

TEST(ProjectFile, HostilePayloadsAreRefusedWithBoundedMemory) {
    struct Case {
        const char* name;
        HostilePayload payload;
        ProjectLimit refused;  // kNone: opens
        bool invalid;          // refused without a limit of its own
    };
    // Builds a network with no cells and a comment of the size given. The returned function
    // captures by value because it runs after this call has ended; the other builders do the same.
    auto comment = [](uint32_t bytes) {
        return [bytes](CByteWriter& w) {
            w.U32LE(1);
            PutRungHead(w, 4, 0, 0);
            PutHeaderElement(w);
            w.String32(std::string(bytes, 'a'));
        };
    };
    // An empty network takes 14 bytes, so a million are 14000000 and stay below the payload limit:
    // the network limit has to refuse them.
    auto emptyNetworks = [](uint32_t n) {
        return [n](CByteWriter& w) {
            w.U32LE(n);
            for (uint32_t i = 0; i < n; ++i) PutRungHead(w, 2, 0, 0);
        };
    };
    auto thousandNetworks = [](CByteWriter& w) {
        w.U32LE(1000);
        for (int i = 0; i < 1000; ++i) PutContactRung(w, "M" + std::to_string(i / 8) + "." + std::to_string(i % 8));
    };
    auto symbols = [](int32_t n) {
        return [n](CByteWriter& w) {
            w.U8(0);
            w.I32LE(1);
            w.String32("many");
            w.I32LE(n);
            for (int32_t i = 0; i < n; ++i) {
                w.String32("V" + std::to_string(i));
                w.U32LE(0);
                w.U32LE(0);
            }
        };
    };
    // Tables of the symbol counts given, the last one's symbols cut short by a record no reader
    // takes: a reader that refuses a count past the limit never reaches it.
    auto countsOverAMalformedTail = [](std::vector<int32_t> counts) {
        // For {1000, kMaxProjectSymbols - 999} the first table is written whole, and the second
        // only states its count, which makes the total one too many. A reader that checks the
        // count stops there with kSymbols; one that went on would meet the 600 and call the file
        // invalid. With kMaxProjectSymbols - 1000 the count is allowed, so the malformed record is
        // reached and the file is invalid.
        return [counts](CByteWriter& w) {
            w.U8(0);
            w.I32LE(static_cast<int32_t>(counts.size()));
            for (size_t t = 0; t < counts.size(); ++t) {
                w.String32("t" + std::to_string(t));
                w.I32LE(counts[t]);
                const int32_t whole = t + 1 < counts.size() ? counts[t] : 0;
                for (int32_t i = 0; i < whole; ++i) {
                    w.String32("V" + std::to_string(i));
                    w.U32LE(0);
                    w.U32LE(0);
                }
            }
            w.U32LE(600);  // longer than any symbol text
        };
    };
    auto tables = [](int32_t n) {
        return [n](CByteWriter& w) {
            w.U8(0);
            w.I32LE(n);
            for (int32_t i = 0; i < n; ++i) {
                w.String32("t");
                w.I32LE(0);
            }
        };
    };
    // Takes the columns and rows apart, so one can pass 32 while the other stays small and the
    // refusal names the right limit.
    auto grid = [](int32_t columns, int32_t rows) {
        return [columns, rows](CByteWriter& w) {
            w.U32LE(1);
            PutRungHead(w, 2, columns, rows);
            for (int32_t c = 0; c < columns; ++c) {
                w.I32LE(60 + 80 * c);
                w.I32LE(80);
            }
            for (int32_t r = 0; r < rows; ++r) {
                w.I32LE(columns);
                for (int32_t c = 0; c < columns; ++c) {
                    w.U16BE(1);
                    w.U8(0);
                    w.U16BE(0);
                }
            }
        };
    };
    const ProjectLimit none = ProjectLimit::kNone;
    // Symbols, tables, networks and comments are tried at their limit, which must open, and one
    // past it, which must be refused by name. The accepted cases matter as much as the refused
    // ones, as they run under the same memory limit.
    const Case cases[] = {
        {"a 20 MB network comment", {comment(20u << 20), nullptr}, ProjectLimit::kCommentBytes, false},
        {"a comment above 64 KiB", {comment(kMaxRungCommentBytes + 1), nullptr}, ProjectLimit::kCommentBytes, false},
        {"a comment of 64 KiB", {comment(kMaxRungCommentBytes), nullptr}, none, false},
        // Comments cost their bytes, so they have no limit in all but the payload's.
        {"seventeen comments of 64 KiB",
         {[](CByteWriter& w) {
              w.U32LE(17);
              for (int i = 0; i < 17; ++i) {
                  PutRungHead(w, 4, 0, 0);
                  PutHeaderElement(w);
                  w.String32(std::string(kMaxRungCommentBytes, 'b'));
              }
          },
          nullptr},
         none, false},
        {"a million symbols", {thousandNetworks, symbols(1000000)}, ProjectLimit::kSymbols, false},
        {"the most symbols a project holds, and a thousand networks", {thousandNetworks, symbols(kMaxProjectSymbols)}, none, false},
        {"one symbol more", {thousandNetworks, symbols(kMaxProjectSymbols + 1)}, ProjectLimit::kSymbols, false},
        {"a million symbols stated in one table, refused at its count",
         {thousandNetworks, countsOverAMalformedTail({1000000})}, ProjectLimit::kSymbols, false},
        {"a second table stating one symbol more than there is room for, refused at its count",
         {thousandNetworks, countsOverAMalformedTail({1000, kMaxProjectSymbols - 999})}, ProjectLimit::kSymbols, false},
        {"a third table stating one symbol more, refused at its count",
         {thousandNetworks, countsOverAMalformedTail({10, 20, kMaxProjectSymbols - 29})}, ProjectLimit::kSymbols, false},
        {"a second table stating as many symbols as there is room for, cut short",
         {thousandNetworks, countsOverAMalformedTail({1000, kMaxProjectSymbols - 1000})}, none, true},
        {"the most symbol tables", {thousandNetworks, tables(kMaxSymbolTables)}, none, false},
        {"one symbol table more", {thousandNetworks, tables(kMaxSymbolTables + 1)}, ProjectLimit::kSymbolTables, false},
        {"a million empty networks", {emptyNetworks(1000000), nullptr}, ProjectLimit::kNetworks, false},
        {"the most networks a project holds", {emptyNetworks(kMaxProjectNetworks), nullptr}, none, false},
        {"one network more", {emptyNetworks(kMaxProjectNetworks + 1), nullptr}, ProjectLimit::kNetworks, false},
        {"a network of 32 x 32 cells", {grid(32, 32), nullptr}, none, false},
        {"a network of 33 rows", {grid(4, 33), nullptr}, ProjectLimit::kRows, false},
        {"a network of 33 columns", {grid(33, 2), nullptr}, ProjectLimit::kColumns, false},
        // Cells cost their bytes: only the payload bounds them.
        {"networks of 32 x 32 cells, half a million cells in all", {[](CByteWriter& w) { PutFullRungs(w, 512); }, nullptr}, none, false},
        {"networks of 32 x 32 cells past the payload limit", {[](CByteWriter& w) { PutFullRungs(w, 7000); }, nullptr},
         ProjectLimit::kPayload, false},
        {"a row with more cells than columns",
         {[](CByteWriter& w) {
              w.U32LE(1);
              PutRungHead(w, 2, 1, 1);
              w.I32LE(60);
              w.I32LE(80);
              // The row claims 1000000 cells for a single column. The count contradicts the head,
              // so it is refused as malformed and not for a limit.
              w.I32LE(1000000);
          },
          nullptr},
         none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocFixture f;
        // Built before the memory limit starts, so that only the opening is measured against it.
        const ByteVector file = BuildHostile(c.payload);
        const wxString path = f.dir.File("hostile.rgx");
        ASSERT_TRUE(rstest::WriteBytes(std::string(path.utf8_str()), file));
        f.doc.SetModified(false);
        bool ok;
        {
            // 256 MiB is eight times the payload limit. The inner block lifts the restriction
            // before the checks, which allocate memory of their own.
            ScopedAddressSpaceLimit limit(size_t(256) << 20);
            ok = f.doc.OnOpenDocument(path);
        }
        EXPECT_EQ(c.refused == none && !c.invalid, ok);
        if (!ok) {
            ASSERT_EQ(1u, f.prompt.shown.size());
            // A file refused for a limit says which.
            EXPECT_EQ(c.invalid ? wxString(kInvalid) : ProjectFileMessage(kProjectInvalid, c.refused),
                      f.prompt.shown[0].text);
        }
    }
}
