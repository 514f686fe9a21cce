// One-call deflate and inflate of a memory buffer into a caller's buffer of fixed size, as the
// kernel package and the image-pack file use them. Results are zlib's own codes.
#pragma once

#include "base/byte_stream.h"

#include <cstddef>
#include <cstdint>

// Deflates source (default level) into dest. *destLength is the capacity on entry; when the
// stream ran to its end it becomes the stream's whole size, even when that did not fit.
// 0 (Z_OK) only when the whole stream is in dest; Z_BUF_ERROR when dest was too small.
int CompressBuffer(uint8_t* dest, size_t* destLength, const uint8_t* source, size_t sourceLength);

// Inflates one zlib stream from source into dest, with the same length rules. Z_DATA_ERROR for
// a damaged or cut-short stream; Z_BUF_ERROR when the result is larger than dest.
int UncompressBuffer(uint8_t* dest, size_t* destLength, const uint8_t* source, size_t sourceLength);

// Inflates one zlib stream from source into *out (replaced), which grows with what the stream
// actually yields, never beyond limit + 1 bytes: inflating stops as soon as the output passes
// limit, so a stream cannot make the reader inflate or allocate more than the caller expects.
// Z_OK with the whole stream in *out; Z_BUF_ERROR when the stream holds more than limit bytes;
// Z_DATA_ERROR for a damaged or cut-short stream. *out is empty on failure.
int InflateBounded(const uint8_t* source, size_t sourceLength, size_t limit, ByteVector* out);
