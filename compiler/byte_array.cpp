// Byte array helpers and the two global compiler images.
#include "compiler/byte_array.h"

// Holds the two compiler images and writes multi-byte values into any ByteArray in either byte
// order. The Append functions grow the array, while the Put functions overwrite bytes that already
// exist and never extend it, so room for a value patched later must be appended first.
ByteArray& GetProgramImage() {
    static ByteArray image;
    return image;
}

ByteArray& GetParameterImage() {
    static ByteArray image;
    return image;
}

namespace {

// Byte k (0 = least significant) of value; bytes beyond the fourth are zero.
uint8_t ByteOf(uint32_t value, int k) {
    // The test on k comes first because shifting a 32-bit value by 32 or more is undefined.
    return k < 4 ? static_cast<uint8_t>(value >> (8 * k)) : 0;
}

}  // namespace

void PutBytesBE(ByteArray& array, size_t position, uint32_t value, int count) {
    if (position >= array.GetCount()) return;
    for (int i = 0; i < count; ++i) {
        const size_t at = position + static_cast<size_t>(i);
        if (at >= array.GetCount()) break;
        // With count 2, the value 0x1234 is stored as 0x12, then 0x34.
        array[at] = ByteOf(value, count - 1 - i);
    }
}

void PutBytesLE(ByteArray& array, size_t position, uint32_t value, int count) {
    if (position >= array.GetCount()) return;
    for (int i = 0; i < count; ++i) {
        const size_t at = position + static_cast<size_t>(i);
        if (at >= array.GetCount()) break;
        array[at] = ByteOf(value, i);
    }
}

void AppendBytesLE(ByteArray& array, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) array.Add(ByteOf(value, i));
}

void AppendBytesBE(ByteArray& array, uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) array.Add(ByteOf(value, i));
}

// The source must hold at least as many bytes as get copied.
void PutRecordBytes(ByteArray& array, size_t position, const uint8_t* source, size_t length) {
    if (position >= array.GetCount() || source == nullptr) return;
    for (size_t i = 0; i < length && position + i < array.GetCount(); ++i)
        array[position + i] = source[i];
}
