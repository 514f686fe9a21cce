// Head and stream of image-pack files. The reader bounds every length and offset by the file,
// checks every CRC the version carries and wants the payload to inflate to exactly its stored
// length (at most 64 MiB), inflating no further than that; any failed check changes nothing.
#include "link/image_pack_file.h"

#include "base/atomic_file.h"
#include "base/byte_order.h"
#include "base/text.h"
#include "link/zlib_buffer.h"

#include <zlib.h>

#include <cstring>

namespace {

const char kMagic[7] = {'Z', 'o', 'r', 'v', 'a', 'k', '\0'};
constexpr size_t kMagicOffset = 12;
// Deflate cannot expand data more than about 1032:1; a head announcing more is damaged.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateSlack = 1024;
// A pack holds at most eight controller or RTU memory images, each far below a megabyte to a
// few megabytes; a payload above this is no image pack.
constexpr size_t kMaxPayload = 64u << 20;
// The stored stream of the largest payload, with room for deflate's worst case, and the head.
constexpr size_t kMaxFileSize = kMaxPayload + (kMaxPayload >> 8) + kImagePackHeadSize + 4096;

wxString HeaderTextAt(const ByteVector& file, size_t offset, size_t size) {
    const char* text = reinterpret_cast<const char*>(file.data() + offset);
    const void* nul = std::memchr(text, '\0', size);
    size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size;
    return FromGbk(text, length);
}

}  // namespace

uint32_t ImagePackCrc32(const uint8_t* data, size_t length) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (length > 0) {
        uInt chunk = length > (1u << 30) ? (1u << 30) : static_cast<uInt>(length);
        crc = crc32(crc, data, chunk);
        data += chunk;
        length -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

bool BuildImagePackFile(const ByteVector& payload, const wxString& headerText, ByteVector* file) {
    std::string text;
    if (!ToGbkStrict(headerText, &text) || text.size() >= kImagePackHeaderTextSize ||
        text.find('\0') != std::string::npos)
        return false;
    // Room for deflate's worst case, so small and incompressible payloads are written too.
    ByteVector out(kImagePackHeadSize + compressBound(static_cast<uLong>(payload.size())), 0);
    size_t packed = out.size() - kImagePackHeadSize;
    if (CompressBuffer(out.data() + kImagePackHeadSize, &packed, payload.data(), payload.size()) != Z_OK)
        return false;
    out.resize(kImagePackHeadSize + packed);
    uint8_t* head = out.data();
    PutU32LE(head + 0, kImagePackVersion);
    PutU32LE(head + 4, ImagePackCrc32(out.data() + kImagePackHeadSize, packed));
    PutU32LE(head + 8, static_cast<uint32_t>(packed));
    std::memcpy(head + kMagicOffset, kMagic, sizeof kMagic);
    PutU32LE(head + 20, ImagePackCrc32(payload.data(), payload.size()));
    PutU32LE(head + 24, static_cast<uint32_t>(payload.size()));
    std::memcpy(head + kImagePackHeaderTextOffset, text.data(), text.size());
    PutU32LE(head + kImagePackHeadCrcOffset, ImagePackCrc32(head, kImagePackHeadCrcOffset));
    file->swap(out);
    return true;
}

ImagePackReadResult ParseImagePackFile(const ByteVector& file, ImagePackContent* out) {
    if (file.size() < kImagePackV1HeadSize)
        return ImagePackReadResult::BadLength;
    const uint8_t* head = file.data();
    const uint32_t version = GetU32LE(head + 0);
    const uint32_t packed = GetU32LE(head + 8);
    if (version < 1 || version > 4)
        return ImagePackReadResult::BadVersion;
    if (std::memcmp(head + kMagicOffset, kMagic, sizeof kMagic) != 0)
        return ImagePackReadResult::BadMagic;

    size_t place = kImagePackHeadSize;
    if (version == 1)
        place = kImagePackV1HeadSize;
    else if (version == 3)
        place = kImagePackV3HeadSize;
    // The payload fills the file exactly after its head.
    if (file.size() < place || file.size() - place != packed)
        return ImagePackReadResult::BadLength;
    if (version == 3 && GetU32LE(head + kImagePackV3HeadCrcOffset) != ImagePackCrc32(head, kImagePackV3HeadCrcOffset))
        return ImagePackReadResult::BadHeadCrc;
    if (version == 4 && GetU32LE(head + kImagePackHeadCrcOffset) != ImagePackCrc32(head, kImagePackHeadCrcOffset))
        return ImagePackReadResult::BadHeadCrc;
    if (GetU32LE(head + 4) != ImagePackCrc32(head + place, packed))
        return ImagePackReadResult::BadPayloadCrc;

    const uint32_t unpacked = GetU32LE(head + 24);
    if (unpacked > kMaxPayload || unpacked > uint64_t(packed) * kMaxInflateRatio + kInflateSlack)
        return ImagePackReadResult::BadStream;
    // The buffer grows with what the stream yields, and inflating stops past the stored length.
    ByteVector payload;
    if (InflateBounded(head + place, packed, unpacked, &payload) != Z_OK || payload.size() != unpacked)
        return ImagePackReadResult::BadStream;
    if (GetU32LE(head + 20) != ImagePackCrc32(payload.data(), payload.size()))
        return ImagePackReadResult::BadDataCrc;

    out->version = version;
    out->payload.swap(payload);
    if (version == 1)
        out->headerText.clear();
    else
        out->headerText = HeaderTextAt(file, kImagePackHeaderTextOffset,
                                       version == 3 ? kImagePackV3HeaderTextSize : kImagePackHeaderTextSize);
    return ImagePackReadResult::Ok;
}

ImagePackReadResult ReadImagePackFile(const wxString& path, ImagePackContent* out) {
    ByteVector file;
    if (!ReadWholeFile(path, &file, kMaxFileSize))
        return ImagePackReadResult::CannotOpen;
    return ParseImagePackFile(file, out);
}
