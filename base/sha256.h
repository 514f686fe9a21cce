// SHA-256 of a byte stream: what tells one content of a file from another where its times cannot,
// as a file rewritten in place with its times set back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using ContentDigest = std::array<uint8_t, 32>;

class CSha256 {
public:
    CSha256() { Reset(); }
    void Reset();
    void Update(const void* data, size_t size);
    // The digest of everything given since the last Reset; the state is reset after it.
    ContentDigest Finish();

    static ContentDigest Of(const void* data, size_t size);

private:
    void Block(const uint8_t* block);

    uint32_t state_[8];
    uint64_t length_;  // bytes given
    uint8_t buffer_[64];
    size_t buffered_;
};
