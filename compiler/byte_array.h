// The compiler's growable byte array and the two images it fills: the program image and the
// parameter image, read by the download and upload code after a compile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ByteArray {
public:
    // Appends n copies of one byte.
    void Add(uint8_t value, size_t n = 1) { bytes_.insert(bytes_.end(), n, value); }
    // Empties the array and frees its storage.
    void Clear() { std::vector<uint8_t>().swap(bytes_); }
    size_t GetCount() const { return bytes_.size(); }
    bool IsEmpty() const { return bytes_.empty(); }
    // Callers index only inside the array.
    uint8_t& operator[](size_t i) { return bytes_[i]; }
    uint8_t operator[](size_t i) const { return bytes_[i]; }
    const uint8_t* GetData() const { return bytes_.data(); }
    const std::vector<uint8_t>& GetBytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// The two global images; they live for the whole program run.
ByteArray& GetProgramImage();
ByteArray& GetParameterImage();

// Writes count bytes of value from position on, most significant first (byte k from the end is
// (value >> 8(k-1)) & 0xFF; a count above 4 writes zeros in the excess). Nothing is written when
// the position is not inside the array; bytes that would pass the end are dropped.
void PutBytesBE(ByteArray& array, size_t position, uint32_t value, int count);
// The same, least significant byte first.
void PutBytesLE(ByteArray& array, size_t position, uint32_t value, int count);
// Appends count bytes of value, least significant first.
void AppendBytesLE(ByteArray& array, uint32_t value, int count);
// Appends count bytes of value, most significant first.
void AppendBytesBE(ByteArray& array, uint32_t value, int count);
// Copies length bytes of a record from position on; nothing when the position is outside.
void PutRecordBytes(ByteArray& array, size_t position, const uint8_t* source, size_t length);
