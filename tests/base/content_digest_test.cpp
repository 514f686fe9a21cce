/*
 * Checks SHA-256 digests against known answers, both through the one-call form and through
 * repeated updates closed by a finish. One object serves every piecewise run, so state left over
 * from an earlier message would spoil a later digest.
 */
#include "base/content_digest.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string Hex(const ContentDigest& d) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    // The high half of the byte comes first, so 0xE3 becomes "e3".
    for (uint8_t b : d) text += std::string{kDigits[b >> 4], kDigits[b & 15]};
    return text;
}
}  // namespace

// The published SHA-256 vectors, given whole and in pieces; a digest finished starts the next one
// afresh.
TEST(ContentDigest, GivesThePublishedDigests) {
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    CContentDigest reused;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.substr(0, 20));
        ContentDigest d{};
        ASSERT_TRUE(CContentDigest::Of(c.message.data(), c.message.size(), &d));
        EXPECT_EQ(c.digest, Hex(d));
        // SHA-256 works on 64-byte blocks, so 63 and 65 make pieces end just short of a block and
        // just past it. The empty message gets no Update at all, only Finish.
        for (size_t piece : {1u, 63u, 65u}) {
            for (size_t at = 0; at < c.message.size(); at += piece)
                reused.Update(c.message.data() + at, std::min(piece, c.message.size() - at));
            ContentDigest inPieces{};
            ASSERT_TRUE(reused.Finish(&inPieces));
            EXPECT_EQ(c.digest, Hex(inPieces)) << piece;
        }
    }
}
