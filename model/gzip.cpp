// Gzip streams in memory over zlib's deflate and inflate with the gzip wrapper (window bits 15 +
// 16). Several concatenated members are read as one stream and bytes after the last member are
// ignored, as zlib's gzip file reader does. A walk through the members' deflate data, decoding
// codes without making the output, tells a true trailer from such bytes before anything is inflated.
#include "model/gzip.h"

#include "model/gzip_walk.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace zlib {

namespace {
const int kGzipWindowBits = 15 + 16;
const size_t kChunk = 64 * 1024;
// Header, an empty deflate block and the trailer.
const size_t kMinMember = 10 + 2 + 8;
// Deflate's largest ratio of output to input.
const size_t kMaxExpansion = 1032;

size_t StatedLength(const uint8_t* t) {
    return static_cast<size_t>(t[0]) | static_cast<size_t>(t[1]) << 8 | static_cast<size_t>(t[2]) << 16 |
           static_cast<size_t>(t[3]) << 24;
}

// The most that a stream of this many bytes can inflate to.
size_t Expandable(size_t streamSize) {
    return streamSize < SIZE_MAX / kMaxExpansion ? streamSize * kMaxExpansion : SIZE_MAX;
}

}  // namespace

CGZip::~CGZip() {
    if (mode_ == kWriting) deflateEnd(&zs_);
    if (mode_ == kReading) inflateEnd(&zs_);
}

bool CGZip::OpenWrite(ByteVector* sink) {
    if (mode_ != kClosed || sink == nullptr) return false;
    zs_ = z_stream{};
    if (deflateInit2(&zs_, level_, Z_DEFLATED, kGzipWindowBits, 8, strategy_) != Z_OK) return false;
    sink_ = sink;
    failed_ = false;
    mode_ = kWriting;
    return true;
}

bool CGZip::OpenRead(const uint8_t* data, size_t size) {
    if (mode_ != kClosed || data == nullptr || size == 0) return false;
    zs_ = z_stream{};
    if (inflateInit2(&zs_, kGzipWindowBits) != Z_OK) return false;
    input_ = data;
    inputSize_ = size;
    readError_ = kReadOk;
    mode_ = kReading;
    return true;
}

bool CGZip::Deflate(int flush) {
    uint8_t buffer[kChunk];
    int rc;
    do {
        zs_.next_out = buffer;
        zs_.avail_out = sizeof buffer;
        rc = deflate(&zs_, flush);
        if (rc == Z_STREAM_ERROR) return false;
        sink_->insert(sink_->end(), buffer, buffer + (sizeof buffer - zs_.avail_out));
    } while (zs_.avail_out == 0);
    return flush != Z_FINISH || rc == Z_STREAM_END;
}

bool CGZip::Write(const void* data, size_t size) {
    if (mode_ != kWriting || failed_) return false;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        // avail_in is 32 bits wide; feed big buffers in slices.
        uInt part = static_cast<uInt>(std::min<size_t>(size, UINT_MAX / 2));
        zs_.next_in = const_cast<Bytef*>(p);
        zs_.avail_in = part;
        if (!Deflate(Z_NO_FLUSH) || zs_.avail_in != 0) {
            failed_ = true;
            return false;
        }
        p += part;
        size -= part;
    }
    return true;
}

bool CGZip::ApplyParams() {
    if (mode_ != kWriting) return false;
    return deflateParams(&zs_, level_, strategy_) == Z_OK;
}

bool CGZip::Close() {
    if (mode_ == kClosed) return false;
    bool ok = true;
    if (mode_ == kWriting) {
        zs_.next_in = nullptr;
        zs_.avail_in = 0;
        ok = !failed_ && Deflate(Z_FINISH);
        ok = deflateEnd(&zs_) == Z_OK && ok;
        sink_ = nullptr;
    } else {
        inflateEnd(&zs_);
        input_ = nullptr;
        inputSize_ = 0;
    }
    mode_ = kClosed;
    return ok;
}

