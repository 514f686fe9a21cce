// Reader of the kernel package. Every count, size and offset is checked against the package's
// own size before use, and a kernel must inflate to exactly the size its entry announces (at
// most 16 MiB); the stream is not inflated beyond it.
#include "transfer/kernel_package.h"

#include "base/app_folders.h"
#include "base/atomic_file.h"
#include "link/zlib_buffer.h"

#include <wx/filefn.h>
#include <zlib.h>

namespace {

// Deflate cannot expand data more than about 1032:1, so an entry announcing more than that
// from its stored bytes is damaged; the allocation stays bounded by the file size.
constexpr int64_t kMaxInflateRatio = 1032;
constexpr int64_t kInflateSlack = 64;
// Largest package the reader takes in memory.
constexpr size_t kMaxPackageSize = 64u << 20;
// A controller kernel is firmware of a few hundred kilobytes; an entry announcing more than
// this is damaged.
constexpr int64_t kMaxKernelSize = 16 << 20;

bool ReadEntry(CByteReader* in, KernelPackageEntry* entry) {
    KernelPackageEntry e;
    if (!in->I32LE(&e.modelId) || !in->I32LE(&e.kernelVersion) || !in->I32LE(&e.kernelKind) ||
        !in->I32LE(&e.unpackedSize) || !in->I32LE(&e.packedSize) || !in->I32LE(&e.dataOffset))
        return false;
    *entry = e;
    return true;
}

}  // namespace

KernelQuery MakeKernelQuery(const uint8_t* info) {
    KernelQuery query;
    if (info) {
        query.modelId = info[1];
        query.kernelVersion = info[2];
        query.kernelKind = info[3];
    }
    return query;
}

wxString GetKernelPackagePath() {
    return JoinPath(JoinPath(GetProgramFolder(), "kernel"), "ukernel.upp");
}

bool ReadKernelPackage(KernelQuery* query, ByteVector* image) {
    return ReadKernelPackageFile(GetKernelPackagePath(), query, image);
}

bool ReadKernelPackageFile(const wxString& path, KernelQuery* query, ByteVector* image) {
    ByteVector package;
    if (!wxFileExists(path) || !ReadWholeFile(path, &package, kMaxPackageSize))
        return false;
    return ReadKernelPackageBytes(package, query, image);
}

bool ReadKernelPackageBytes(const ByteVector& package, KernelQuery* query, ByteVector* image) {
    if (!query || !image)
        return false;
    CByteReader in(package);
    KernelPackageHead head;
    if (!in.I32LE(&head.reserved0) || !in.I32LE(&head.entryCount) || !in.I32LE(&head.reserved1))
        return false;
    if (head.entryCount <= 0 ||
        static_cast<uint64_t>(head.entryCount) > in.Remaining() / kKernelPackageEntrySize)
        return false;

    // The first entry for the controller's model and kind decides; later ones are never looked at.
    KernelPackageEntry chosen;
    bool found = false;
    for (int32_t i = 0; i < head.entryCount && !found; ++i) {
        KernelPackageEntry entry;
        if (!ReadEntry(&in, &entry))
            return false;
        if (entry.modelId == query->modelId && entry.kernelKind == query->kernelKind) {
            if (entry.kernelVersion <= query->kernelVersion)
                return false;
            chosen = entry;
            found = true;
        }
    }
    if (!found)
        return false;

    const int64_t offset = chosen.dataOffset;
    const int64_t packed = chosen.packedSize;
    const int64_t unpacked = chosen.unpackedSize;
    if (offset < 0 || packed <= 0 || offset + packed > static_cast<int64_t>(package.size()))
        return false;
    if (unpacked <= 0 || unpacked > kMaxKernelSize || unpacked > packed * kMaxInflateRatio + kInflateSlack)
        return false;

    // Inflated no further than announced; the buffer grows with what the stream yields.
    ByteVector kernel;
    if (InflateBounded(package.data() + offset, static_cast<size_t>(packed), static_cast<size_t>(unpacked),
                       &kernel) != Z_OK ||
        kernel.size() != static_cast<size_t>(unpacked))
        return false;
    image->swap(kernel);
    query->size = chosen.unpackedSize;
    query->kernelVersion = chosen.kernelVersion;
    return true;
}
