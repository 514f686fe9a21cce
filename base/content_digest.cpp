/*
 * Wraps one libcrypto context, started for SHA-256 on construction and again by each Finish, with
 * ok_ carrying a failure from call to call.
 */
#include "base/content_digest.h"

#include <openssl/evp.h>

CContentDigest::CContentDigest() : context_(EVP_MD_CTX_new()) { Reset(); }

CContentDigest::~CContentDigest() { EVP_MD_CTX_free(context_); }

void CContentDigest::Reset() {
    // When the context could not be allocated, ok_ stays false, which keeps Update and Finish from
    // passing null to libcrypto.
    ok_ = context_ != nullptr && EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) == 1;
}

void CContentDigest::Update(const void* data, size_t size) {
    if (ok_ && size > 0) ok_ = EVP_DigestUpdate(context_, data, size) == 1;
}

bool CContentDigest::Finish(ContentDigest* out) {
    unsigned int length = 0;
    ContentDigest digest{};
    const bool ok = ok_ && EVP_DigestFinal_ex(context_, digest.data(), &length) == 1 && length == digest.size();
    Reset();
    if (ok) *out = digest;
    return ok;
}

bool CContentDigest::Of(const void* data, size_t size, ContentDigest* out) {
    CContentDigest digest;
    digest.Update(data, size);
    return digest.Finish(out);
}
