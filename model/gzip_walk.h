// Walking through a gzip stream's members without inflating them: their headers are read and their
// deflate data decoded code by code without making the output, only counting its length. This
// tells where the last member ends, so a true trailer from bytes after it, at a fraction of the
// cost of inflating; stored data is skipped unread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace zlib {

// The bytes of a stream read on demand: at offset, the number of bytes readable from *data on
// (0 past the end or when they cannot be read); *data stays valid until the next call.
using GzipBytes = std::function<size_t(size_t offset, const uint8_t** data)>;

// How a walk through a stream's members ended.
enum class WalkEnd {
    kEnd,             // after the last member: the stream ends, or what follows is no member
    kPastLimit,       // the members hold more than the limit
    kBadHeader,       // no member starts the stream, or a header is broken or runs past the stream
    kBadData,         // a member's deflate data is broken or cut short
    kLengthMismatch,  // a member's trailer states another length than its data holds
};

struct GzipWalk {
    WalkEnd end;
    size_t total;  // the output of the members walked through, at most the limit
};

// Walks the members of a stream of size bytes one after the other, as zlib's gzip reader takes
// them: another member follows only where its magic does, anything else after a member is
// ignored. Stops as soon as the output would pass limit. Checks what zlib checks but the CRCs.
GzipWalk WalkGzipMembers(const GzipBytes& bytes, size_t size, size_t limit);

}  // namespace zlib
