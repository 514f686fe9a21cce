// Byte streams for the binary records of files and devices. The writer appends to a vector;
// the reader is bounded: a read past the end fails, leaves the output untouched and makes every
// later read fail too, so a chain of reads can be checked once at its end.
#pragma once

#include "base/byte_order.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using ByteVector = std::vector<uint8_t>;

class CByteWriter {
public:
    CByteWriter() = default;
    explicit CByteWriter(ByteVector* target) : out_(target) {}

    // The small writes are inline: a project is written a few bytes at a time.
    void U8(uint8_t v) { out_->push_back(v); }
    void U16LE(uint16_t v) { Put<2>(v, PutU16LE); }
    void U32LE(uint32_t v) { Put<4>(v, PutU32LE); }
    void U16BE(uint16_t v) { Put<2>(v, PutU16BE); }
    void U32BE(uint32_t v) { Put<4>(v, PutU32BE); }
    void I32LE(int32_t v) { U32LE(static_cast<uint32_t>(v)); }
    void F32LE(float v);
    void F64LE(double v);
    void Bytes(const void* data, size_t size) {
        if (size == 0) return;
        const size_t at = out_->size();
        out_->resize(at + size);
        std::memcpy(out_->data() + at, data, size);
    }
    void Bytes(const ByteVector& data) { Bytes(data.data(), data.size()); }
    void Fill(uint8_t value, size_t count);
    // u32 length (little-endian) and the bytes without terminator.
    void String32(const std::string& bytes);

    size_t Size() const { return out_->size(); }
    const ByteVector& Data() const { return *out_; }
    ByteVector& Data() { return *out_; }
    ByteVector Take() { return std::move(*out_); }

private:
    template <size_t N, typename T>
    void Put(T v, void (*put)(uint8_t*, T)) {
        uint8_t b[N];
        put(b, v);
        Bytes(b, N);
    }

    ByteVector own_;
    ByteVector* out_ = &own_;
};

class CByteReader {
public:
    CByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit CByteReader(const ByteVector& data) : data_(data.data()), size_(data.size()) {}

    // Each returns false on short input; then *out is unchanged and the reader stays failed.
    bool U8(uint8_t* out) { return Get<1>(out, +[](const uint8_t* p) -> uint8_t { return p[0]; }); }
    bool U16LE(uint16_t* out) { return Get<2>(out, GetU16LE); }
    bool U32LE(uint32_t* out) { return Get<4>(out, GetU32LE); }
    bool U16BE(uint16_t* out) { return Get<2>(out, GetU16BE); }
    bool U32BE(uint32_t* out) { return Get<4>(out, GetU32BE); }
    bool I32LE(int32_t* out) {
        return Get<4>(out, +[](const uint8_t* p) { return static_cast<int32_t>(GetU32LE(p)); });
    }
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
    template <size_t N, typename T>
    bool Get(T* out, T (*get)(const uint8_t*)) {
        const uint8_t* p;
        if (!Take(N, &p)) return false;
        *out = get(p);
        return true;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Take is inline: a project is read a few bytes at a time.
inline bool CByteReader::Take(size_t size, const uint8_t** p) {
    if (!ok_ || size > size_ - pos_) {
        ok_ = false;
        return false;
    }
    *p = data_ + pos_;
    pos_ += size;
    return true;
}
