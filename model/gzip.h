// Gzip streams (RFC 1952) in memory for the project file: the writer deflates into a byte vector,
// the reader inflates a whole stream, checks its CRC and length, and refuses output above a cap.
#pragma once

#include "base/byte_stream.h"
#include "model/gzip_walk.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace zlib {

// The compressor interface; CGZip is the gzip implementation.
class CZipper {
public:
    virtual ~CZipper() = default;
    virtual bool Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual bool Write(const void* data, size_t size) = 0;
    virtual bool ReadAll(ByteVector* out) = 0;
    virtual bool ApplyParams() = 0;
};

class CGZip : public CZipper {
public:
    enum Mode { kClosed = 0, kWriting = 1, kReading = 2 };
    enum ReadError { kReadOk = 0, kReadNotOpen, kReadCorrupt, kReadEmpty, kReadTooLarge };

    CGZip() = default;
    ~CGZip() override;
    CGZip(const CGZip&) = delete;
    CGZip& operator=(const CGZip&) = delete;

    // Starts a gzip stream appended to *sink; false when already open or zlib refuses.
    bool OpenWrite(ByteVector* sink);
    // Starts reading the compressed bytes (not copied: they must outlive the reading); false when
    // already open or the input is empty.
    bool OpenRead(const uint8_t* data, size_t size);
    // Writing: finishes the stream (trailer included). True when zlib reported success; false
    // when nothing was open.
    bool Close() override;
    bool IsOpen() const override { return mode_ != kClosed; }
    Mode GetMode() const { return mode_; }
    // Writing mode: true when every byte was compressed.
    bool Write(const void* data, size_t size) override;
    // Reading mode: inflates every gzip member into *out (replaced); bytes after the last member
    // are ignored. False for a corrupt or truncated stream, an empty result or one above the cap;
    // LastReadError() tells which. A true trailer that states more than the cap is refused before
    // inflating (CheckStatedLength); inflating stops as soon as the output passes the cap.
    bool ReadAll(ByteVector* out) override;
    // Writing mode: hands level and strategy to zlib.
    bool ApplyParams() override;

    void SetLevel(int level) { level_ = level; }
    void SetStrategy(int strategy) { strategy_ = strategy; }
    void SetMaxOutput(size_t bytes) { maxOutput_ = bytes; }
    ReadError LastReadError() const { return readError_; }

    // The bytes of a stream read on demand (gzip_walk.h).
    using Bytes = GzipBytes;
    // What a stream tells of its length before anything is inflated. Its last four bytes are the
    // last member's length (mod 2^32) only when that member ends at the stream's end: when they
    // state more than maxOutput, the members are walked through (their deflate data decoded
    // without making the output, and only until the length passes maxOutput) to tell a true
    // trailer from bytes after the last member. kReadTooLarge when the stream holds more than
    // maxOutput, or its members cannot be walked and the trailer states more than that (and no
    // more than such a stream can inflate to); kReadCorrupt when the stream is no gzip stream or
    // its trailer states more than it holds; else kReadOk with *length (may be null) the length
    // expected, at most maxOutput.
    static ReadError CheckStatedLength(const Bytes& bytes, size_t streamSize, size_t maxOutput, size_t* length);
    // One-call helpers.
    static bool Compress(const uint8_t* data, size_t size, ByteVector* out);
    static ReadError Decompress(const uint8_t* data, size_t size, size_t maxOutput, ByteVector* out);

private:
    bool Deflate(int flush);
    // Inflates every member from the start: output is kept in *store while all of it fits in
    // storeCap bytes and only counted beyond; *total is the whole length.
    ReadError InflateMembers(ByteVector* store, size_t storeCap, size_t* total);

    Mode mode_ = kClosed;
    int level_ = Z_DEFAULT_COMPRESSION;
    int strategy_ = Z_DEFAULT_STRATEGY;
    size_t maxOutput_ = 64u << 20;
    z_stream zs_{};
    ByteVector* sink_ = nullptr;
    const uint8_t* input_ = nullptr;
    size_t inputSize_ = 0;
    bool failed_ = false;
    ReadError readError_ = kReadOk;
};

}  // namespace zlib
