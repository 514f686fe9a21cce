// One-call deflate and inflate into fixed buffers. When the output does not fit, the stream is
// run to its end anyway (rewriting the same buffer) so the caller learns the size it needed.
#include "link/zlib_buffer.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace {

bool FitsUInt(size_t value) { return value <= static_cast<size_t>(UINT_MAX); }

// Lengths must fit zlib's counters; the stream starts on the whole source.
bool StartStream(z_stream* stream, const size_t* destLength, const uint8_t* source, size_t sourceLength) {
    if (!destLength || !FitsUInt(*destLength) || !FitsUInt(sourceLength) || (!source && sourceLength))
        return false;
    *stream = z_stream{};
    stream->next_in = const_cast<Bytef*>(source);
    stream->avail_in = static_cast<uInt>(sourceLength);
    return true;
}

}  // namespace

int CompressBuffer(uint8_t* dest, size_t* destLength, const uint8_t* source, size_t sourceLength) {
    z_stream stream;
    if (!StartStream(&stream, destLength, source, sourceLength))
        return Z_STREAM_ERROR;
    int rc = deflateInit(&stream, Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK)
        return rc;
    bool extraPass = false;
    uint8_t scratch = 0;  // zlib refuses a null output even when there is no room
    for (;;) {
        stream.next_out = dest ? dest : &scratch;
        stream.avail_out = dest ? static_cast<uInt>(*destLength) : 0;
        const uLong before = stream.total_out;
        rc = deflate(&stream, Z_FINISH);
        if (rc == Z_STREAM_END)
            break;
        // Z_OK means the output filled up; a pass that writes nothing cannot end the stream.
        if (rc != Z_OK || stream.avail_out != 0 || stream.total_out == before) {
            deflateEnd(&stream);
            return rc == Z_OK ? Z_BUF_ERROR : rc;
        }
        extraPass = true;
    }
    *destLength = stream.total_out;
    rc = deflateEnd(&stream);
    if (rc != Z_OK)
        return rc;
    return extraPass ? Z_BUF_ERROR : Z_OK;
}

int UncompressBuffer(uint8_t* dest, size_t* destLength, const uint8_t* source, size_t sourceLength) {
    z_stream stream;
    if (!StartStream(&stream, destLength, source, sourceLength))
        return Z_STREAM_ERROR;
    int rc = inflateInit(&stream);
    if (rc != Z_OK)
        return rc;
    bool extraPass = false;
    uint8_t scratch = 0;
    for (;;) {
        stream.next_out = dest ? dest : &scratch;
        stream.avail_out = dest ? static_cast<uInt>(*destLength) : 0;
        const uLong outBefore = stream.total_out;
        const uLong inBefore = stream.total_in;
        rc = inflate(&stream, Z_FINISH);
        if (rc == Z_STREAM_END)
            break;
        if (rc == Z_OK)
            rc = Z_BUF_ERROR;  // with Z_FINISH, anything short of the end is a stall
        if (rc == Z_NEED_DICT || (rc == Z_BUF_ERROR && stream.avail_in == 0))
            rc = Z_DATA_ERROR;
        if (rc != Z_BUF_ERROR) {
            inflateEnd(&stream);
            return rc;
        }
        // Output full with input left: run on to learn the whole size. No progress at all
        // (no room to write a single byte) would loop for ever.
        if (stream.avail_out != 0 || (stream.total_out == outBefore && stream.total_in == inBefore)) {
            inflateEnd(&stream);
            return Z_BUF_ERROR;
        }
        extraPass = true;
    }
    *destLength = stream.total_out;
    rc = inflateEnd(&stream);
    if (rc != Z_OK)
        return rc;
    return extraPass ? Z_BUF_ERROR : Z_OK;
}

int InflateBounded(const uint8_t* source, size_t sourceLength, size_t limit, ByteVector* out) {
    out->clear();
    z_stream stream;
    size_t unused = 0;
    if (!StartStream(&stream, &unused, source, sourceLength) || limit >= SIZE_MAX / 2)
        return Z_STREAM_ERROR;
    int rc = inflateInit(&stream);
    if (rc != Z_OK)
        return rc;
    // One byte beyond the limit shows a longer stream without inflating the rest of it.
    const size_t cap = limit + 1;
    ByteVector result;
    size_t produced = 0;
    for (;;) {
        if (produced == result.size()) {
            // Grows with the output: a small first step, then doubling up to the cap.
            size_t next = std::min(cap, std::max<size_t>(64 * 1024, result.size() * 2));
            result.resize(next);
        }
        const size_t room = std::min<size_t>(result.size() - produced, UINT_MAX);
        stream.next_out = result.data() + produced;
        stream.avail_out = static_cast<uInt>(room);
        rc = inflate(&stream, Z_NO_FLUSH);
        produced += room - stream.avail_out;
        if (rc == Z_STREAM_END)
            break;
        if (rc == Z_BUF_ERROR && stream.avail_in == 0)
            rc = Z_DATA_ERROR;  // the input ended before the stream did
        if (rc == Z_NEED_DICT)
            rc = Z_DATA_ERROR;
        if (rc != Z_OK) {
            inflateEnd(&stream);
            return rc;
        }
        if (produced > limit) {
            inflateEnd(&stream);
            return Z_BUF_ERROR;
        }
    }
    inflateEnd(&stream);
    if (produced > limit)
        return Z_BUF_ERROR;
    result.resize(produced);
    out->swap(result);
    return Z_OK;
}
