/*
 * Hashes messages from empty to a million bytes, once through the one-call form and again through
 * a streaming object fed piece by piece, and compares both with the same lowercase hex digest.
 */
#include "base/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The high four bits go first, so byte 0xe3 becomes "e3" and the text compares directly with the
// digests below.
std::string Hex(const ContentDigest& d) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : d) text += std::string{kDigits[b >> 4], kDigits[b & 15]};
    return text;
}
}  // namespace

// The published test vectors, given whole and in pieces that cross the 64-byte blocks unevenly.
TEST(Sha256, GivesThePublishedDigests) {
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.substr(0, 20));
        EXPECT_EQ(c.digest, Hex(CSha256::Of(c.message.data(), c.message.size())));
        // 63 ends one byte short of a block and 65 one byte past it, so later pieces straddle
        // block ends at shifting offsets. The empty message makes no Update call and tests Finish
        // on a fresh object.
        for (size_t piece : {1u, 7u, 63u, 65u}) {
            CSha256 sha;
            for (size_t at = 0; at < c.message.size(); at += piece)
                sha.Update(c.message.data() + at, std::min(piece, c.message.size() - at));
            EXPECT_EQ(c.digest, Hex(sha.Finish())) << piece;
        }
    }
}
