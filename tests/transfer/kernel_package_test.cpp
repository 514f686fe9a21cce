// Kernel package: choosing a newer kernel for the controller, and refusing damaged packages.
#include "transfer/kernel_package.h"

#include "base/app_folders.h"
#include "base/byte_stream.h"
#include "support/test_support.h"
#include "link/zlib_stream_util.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Byte i is seed + 7i, cut to eight bits, so Kernel(50, 3) starts 3, 10, 17. Images made from
// different seeds already differ at byte 0, which lets a comparison tell which entry was unpacked.
ByteVector Kernel(size_t size, uint8_t seed) {
    ByteVector data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<uint8_t>(seed + i * 7);
    return data;
}

// One directory entry; sizes and offset left at kAuto are filled in by Build.
constexpr int32_t kAuto = std::numeric_limits<int32_t>::min();
// An aggregate, so the field order matters: cases list a prefix of the values and let the rest
// default. {7, 5, 1, k, kAuto, packed + 1} falsifies the packed size alone.
struct Entry {
    int32_t model;
    int32_t version;
    int32_t kind;
    ByteVector kernel;
    int32_t unpacked = kAuto;  // the kernel's size
    int32_t packed = kAuto;    // the stream's size
    int32_t offset = kAuto;    // where Build puts the stream
};

// Lays out a 12-byte head, 24 bytes per entry, then the streams in entry order. A count passed in
// replaces the number in the head and nothing else; directory and streams still follow entries.
ByteVector Build(const std::vector<Entry>& entries, const int32_t* count = nullptr) {
    CByteWriter out;
    out.I32LE(0x55AA);
    out.I32LE(count ? *count : static_cast<int32_t>(entries.size()));
    out.I32LE(0);
    std::vector<ByteVector> streams;
    // The first stream starts right behind the directory: at 36 with one entry, at 60 with two.
    size_t dataAt = 12 + 24 * entries.size();
    for (const Entry& e : entries) {
        // Compressed before its entry is written, because the entry states the packed size. The
        // stream itself is kept until the directory is complete.
        streams.push_back(ZlibStream(e.kernel));
        out.I32LE(e.model);
        out.I32LE(e.version);
        out.I32LE(e.kind);
        out.I32LE(e.unpacked != kAuto ? e.unpacked : static_cast<int32_t>(e.kernel.size()));
        out.I32LE(e.packed != kAuto ? e.packed : static_cast<int32_t>(streams.back().size()));
        out.I32LE(e.offset != kAuto ? e.offset : static_cast<int32_t>(dataAt));
        // Advances by the real stream size even when the entry states a false one, so the offsets
        // of later entries stay right.
        dataAt += streams.back().size();
    }
    // Must keep the order of the loop above, since the offsets were counted in that order.
    for (const ByteVector& s : streams)
        out.Bytes(s);
    return out.Take();
}

ByteVector BuildWithCount(const std::vector<Entry>& entries, int32_t count) { return Build(entries, &count); }

// The size 12345 is a marker: a refused package has to leave it standing, an accepted one replaces
// it with the image's size.
KernelQuery Query(int32_t model, int32_t version, int32_t kind) {
    KernelQuery q;
    q.modelId = model;
    q.kernelVersion = version;
    q.kernelKind = kind;
    q.size = 12345;
    return q;
}

}  // namespace

// The first entry whose model and kind both match decides alone. Query (7, 2, 1) passes over the
// two version 99 entries and takes 5, as 5 > 2; query (7, 5, 1) stops at the same entry and finds
// nothing, although a 9 follows.
TEST(KernelPackage, ChoosesTheFirstEntryOfTheModelAndKindWhenNewer) {
    // The three lengths differ, so the size reported back also identifies the entry.
    const ByteVector k5 = Kernel(3000, 1), k9 = Kernel(100, 2), other = Kernel(50, 3);
    struct Case {
        const char* what;
        KernelQuery query;
        bool found;
        int32_t version;
        // Points at one of the local images above; null where nothing is to be found, so it is
        // read only under c.found.
        const ByteVector* image;
    };
    const std::vector<Entry> entries = {
        {7, 99, 2, other},  // another kind
        {8, 99, 1, other},  // another model
        {7, 5, 1, k5},
        {7, 9, 1, k9},      // never looked at
        {-1, 4, -1, other},
    };
    const ByteVector package = Build(entries);
    const Case cases[] = {
        {"newer entry", Query(7, 2, 1), true, 5, &k5},
        {"equal is not newer; later entries are ignored", Query(7, 5, 1), false, 0, nullptr},
        {"controller is newer", Query(7, 6, 1), false, 0, nullptr},
        {"no entry for the model", Query(3, 0, 1), false, 0, nullptr},
        {"without device information", Query(-1, -1, -1), true, 4, &other},
    };
    for (const Case& c : cases) {
        // A copy, since the reader writes version and size into the query and the row's own values
        // are needed for comparison below.
        KernelQuery q = c.query;
        // Filled beforehand to show that a miss leaves the caller's image as it was, rather than
        // clearing it.
        ByteVector image = {0xEE};
        EXPECT_EQ(ReadKernelPackageBytes(package, &q, &image), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(image, *c.image) << c.what;
            EXPECT_EQ(q.kernelVersion, c.version) << c.what;
            EXPECT_EQ(q.size, static_cast<int32_t>(c.image->size())) << c.what;
        } else {
            EXPECT_EQ(image, ByteVector{0xEE}) << c.what;
            EXPECT_EQ(q.kernelVersion, c.query.kernelVersion) << c.what;
            EXPECT_EQ(q.size, 12345) << c.what;
        }
        EXPECT_EQ(q.modelId, c.query.modelId);
        EXPECT_EQ(q.kernelKind, c.query.kernelKind);
    }
}

