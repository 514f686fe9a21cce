// Gzip streams (RFC 1952) for the project file: the writer deflates into a byte vector; the reader
// inflates a stream given whole or in pieces, with zlib checking every header, CRC and length, and
// refuses output above a cap the moment it passes it.
#pragma once

#include "base/byte_stream.h"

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
    // Reading mode: inflates every gzip member into *out (replaced), as CGzipReader does. False
    // for a corrupt or truncated stream, an empty result or one above the cap; LastReadError()
    // tells which.
    bool ReadAll(ByteVector* out) override;
    // Writing mode: hands level and strategy to zlib.
    bool ApplyParams() override;

    void SetLevel(int level) { level_ = level; }
    void SetStrategy(int strategy) { strategy_ = strategy; }
    void SetMaxOutput(size_t bytes) { maxOutput_ = bytes; }
    ReadError LastReadError() const { return readError_; }

    // One-call helpers.
    static bool Compress(const uint8_t* data, size_t size, ByteVector* out);
    static ReadError Decompress(const uint8_t* data, size_t size, size_t maxOutput, ByteVector* out);

private:
    bool Deflate(int flush);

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

// Inflates a gzip stream that arrives in pieces (a file read in chunks), as zlib's gzip file
// reader takes it: bytes after a member that start with the gzip magic are read as the next member
// (so a broken or cut one fails the stream, as it fails zlib's reader), others are ignored. The
// output is collected as it comes, in memory bounded by the cap; the length a trailer states is
// checked by zlib against its member, never trusted.
class CGzipReader {
public:
    // expectedLength (what the stream's last four bytes state, or 0) only sizes the first buffer,
    // never beyond the cap.
    explicit CGzipReader(size_t maxOutput, size_t expectedLength = 0);
    ~CGzipReader();
    CGzipReader(const CGzipReader&) = delete;
    CGzipReader& operator=(const CGzipReader&) = delete;

    // Inflates the next piece of the stream. False once no more is wanted: the stream is broken,
    // its output passed the cap, or its last member was followed by bytes that start no member.
    bool Feed(const uint8_t* data, size_t size);
    // Ends the stream and gives the verdict: kReadOk with the output in *out when every member
    // was whole; kReadTooLarge the moment the output passed the cap; kReadCorrupt when zlib found
    // bad data, a bad header or check, or the stream ended inside a member (or held none);
    // kReadEmpty when the members hold nothing. *out is cleared on failure. Once only: later
    // calls answer kReadNotOpen.
    CGZip::ReadError Finish(ByteVector* out);

private:
    enum State { kInMember, kBetweenMembers, kEnded };
    // Inflates from data until it is used up, the member ends or the reading fails; returns the
    // bytes taken.
    size_t Inflate(const uint8_t* data, size_t size);
    bool MakeRoom();
    void Fail(CGZip::ReadError error);

    z_stream zs_{};
    bool initialized_ = false;
    State state_ = kInMember;
    CGZip::ReadError result_ = CGZip::kReadOk;
    size_t maxOutput_;
    size_t cap_;  // the output's most: a byte past maxOutput_ tells that it passed it
    size_t firstReserve_;
    ByteVector out_;  // written up to total_, sized ahead of it
    size_t total_ = 0;
    // The first byte after a member, when a piece ended right after it.
    uint8_t pending_ = 0;
    bool havePending_ = false;
};

}  // namespace zlib
