// Gzip members written by zlib itself, for checking our readers against the library's own forms.
#pragma once

#include "base/byte_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace rstest {

struct MemberForm {
    int level = 6;
    int strategy = Z_DEFAULT_STRATEGY;
    int memLevel = 8;
    // The gzip header carries an extra field, a file name, a comment and its own CRC.
    bool headerFields = false;
    // Half the payload is flushed before the rest, so blocks of every kind also end mid-stream.
    bool flushHalfway = false;
};

inline ByteVector ZlibMember(const ByteVector& payload, const MemberForm& form) {
    z_stream zs{};
    EXPECT_EQ(Z_OK, deflateInit2(&zs, form.level, Z_DEFLATED, 15 + 16, form.memLevel, form.strategy));
    Bytef extra[] = {'R', 'S', 2, 0, 'o', 'k'};
    Bytef name[] = "pump.rgx";
    Bytef comment[] = "line 3";
    gz_header header{};
    header.extra = extra;
    header.extra_len = sizeof extra;
    header.name = name;
    header.comment = comment;
    header.hcrc = 1;
    if (form.headerFields) {
        EXPECT_EQ(Z_OK, deflateSetHeader(&zs, &header));
    }
    ByteVector out(deflateBound(&zs, static_cast<uLong>(payload.size())) + 64);
    zs.next_in = const_cast<Bytef*>(payload.data());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const size_t first = form.flushHalfway ? payload.size() / 2 : 0;
    if (first > 0) {
        zs.avail_in = static_cast<uInt>(first);
        EXPECT_NE(Z_STREAM_ERROR, deflate(&zs, Z_SYNC_FLUSH));
    }
    zs.avail_in = static_cast<uInt>(payload.size() - first);
    EXPECT_EQ(Z_STREAM_END, deflate(&zs, Z_FINISH));
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

}  // namespace rstest