CGZip::ReadError CGZip::InflateMembers(ByteVector* store, size_t storeCap, size_t* total) {
    *total = 0;
    if (inflateReset(&zs_) != Z_OK) return kReadCorrupt;
    const uint8_t* p = input_;
    size_t left = inputSize_;
    uint8_t buffer[kChunk];
    for (;;) {
        uInt part = static_cast<uInt>(std::min<size_t>(left, UINT_MAX / 2));
        zs_.next_in = const_cast<Bytef*>(p);
        zs_.avail_in = part;
        int rc;
        do {
            zs_.next_out = buffer;
            zs_.avail_out = sizeof buffer;
            rc = inflate(&zs_, Z_NO_FLUSH);
            const size_t got = sizeof buffer - zs_.avail_out;
            // Stop the moment the output passes the cap, whatever the trailer said (it is checked
            // only when the member ends, perhaps in this very call).
            if (got > maxOutput_ - *total) return kReadTooLarge;
            if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && zs_.avail_in == 0)) return kReadCorrupt;
            if (store->size() == *total && got <= storeCap - *total)
                store->insert(store->end(), buffer, buffer + got);
            *total += got;
        } while (rc != Z_STREAM_END && (zs_.avail_out == 0 || zs_.avail_in > 0));
        const size_t used = part - zs_.avail_in;
        p += used;
        left -= used;
        if (rc == Z_STREAM_END) {
            // Another member follows only when its magic does; anything else is trailing junk
            // that the gzip reader ignores.
            if (left >= 2 && p[0] == 0x1F && p[1] == 0x8B) {
                inflateReset(&zs_);
                continue;
            }
            return kReadOk;
        }
        if (left == 0) return kReadCorrupt;  // the stream ended before its trailer
    }
}

CGZip::ReadError CGZip::CheckStatedLength(const Bytes& bytes, size_t streamSize, size_t maxOutput, size_t* length) {
    if (length) *length = 0;
    uint8_t lastFour[4];
    if (streamSize < sizeof lastFour) return kReadCorrupt;
    for (size_t got = 0; got < sizeof lastFour;) {
        const uint8_t* data = nullptr;
        const size_t n = bytes(streamSize - sizeof lastFour + got, &data);
        if (n == 0 || data == nullptr) return kReadCorrupt;
        const size_t take = std::min(n, sizeof lastFour - got);
        std::memcpy(lastFour + got, data, take);
        got += take;
    }
    // The field is exact for a stream that fits the cap: only a claim past it needs the walk.
    const size_t stated = StatedLength(lastFour);
    if (stated <= maxOutput) {
        if (length) *length = stated;
        return kReadOk;
    }
    const GzipWalk walk = WalkGzipMembers(bytes, streamSize, maxOutput);
    switch (walk.end) {
        case WalkEnd::kEnd:
            // Bytes after the last member (its own trailer matched what it holds): they state nothing.
            if (length) *length = walk.total;
            return kReadOk;
        case WalkEnd::kPastLimit: return kReadTooLarge;
        case WalkEnd::kBadData:
            // Where the member ends is not known: its last four bytes are taken for its trailer. None
            // states more than the stream could inflate to: no deflate data expands more than 1032 times.
            return stated <= Expandable(streamSize) ? kReadTooLarge : kReadCorrupt;
        case WalkEnd::kBadHeader:
        case WalkEnd::kLengthMismatch: break;
    }
    return kReadCorrupt;
}

bool CGZip::ReadAll(ByteVector* out) {
    out->clear();
    if (mode_ != kReading) {
        readError_ = kReadNotOpen;
        return false;
    }
    if (inputSize_ < kMinMember || input_[0] != 0x1F || input_[1] != 0x8B) {
        readError_ = kReadCorrupt;
        return false;
    }
    const Bytes inMemory = [this](size_t offset, const uint8_t** data) -> size_t {
        if (offset >= inputSize_) return 0;
        *data = input_ + offset;
        return inputSize_ - offset;
    };
    size_t expected = 0;
    readError_ = CheckStatedLength(inMemory, inputSize_, maxOutput_, &expected);
    if (readError_ != kReadOk) return false;
    // The buffer takes the length expected; output beyond it is only counted, so a trailer that
    // lies costs no memory.
    const size_t storeCap = std::min(expected, Expandable(inputSize_));
    ByteVector result;
    result.reserve(storeCap);
    size_t total = 0;
    readError_ = InflateMembers(&result, storeCap, &total);
    if (readError_ == kReadOk && result.size() != total) {
        // Several members (or bytes after the stream): the trailer did not tell the whole length.
        // Read again, now that it is known.
        ByteVector().swap(result);
        result.reserve(total);
        readError_ = InflateMembers(&result, total, &total);
    }
    if (readError_ == kReadOk && total == 0) readError_ = kReadEmpty;
    if (readError_ != kReadOk) return false;
    out->swap(result);
    return true;
}

bool CGZip::Compress(const uint8_t* data, size_t size, ByteVector* out) {
    out->clear();
    CGZip z;
    if (!z.OpenWrite(out)) return false;
    bool ok = z.Write(data, size);
    return z.Close() && ok;
}

CGZip::ReadError CGZip::Decompress(const uint8_t* data, size_t size, size_t maxOutput, ByteVector* out) {
    CGZip z;
    z.SetMaxOutput(maxOutput);
    if (!z.OpenRead(data, size)) {
        out->clear();
        return kReadCorrupt;
    }
    z.ReadAll(out);
    ReadError e = z.LastReadError();
    z.Close();
    return e;
}

}  // namespace zlib
