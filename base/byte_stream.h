// Byte streams for the binary records of files and devices. The writer appends to a vector;
// the reader is bounded: a read past the end fails, leaves the output untouched and makes every
// later read fail too, so a chain of reads can be checked once at its end.
#pragma once

#include "base/byte_order.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using ByteVector = std::vector<uint8_t>;

class CByteWriter {
public:
    CByteWriter() = default;
    explicit CByteWriter(ByteVector* target) : out_(target) {}

    void U8(uint8_t v);
    void U16LE(uint16_t v);
    void U32LE(uint32_t v);
    void U16BE(uint16_t v);
    void U32BE(uint32_t v);
    void I32LE(int32_t v) { U32LE(static_cast<uint32_t>(v)); }
    void F32LE(float v);
    void F64LE(double v);
    void Bytes(const void* data, size_t size);
    void Bytes(const ByteVector& data) { Bytes(data.data(), data.size()); }
    void Fill(uint8_t value, size_t count);
    // u32 length (little-endian) and the bytes without terminator.
    void String32(const std::string& bytes);

    size_t Size() const { return out_->size(); }
    const ByteVector& Data() const { return *out_; }
    ByteVector& Data() { return *out_; }
    ByteVector Take() { return std::move(*out_); }

private:
    ByteVector own_;
    ByteVector* out_ = &own_;
};

class CByteReader {
public:
    CByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit CByteReader(const ByteVector& data) : data_(data.data()), size_(data.size()) {}

    // Each returns false on short input; then *out is unchanged and the reader stays failed.
    bool U8(uint8_t* out);
    bool U16LE(uint16_t* out);
    bool U32LE(uint32_t* out);
    bool U16BE(uint16_t* out);
    bool U32BE(uint32_t* out);
    bool I32LE(int32_t* out);
    bool F32LE(float* out);
    bool F64LE(double* out);
    bool Bytes(void* out, size_t size);
    bool Bytes(size_t size, ByteVector* out);
    bool Skip(size_t size);
    // u32 length and bytes; fails when the length exceeds maxLength or the input.
    bool String32(size_t maxLength, std::string* out);
    // The same, leaving the bytes in the input: *bytes stays valid while the input does.
    bool View32(size_t maxLength, const uint8_t** bytes, uint32_t* length);

    bool Ok() const { return ok_; }
    void Fail() { ok_ = false; }
    size_t Position() const { return pos_; }
    size_t Remaining() const { return ok_ ? size_ - pos_ : 0; }
    bool AtEnd() const { return pos_ == size_; }
    const uint8_t* Current() const { return data_ + pos_; }

private:
    bool Take(size_t size, const uint8_t** p);

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// The small writes and reads are inline: a project is written and read a few bytes at a time.
inline void CByteWriter::Bytes(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out_->insert(out_->end(), p, p + size);
}

inline void CByteWriter::U16LE(uint16_t v) {
    uint8_t b[2];
    PutU16LE(b, v);
    Bytes(b, 2);
}

inline void CByteWriter::U32LE(uint32_t v) {
    uint8_t b[4];
    PutU32LE(b, v);
    Bytes(b, 4);
}

inline void CByteWriter::U16BE(uint16_t v) {
    uint8_t b[2];
    PutU16BE(b, v);
    Bytes(b, 2);
}

inline void CByteWriter::U32BE(uint32_t v) {
    uint8_t b[4];
    PutU32BE(b, v);
    Bytes(b, 4);
}

inline bool CByteReader::Take(size_t size, const uint8_t** p) {
    if (!ok_ || size > size_ - pos_) {
        ok_ = false;
        return false;
    }
    *p = data_ + pos_;
    pos_ += size;
    return true;
}

inline bool CByteReader::U8(uint8_t* out) {
    const uint8_t* p;
    if (!Take(1, &p)) return false;
    *out = p[0];
    return true;
}

inline bool CByteReader::U16LE(uint16_t* out) {
    const uint8_t* p;
    if (!Take(2, &p)) return false;
    *out = GetU16LE(p);
    return true;
}

inline bool CByteReader::U32LE(uint32_t* out) {
    const uint8_t* p;
    if (!Take(4, &p)) return false;
    *out = GetU32LE(p);
    return true;
}

inline bool CByteReader::U16BE(uint16_t* out) {
    const uint8_t* p;
    if (!Take(2, &p)) return false;
    *out = GetU16BE(p);
    return true;
}

inline bool CByteReader::U32BE(uint32_t* out) {
    const uint8_t* p;
    if (!Take(4, &p)) return false;
    *out = GetU32BE(p);
    return true;
}

inline bool CByteReader::I32LE(int32_t* out) {
    uint32_t v;
    if (!U32LE(&v)) return false;
    *out = static_cast<int32_t>(v);
    return true;
}
