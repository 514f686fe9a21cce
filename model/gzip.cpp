// Gzip streams in memory over zlib's deflate and inflate with the gzip wrapper (window bits 15 +
// 16). Several concatenated members are read as one stream, as zlib's gzip file reader does.
#include "model/gzip.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace zlib {

namespace {
const int kGzipWindowBits = 15 + 16;
const size_t kChunk = 64 * 1024;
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

bool CGZip::ReadAll(ByteVector* out) {
    out->clear();
    if (mode_ != kReading) {
        readError_ = kReadNotOpen;
        return false;
    }
    ByteVector result;
    // The trailer's size field (of the last member) sizes the buffer at once; it is only a hint,
    // bounded by the output limit and by what deflate can expand the input to.
    if (inputSize_ >= 18) {
        const uint8_t* t = input_ + inputSize_ - 4;
        const size_t stated = static_cast<size_t>(t[0]) | static_cast<size_t>(t[1]) << 8 |
                              static_cast<size_t>(t[2]) << 16 | static_cast<size_t>(t[3]) << 24;
        const size_t expandable = inputSize_ < SIZE_MAX / 1032 ? inputSize_ * 1032 : SIZE_MAX;
        result.reserve(std::min({stated, maxOutput_, expandable}));
    }
    const uint8_t* p = input_;
    size_t left = inputSize_;
    uint8_t buffer[kChunk];
    readError_ = kReadOk;
    for (;;) {
        uInt part = static_cast<uInt>(std::min<size_t>(left, UINT_MAX / 2));
        zs_.next_in = const_cast<Bytef*>(p);
        zs_.avail_in = part;
        int rc;
        do {
            zs_.next_out = buffer;
            zs_.avail_out = sizeof buffer;
            rc = inflate(&zs_, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && zs_.avail_in == 0)) {
                readError_ = kReadCorrupt;
                return false;
            }
            size_t got = sizeof buffer - zs_.avail_out;
            if (result.size() + got > maxOutput_) {
                readError_ = kReadTooLarge;
                return false;
            }
            result.insert(result.end(), buffer, buffer + got);
        } while (rc != Z_STREAM_END && (zs_.avail_out == 0 || zs_.avail_in > 0));
        size_t used = part - zs_.avail_in;
        p += used;
        left -= used;
        if (rc == Z_STREAM_END) {
            // Another member follows only when its magic does; anything else is trailing junk
            // that the gzip reader ignores.
            if (left >= 2 && p[0] == 0x1F && p[1] == 0x8B) {
                inflateReset(&zs_);
                continue;
            }
            break;
        }
        if (left == 0) {  // the stream ended before its trailer
            readError_ = kReadCorrupt;
            return false;
        }
    }
    if (result.empty()) {
        readError_ = kReadEmpty;
        return false;
    }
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
