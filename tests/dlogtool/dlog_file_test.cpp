/*
 * Tests how a data-log file is opened, checked and read by record index. Files are put together
 * with DlogBuilder, spoiled where a test wants a fault, and written to a temporary folder. A
 * DlogFileState then opens them and CheckDlogFileHeader judges them; only after a usable result do
 * the record count and ReadRecords have anything to work on. The tests also cover what one state
 * object keeps or forgets when another file is opened, and files larger than 4 GiB.
 */
#include "dlogtool/dlog_file.h"

#include "dlog_file_builder.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

using dlogtest::Append;
using dlogtest::DlogBuilder;
using dlogtest::Stamp;

wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// A version-2 file with one VB uint_16 descriptor of 3 values and kind-1 time stamps:
// records of 6 + 6 = 12 bytes.
DlogBuilder ThreeWords() {
    DlogBuilder b;
    b.Add(kDlogMemVB, kDlogUint16, 100, 3);
    return b;
}

// The first value of each record is its index, so a read can be told to have hit the right one.
// The extra bytes at the end stand for a record cut short, as long as they are fewer than a
// record.
std::vector<uint8_t> WithRecords(const DlogBuilder& b, int records, size_t extra = 0) {
    std::vector<uint8_t> f = b.Header();
    for (int i = 0; i < records; ++i) Append(&f, b.Record(Stamp(20, 1, 2, 3, 4, i % 60), {double(i), 2, 3}));
    f.resize(f.size() + extra, 0xAA);
    return f;
}

// Two records of n uint_8 values in two descriptors.
std::vector<uint8_t> ByteValues(uint16_t n) {
    DlogBuilder b;
    // The value limit is on the sum over the descriptors, so the count is split in two. n must be
    // at least 16000, or the second count would wrap round.
    b.Add(kDlogMemVB, kDlogUint8, 0, 16000).Add(kDlogMemVB, kDlogUint8, 0, static_cast<uint16_t>(n - 16000));
    std::vector<uint8_t> f = b.Header();
    // Each record is 6 stamp bytes and n value bytes, all zero: the header check does not depend
    // on what records contain.
    f.resize(f.size() + 2 * (6 + size_t(n)));
    return f;
}

// A file, the code its check must give and the record count afterwards, which is 0 for a refused
// file. The bytes come from a function, so each file is built only when its turn comes.
struct CheckCase {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    int code;
    uint32_t records;
};

