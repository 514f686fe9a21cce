// The digest that tells one content of a file from another where its times cannot, as a file
// rewritten in place with its times set back: libcrypto's SHA-256 of the bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using ContentDigest = std::array<uint8_t, 32>;

struct evp_md_ctx_st;

class CContentDigest {
public:
    CContentDigest();
    ~CContentDigest();
    CContentDigest(const CContentDigest&) = delete;
    CContentDigest& operator=(const CContentDigest&) = delete;

    // Starts over.
    void Reset();
    void Update(const void* data, size_t size);
    // The digest of everything given since the last Reset, then starts over; false when the
    // library failed, and no digest is known.
    bool Finish(ContentDigest* out);

    static bool Of(const void* data, size_t size, ContentDigest* out);

private:
    evp_md_ctx_st* context_;
    bool ok_ = false;
};