// The query asks for a version above 2, and each entry states model 7, version 5, kind 1. An
// intact package would therefore be accepted, and the refusals come from the damage.
TEST(KernelPackage, RefusesDamagedPackages) {
    const ByteVector k = Kernel(2000, 9);
    const ByteVector stream = ZlibStream(k);
    // Offset 36, where Build puts the stream of a single entry; byte 46 of the package is thus
    // byte 10 of the stream.
    const int32_t dataAt = 12 + 24;
    const int32_t packed = static_cast<int32_t>(stream.size());
    // Used as offset and packed size together, the two add up to 4294967294, which does not fit a
    // signed 32-bit sum.
    const int32_t big = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* what;
        ByteVector package;
    };
    ByteVector corrupt = Build({{7, 5, 1, k}});
    corrupt[dataAt + 10] ^= 0x5A;
    ByteVector cut = Build({{7, 5, 1, k}});
    // The stream ends the package, so the packed size in the directory now reaches three bytes
    // past the end.
    cut.resize(cut.size() - 3);
    const Case cases[] = {
        {"empty file", {}},
        {"head only", ByteVector(12, 0)},
        {"count 0", BuildWithCount({{7, 5, 1, k}}, 0)},
        {"negative count", BuildWithCount({{7, 5, 1, k}}, -5)},
        {"count beyond the file", BuildWithCount({{7, 5, 1, k}}, 1000000)},
        {"inflates short of its size", Build({{7, 5, 1, k, 2001}})},
        {"inflates beyond its size", Build({{7, 5, 1, k, 1999}})},
        {"zero size", Build({{7, 5, 1, k, 0}})},
        {"absurd size", Build({{7, 5, 1, k, big}})},
        {"offset beyond the file", Build({{7, 5, 1, k, kAuto, kAuto, dataAt + 100000}})},
        {"packed size beyond the file", Build({{7, 5, 1, k, kAuto, packed + 1}})},
        {"negative offset", Build({{7, 5, 1, k, kAuto, kAuto, -8}})},
        {"negative packed size", Build({{7, 5, 1, k, kAuto, -2}})},
        {"huge offset and size", Build({{7, 5, 1, k, kAuto, big, big}})},
        {"damaged stream", corrupt},
        {"cut stream", cut},
        // 8 MiB of zeros in a small stream: refused without inflating beyond what is announced.
        {"inflates far beyond its size", Build({{7, 5, 1, ByteVector(8u << 20, 0), 4096}})},
        {"larger than a kernel can be", Build({{7, 5, 1, ByteVector(17u << 20, 0)}})},
    };
    for (const Case& c : cases) {
        KernelQuery q = Query(7, 2, 1);
        ByteVector image;
        EXPECT_FALSE(ReadKernelPackageBytes(c.package, &q, &image)) << c.what;
        EXPECT_TRUE(image.empty()) << c.what;
        EXPECT_EQ(q.kernelVersion, 2) << c.what;
        EXPECT_EQ(q.size, 12345) << c.what;
    }
}

TEST(KernelPackage, ReadsThePackageFromTheProgramFolder) {
    rstest::TempDir dir;
    // Redirects the package lookup into the temporary folder, so the test decides whether
    // kernel/ukernel.upp exists there.
    SetProgramFolderOverride(dir.path());
    KernelQuery q = Query(7, 2, 1);
    ByteVector image;
    EXPECT_FALSE(ReadKernelPackage(&q, &image)) << "missing file";

    const ByteVector k = Kernel(777, 4);
    // The first read failed without touching the version, so q still asks for more than 2 and
    // accepts the version 3 written here.
    ASSERT_TRUE(EnsureFolder(JoinPath(dir.path(), "kernel")));
    ASSERT_TRUE(rstest::WriteBytes(dir.File("kernel/ukernel.upp"), Build({{7, 3, 1, k}})));
    EXPECT_EQ(GetKernelPackagePath(), wxString(dir.File("kernel/ukernel.upp")));
    EXPECT_TRUE(ReadKernelPackage(&q, &image));
    EXPECT_EQ(image, k);
    EXPECT_EQ(q.kernelVersion, 3);
    EXPECT_EQ(q.size, 777);
    SetProgramFolderOverride(wxString());
}

TEST(KernelPackage, QueryComesFromTheDeviceInformation) {
    // Four distinct values, so swapped fields would show. Bytes 1, 2 and 3 become model, version
    // and kind; the bytes not listed are zero.
    uint8_t info[kDeviceInfoSize] = {0x11, 0x22, 0x33, 0x44};
    const KernelQuery q = MakeKernelQuery(info);
    EXPECT_EQ(q.modelId, 0x22);
    EXPECT_EQ(q.kernelVersion, 0x33);
    EXPECT_EQ(q.kernelKind, 0x44);
    // Without information the three fields are -1, the same query that matches the entry of model
    // -1 and kind -1 in the first test.
    const KernelQuery none = MakeKernelQuery(nullptr);
    EXPECT_EQ(none.modelId, -1);
    EXPECT_EQ(none.kernelVersion, -1);
    EXPECT_EQ(none.kernelKind, -1);
}