TEST(DlogFile, HeaderCheckGivesEveryCode) {
    // The first cases fix how the magic is compared. Three bytes are too few to compare, four are
    // compared and refused, and "Zorva.XYZW" passes, because only the front part counts.
    const CheckCase cases[] = {
        {"empty file", [] { return std::vector<uint8_t>(); }, kDlogCheckTooShort, 0},
        {"three bytes", [] { return std::vector<uint8_t>{'Z', 'o', 'r'}; }, kDlogCheckTooShort, 0},
        {"wrong magic", [] { DlogBuilder b = ThreeWords(); b.magic = "Zorvb.Dlog"; return WithRecords(b, 1); },
         kDlogCheckNoMagic, 0},
        {"four bytes of magic only", [] { return std::vector<uint8_t>{'Z', 'o', 'r', 'v'}; }, kDlogCheckNoMagic, 0},
        {"magic prefix only passes", [] { DlogBuilder b = ThreeWords(); b.magic = "Zorva.XYZW"; return WithRecords(b, 2); },
         kDlogCheckOk, 2},
        {"version 17", [] { DlogBuilder b = ThreeWords(); b.version = 17; return WithRecords(b, 1); },
         kDlogCheckBadVersion, 0},
        {"version 3 has no layout", [] { DlogBuilder b = ThreeWords(); b.version = 3; return WithRecords(b, 1); },
         kDlogCheckBadVersion, 0},
        {"version 16 has no layout", [] { DlogBuilder b = ThreeWords(); b.version = 16; return WithRecords(b, 1); },
         kDlogCheckBadVersion, 0},
        {"17 descriptors in version 2, before the size test",
         [] {
             DlogBuilder b;
             for (int i = 0; i < 17; ++i) b.Add(kDlogMemMB, kDlogUint8, i, 1);
             // This file has two faults. The expected code is the one for the descriptor count, so
             // the count has to be tested before the descriptor size.
             b.descriptorSize = 5;
             return WithRecords(b, 1);
         },
         kDlogCheckTooManyDescriptors, 0},
        {"16 descriptors in version 2",
         [] {
             DlogBuilder b;
             for (int i = 0; i < 16; ++i) b.Add(kDlogMemMB, kDlogUint8, i, 1);
             std::vector<uint8_t> f = b.Header();
             // A record is 6 stamp bytes and 16 values of one byte, 22 bytes, so 66 bytes make
             // exactly three records.
             Append(&f, std::vector<uint8_t>(3 * (6 + 16), 0x11));
             return f;
         },
         kDlogCheckOk, 3},
        {"51 descriptors in version 0",
         [] {
             DlogBuilder b;
             b.version = 0;
             // Only the count byte says 51; no descriptors follow. The count alone must be enough
             // for the refusal, before a descriptor is read.
             b.countOverride = 51;
             return WithRecords(b, 1);
         },
         kDlogCheckTooManyDescriptors, 0},
        {"descriptor size 5", [] { DlogBuilder b = ThreeWords(); b.descriptorSize = 5; return WithRecords(b, 1); },
         kDlogCheckBadDescriptorSize, 0},
        {"version 0 header cut short",
         [] {
             DlogBuilder b = ThreeWords();
             b.version = 0;
             std::vector<uint8_t> f = b.Header();
             // A version 0 header has 317 bytes, so this one is a single byte short.
             f.resize(316);
             return f;
         },
         kDlogCheckShortHeader, 0},
        {"magic and ten bytes", [] { std::vector<uint8_t> f = ThreeWords().Header(); f.resize(10); return f; },
         kDlogCheckShortHeader, 0},
        {"check byte wrong", [] { DlogBuilder b = ThreeWords(); b.checkFlip = 0x40; return WithRecords(b, 1); },
         kDlogCheckBadCheckByte, 0},
        {"partial record", [] { return WithRecords(ThreeWords(), 5, 7); }, kDlogCheckPartialRecord, 5},
        {"ends at the header", [] { return ThreeWords().Header(); }, kDlogCheckOk, 0},
        {"whole records", [] { return WithRecords(ThreeWords(), 4); }, kDlogCheckOk, 4},
        {"time-stamp kind 3", [] { DlogBuilder b = ThreeWords(); b.stampKind = 3; return WithRecords(b, 1); },
         kDlogCheckBadStampKind, 0},
        {"data type 7",
         [] {
             DlogBuilder b = ThreeWords();
             // The bad type is in the second descriptor, after a valid one, so checking only the
             // first would not find it.
             b.Add(kDlogMemMB, 7, 0, 1);
             return WithRecords(b, 1);
         },
         kDlogCheckBadDataType, 0},
        {"no values and no time stamp",
         [] {
             DlogBuilder b;
             // Without stamp and values a record has size 0, and the ten bytes after the header
             // cannot be divided into records. The check has to refuse before it computes a count.
             b.stampKind = kDlogStampNone;
             std::vector<uint8_t> f = b.Header();
             f.resize(f.size() + 10);
             return f;
         },
         kDlogCheckEmptyRecord, 0},
        {"the most values", [] { return ByteValues(kDlogMaxValues); }, kDlogCheckOk, 2},
        {"one value more", [] { return ByteValues(kDlogMaxValues + 1); }, kDlogCheckTooManyValues, 0},
    };
    rstest::TempDir dir;
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.File("case.dlog");
        ASSERT_TRUE(rstest::WriteBytes(path, c.make()));
        DlogFileState state;
        // Open succeeds even for an empty file. What is wrong with the content is reported by the
        // check alone.
        ASSERT_TRUE(state.Open(W(path)));
        EXPECT_EQ(state.CheckDlogFileHeader(), c.code);
        // A file with a partial last record counts as loaded: its five whole records can still be
        // read.
        EXPECT_EQ(state.IsLoaded(), IsDlogCheckUsable(c.code));
        EXPECT_EQ(state.RecordCount(), c.records);
        EXPECT_FALSE(DlogCheckMeaning(c.code).empty());
    }
}

TEST(DlogFile, EveryCodeHasAReportLine) {
    EXPECT_EQ(DlogCheckReport(kDlogCheckOk), "sd file check ok.\n");
    EXPECT_EQ(DlogCheckReport(kDlogCheckPartialRecord),
              "sd file detection problem, data record is not complete, try to transform.\n");
    EXPECT_EQ(DlogCheckReport(kDlogCheckBadVersion),
              "sd file check error, code 3: unknown file version (only 0, 1 and 2 are read)\n");
    // A file refused for the value limit names it: the limit the definitions page keeps to.
    EXPECT_EQ(DlogCheckReport(kDlogCheckTooManyValues),
              wxString::Format("sd file check error, code 12: more than %d values per record\n", kDlogMaxValues));
    // Usable codes are skipped, as they have sentences of their own. A code added without a text
    // would fall back to "unknown check result" and fail here.
    for (int code = 1; code < kDlogCheckCodeCount; ++code) {
        if (IsDlogCheckUsable(code)) continue;
        const wxString line = DlogCheckReport(code);
        EXPECT_TRUE(line.StartsWith(wxString::Format("sd file check error, code %d: ", code))) << line;
        EXPECT_FALSE(line.Contains("unknown check result")) << line;
    }
}

