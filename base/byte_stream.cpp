/*
 * Turns floats, blocks and length-prefixed strings into bytes and back. The readers get their
 * bytes through Take or U32LE and leave the caller's output untouched when these fail.
 */
#include "base/byte_stream.h"

#include "base/byte_order.h"

#include <cstring>

void CByteWriter::F32LE(float v) {
    uint32_t bits;
    // memcpy takes the bit pattern as it is, where a cast would convert the value.
    std::memcpy(&bits, &v, 4);
    U32LE(bits);
}

void CByteWriter::F64LE(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    U32LE(static_cast<uint32_t>(bits));
    U32LE(static_cast<uint32_t>(bits >> 32));
}


void CByteWriter::Fill(uint8_t value, size_t count) { out_->insert(out_->end(), count, value); }

void CByteWriter::String32(const std::string& bytes) {
    U32LE(static_cast<uint32_t>(bytes.size()));
    Bytes(bytes.data(), bytes.size());
}

bool CByteReader::F32LE(float* out) {
    uint32_t bits;
    if (!U32LE(&bits)) return false;
    std::memcpy(out, &bits, 4);
    return true;
}

bool CByteReader::F64LE(double* out) {
    const uint8_t* p;
    if (!Take(8, &p)) return false;
    // The low half comes first, as the writer puts it: 00 00 00 00 00 00 F0 3F gives
    // 0x3FF0000000000000, which is 1.0.
    uint64_t bits = static_cast<uint64_t>(GetU32LE(p)) | (static_cast<uint64_t>(GetU32LE(p + 4)) << 32);
    std::memcpy(out, &bits, 8);
    return true;
}

bool CByteReader::Bytes(void* out, size_t size) {
    const uint8_t* p;
    if (!Take(size, &p)) return false;
    // memcpy needs valid pointers even for no bytes.
    if (size) std::memcpy(out, p, size);
    return true;
}

bool CByteReader::Bytes(size_t size, ByteVector* out) {
    const uint8_t* p;
    if (!Take(size, &p)) return false;
    out->assign(p, p + size);
    return true;
}

bool CByteReader::Skip(size_t size) {
    const uint8_t* p;
    return Take(size, &p);
}

bool CByteReader::String32(size_t maxLength, std::string* out) {
    const uint8_t* p = nullptr;
    uint32_t len = 0;
    if (!View32(maxLength, &p, &len)) return false;
    out->assign(reinterpret_cast<const char*>(p), len);
    return true;
}

bool CByteReader::View32(size_t maxLength, const uint8_t** bytes, uint32_t* length) {
    size_t start = pos_;
    uint32_t len;
    if (!U32LE(&len)) return false;
    const uint8_t* p;
    if (len > maxLength || !Take(len, &p)) {
        ok_ = false;
        // Back to the length prefix: with maxLength 16 and a length of 20, the reader is marked
        // failed but stands where it began.
        pos_ = start;
        return false;
    }
    *bytes = p;
    *length = len;
    return true;
}
