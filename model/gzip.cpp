// Gzip streams over zlib's deflate and inflate with the gzip wrapper (window bits 15 + 16), which
// check every header, CRC and length. Several concatenated members are read as one stream and
// bytes after the last member are ignored, as zlib's gzip file reader does.
#include "model/gzip.h"

#include "base/byte_order.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace zlib {

namespace {
const int kGzipWindowBits = 15 + 16;
const size_t kChunk = 64 * 1024;
// inflate() takes at most this much input in one call (its counts are 32 bits wide).
const size_t kMaxInflateInput = 1u << 30;
// The output is made ready by as much as it holds, from 4 KiB to 64 KiB at a time: what is made
// ready beyond the output stays small, so pages are touched only as the output reaches them.
const size_t kFirstOutputStep = 4 * 1024;
const size_t kOutputStep = 64 * 1024;
// The output's buffer, once past its first step: the length expected, at least this much, and when
// it is full sixteen times as much, or the cap once that would pass a sixteenth of it: the buffers
// left behind hold a fifteenth of the cap at most.
const size_t kFirstReserve = 64 * 1024;
const size_t kReserveGrowth = 16;
const uint8_t kMagic0 = 0x1F, kMagic1 = 0x8B;
}  // namespace

CGZip::~CGZip() {
    if (mode_ == kWriting) deflateEnd(&zs_);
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
    // The last four bytes state the last member's length when nothing follows it: a hint only.
    CGzipReader reader(maxOutput_, inputSize_ < 4 ? 0 : GetU32LE(input_ + inputSize_ - 4));
    reader.Feed(input_, inputSize_);
    readError_ = reader.Finish(out);
    return readError_ == kReadOk;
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

CGzipReader::CGzipReader(size_t maxOutput, size_t expectedLength)
    : maxOutput_(maxOutput), cap_(maxOutput < SIZE_MAX ? maxOutput + 1 : maxOutput) {
    // One byte beyond the length expected lets the member end without the buffer moving. A length
    // near the cap takes the cap's buffer at once, so an output that passes it moves no buffer of
    // that size.
    const size_t expected = std::min(expectedLength, maxOutput_) + 1;
    firstReserve_ =
        expected >= cap_ / kReserveGrowth ? cap_ : std::min(cap_, std::max(expected, kFirstReserve));
    initialized_ = inflateInit2(&zs_, kGzipWindowBits) == Z_OK;
    if (!initialized_) Fail(CGZip::kReadCorrupt);
}

CGzipReader::~CGzipReader() {
    if (initialized_) inflateEnd(&zs_);
}

void CGzipReader::Fail(CGZip::ReadError error) {
    result_ = error;
    state_ = kEnded;
}

bool CGzipReader::MakeRoom() {
    if (out_.size() >= cap_) return false;
    const size_t step = std::min(std::max(out_.size(), kFirstOutputStep), kOutputStep);
    size_t want = out_.size() + std::min(step, cap_ - out_.size());
    if (out_.size() < out_.capacity()) {
        // The buffer is filled before it moves.
        want = std::min(want, out_.capacity());
    } else {
        // The first step alone first: a stream that fails, mostly fails early.
        size_t grown = want;
        if (out_.capacity() > 0 && out_.capacity() < firstReserve_) {
            grown = firstReserve_;
        } else if (out_.capacity() > 0) {
            const bool small = out_.capacity() < cap_ / (kReserveGrowth * kReserveGrowth);
            grown = small ? out_.capacity() * kReserveGrowth : cap_;
        }
        out_.reserve(std::max(std::min(grown, cap_), want));
    }
    out_.resize(want);
    return true;
}

size_t CGzipReader::Inflate(const uint8_t* data, size_t size) {
    const uInt part = static_cast<uInt>(std::min(size, kMaxInflateInput));
    zs_.next_in = const_cast<Bytef*>(data);
    zs_.avail_in = part;
    for (;;) {
        // One byte more than the cap is room enough to see the output pass it.
        if (total_ == out_.size() && !MakeRoom()) {
            Fail(CGZip::kReadTooLarge);
            break;
        }
        zs_.next_out = out_.data() + total_;
        zs_.avail_out = static_cast<uInt>(std::min<size_t>(out_.size() - total_, UINT_MAX));
        const uInt room = zs_.avail_out;
        const int rc = inflate(&zs_, Z_NO_FLUSH);
        total_ += room - zs_.avail_out;
        if (total_ > maxOutput_) {
            Fail(CGZip::kReadTooLarge);
            break;
        }
        if (rc == Z_STREAM_END) {
            state_ = kBetweenMembers;
            break;
        }
        // With room for output, no progress means the input is used up.
        if (rc == Z_BUF_ERROR) {
            if (zs_.avail_in > 0) Fail(CGZip::kReadCorrupt);
            break;
        }
        if (rc != Z_OK) {
            Fail(CGZip::kReadCorrupt);
            break;
        }
        if (zs_.avail_in == 0 && zs_.avail_out > 0) break;
    }
    return part - zs_.avail_in;
}

bool CGzipReader::Feed(const uint8_t* data, size_t size) {
    while (size > 0 && state_ != kEnded) {
        if (state_ == kBetweenMembers) {
            // Another member follows only where its magic does; anything else is trailing junk
            // that the gzip reader ignores. A piece may end between the two bytes.
            if (!havePending_ && size == 1) {
                pending_ = data[0];
                havePending_ = true;
                return true;
            }
            const uint8_t first = havePending_ ? pending_ : data[0];
            const uint8_t second = havePending_ ? data[0] : data[1];
            if (first != kMagic0 || second != kMagic1) {
                state_ = kEnded;
                break;
            }
            if (inflateReset(&zs_) != Z_OK) {
                Fail(CGZip::kReadCorrupt);
                break;
            }
            state_ = kInMember;
            if (havePending_) {
                havePending_ = false;
                Inflate(&pending_, 1);
            }
            continue;
        }
        const size_t used = Inflate(data, size);
        data += used;
        size -= used;
    }
    return state_ != kEnded;
}

CGZip::ReadError CGzipReader::Finish(ByteVector* out) {
    // A stream that ends inside a member (or before the first) is cut short, whatever it held so far.
    if (result_ == CGZip::kReadOk && state_ == kInMember) result_ = CGZip::kReadCorrupt;
    if (result_ == CGZip::kReadOk && total_ == 0) result_ = CGZip::kReadEmpty;
    const CGZip::ReadError result = result_;
    if (result == CGZip::kReadOk) {
        out_.resize(total_);
        out->swap(out_);
    } else {
        out->clear();
    }
    ByteVector().swap(out_);
    total_ = 0;
    Fail(CGZip::kReadNotOpen);  // the stream is over
    return result;
}

}  // namespace zlib