TEST(DlogFile, UsableHeaderGivesGeometryAndFields) {
    rstest::TempDir dir;
    DlogBuilder b;
    b.version = 0;
    b.stampKind = kDlogStampDateTimeMs;
    b.period = 2500;
    b.Add(kDlogMemVB, kDlogUint16, 100, 3).Add(kDlogMemAIW, kDlogInt16, 4, 2).Add(kDlogMemMB, kDlogFloat, 8, 1);
    // The name has to come out as "data.bin" although the path goes through sub. That folder is
    // made before the file is written, or the path would lead nowhere.
    std::string path = dir.File("sub/../data.bin");
    std::filesystem::create_directories(dir.File("sub"));
    std::vector<uint8_t> f = b.Header();
    for (int i = 0; i < 3; ++i) Append(&f, b.Record(Stamp(16, 5, 31, 23, 59, 58, 978), {1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(rstest::WriteBytes(path, f));

    DlogFileState state;
    ASSERT_TRUE(state.Open(W(path)));
    EXPECT_EQ(state.FileName(), "data.bin");
    EXPECT_EQ(state.CheckDlogFileHeader(), kDlogCheckOk);
    EXPECT_EQ(state.HeaderSize(), 317u);
    // Stamp of 8 bytes, three words, two words and one float: 22 bytes per record.
    EXPECT_EQ(state.RecordSize(), 8u + 6 + 4 + 4);
    EXPECT_EQ(state.RecordCount(), 3u);
    EXPECT_EQ(state.ValueCount(), 6);
    EXPECT_EQ(state.Header().Version(), 0);
    EXPECT_EQ(state.Header().SamplePeriod(), 2500);
    EXPECT_EQ(state.Header().StampKind(), kDlogStampDateTimeMs);
    // Descriptors are numbered from 0, so this is the second one added, AIW.
    DlogChannelDescriptor d = state.Header().Descriptor(1);
    EXPECT_EQ(d.memoryType, kDlogMemAIW);
    EXPECT_EQ(d.dataType, kDlogInt16);
    EXPECT_EQ(d.start, 4);
    EXPECT_EQ(d.count, 2);
}

TEST(DlogFile, RecordsReadByIndexAndRunsBeyondTheEndFail) {
    rstest::TempDir dir;
    DlogBuilder b = ThreeWords();
    std::string path = dir.File("r.dlog");
    // Five whole records of 12 bytes and 3 stray bytes, which must not turn into a sixth record.
    ASSERT_TRUE(rstest::WriteBytes(path, WithRecords(b, 5, 3)));
    DlogFileState state;
    ASSERT_TRUE(state.Open(W(path)));
    ASSERT_EQ(state.CheckDlogFileHeader(), kDlogCheckPartialRecord);

    std::vector<uint8_t> buf(2 * state.RecordSize());
    // A run is read into one buffer without gaps: record 3 fills bytes 0 to 11 and record 4 bytes
    // 12 to 23.
    ASSERT_TRUE(state.ReadRecords(3, 2, buf.data()));
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 12), b.Record(Stamp(20, 1, 2, 3, 4, 3), {3, 2, 3}));
    EXPECT_EQ(std::vector<uint8_t>(buf.begin() + 12, buf.end()), b.Record(Stamp(20, 1, 2, 3, 4, 4), {4, 2, 3}));
    // Starts at a value no call here can give, so the check below proves that a failed read sets
    // it.
    uint32_t whole = 9;
    EXPECT_FALSE(state.ReadRecords(4, 2, buf.data(), &whole));  // the partial record is not a record
    EXPECT_EQ(whole, 1u);
    // A run of no records is allowed at the end of the file, index 5, but not beyond it.
    EXPECT_FALSE(state.ReadRecords(6, 0, buf.data()));
    EXPECT_TRUE(state.ReadRecords(5, 0, buf.data()));

    // A file cut after the check gives a short read, not stale bytes.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(b.HeaderSize() + 30)), 0);
    // Thirty bytes after the header hold records 0 and 1 and half of record 2. The state still
    // counts five, so only the read itself can notice.
    EXPECT_FALSE(state.ReadRecords(1, 2, buf.data(), &whole));
    EXPECT_EQ(whole, 1u);  // record 2 is the first that could not be read
    // The failed read leaves the state usable, and record 1 is still there in full.
    EXPECT_TRUE(state.ReadRecords(1, 1, buf.data()));
}

TEST(DlogFile, RefusedFileForgetsThePreviousGeometry) {
    rstest::TempDir dir;
    std::string good = dir.File("good.dlog"), bad = dir.File("bad.dlog");
    ASSERT_TRUE(rstest::WriteBytes(good, WithRecords(ThreeWords(), 4)));
    DlogBuilder b = ThreeWords();
    // Flips one bit of the check byte and leaves the rest of the header valid, so the refusal can
    // have no other cause.
    b.checkFlip = 1;
    ASSERT_TRUE(rstest::WriteBytes(bad, WithRecords(b, 4)));
    DlogFileState state;
    ASSERT_TRUE(state.Open(W(good)));
    ASSERT_EQ(state.CheckDlogFileHeader(), kDlogCheckOk);
    // The same object goes from a good file to a bad one. Opening alone must already drop the old
    // geometry, or reads would use the wrong offsets until the next check.
    ASSERT_TRUE(state.Open(W(bad)));
    EXPECT_FALSE(state.IsLoaded());
    EXPECT_EQ(state.CheckDlogFileHeader(), kDlogCheckBadCheckByte);
    EXPECT_EQ(state.RecordCount(), 0u);
    std::vector<uint8_t> buf(64);
    EXPECT_FALSE(state.ReadRecords(0, 1, buf.data()));
    EXPECT_FALSE(state.Open(W(dir.File("missing.dlog"))));
    // After a failed Open the check acts as for an empty file and does not fall back on the one
    // opened before.
    EXPECT_EQ(state.CheckDlogFileHeader(), kDlogCheckTooShort);
}

// Files beyond 4 GiB: offsets are 64-bit, and a count that a 32-bit number cannot hold is
// refused. The files are sparse, so they cost no disk space.
TEST(DlogFile, SparseFilesBeyondFourGibibytes) {
    rstest::TempDir dir;
    std::string path = dir.File("big.dlog");
    DlogBuilder b;
    b.stampKind = kDlogStampNone;
    b.Add(kDlogMemMB, kDlogUint16, 0, 1);  // 2-byte records
    // Two bytes each make 4 GiB + 20 bytes of records. The count is above the largest signed
    // 32-bit number but still fits an unsigned one.
    const uint64_t records = (uint64_t(1) << 31) + 10;
    {
        std::vector<uint8_t> h = b.Header();
        ASSERT_TRUE(rstest::WriteBytes(path, h));
        int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // Growing the file this way leaves a hole that reads as zeros. Some file systems refuse
        // it, which says nothing about the reader, so the test is skipped there.
        if (::ftruncate(fd, static_cast<off_t>(h.size() + records * 2)) != 0) {
            ::close(fd);
            GTEST_SKIP() << "the temporary folder takes no sparse file of 4 GiB";
        }
        // Only the last record is not zero. It lies 2^32 + 18 bytes past the header, so an offset
        // cut to 32 bits would land 18 bytes past the header and read zeros.
        const uint8_t last[2] = {0x34, 0x12};
        ASSERT_EQ(::pwrite(fd, last, 2, static_cast<off_t>(h.size() + (records - 1) * 2)), 2);
        ::close(fd);
    }
    DlogFileState state;
    ASSERT_TRUE(state.Open(W(path)));
    ASSERT_EQ(state.CheckDlogFileHeader(), kDlogCheckOk);
    ASSERT_EQ(state.RecordCount(), records);
    uint8_t rec[2] = {};
    ASSERT_TRUE(state.ReadRecords(static_cast<uint32_t>(records - 1), 1, rec));
    EXPECT_EQ(rec[0], 0x34);
    EXPECT_EQ(rec[1], 0x12);

    // One-byte records: 2^32 of them do not fit a 32-bit count.
    DlogBuilder one;
    one.stampKind = kDlogStampNone;
    one.Add(kDlogMemMB, kDlogUint8, 0, 1);
    std::vector<uint8_t> h = one.Header();
    ASSERT_TRUE(rstest::WriteBytes(path, h));
    // Writing the header first shortens the file to it; the truncate then grows it again. 2^32 is
    // one more than an unsigned 32-bit count can hold and would turn into 0 if it were cut off, so
    // the check has to refuse the file.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(h.size() + (uint64_t(1) << 32))), 0);
    ASSERT_TRUE(state.Open(W(path)));
    EXPECT_EQ(state.CheckDlogFileHeader(), kDlogCheckTooManyRecords);
    EXPECT_FALSE(state.IsLoaded());
}

}  // namespace
