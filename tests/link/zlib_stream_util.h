// A zlib stream made by zlib itself, as an independent peer for the readers under test.
#pragma once

#include "base/byte_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

inline ByteVector ZlibStream(const ByteVector& data) {
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    ByteVector out(length);
    EXPECT_EQ(compress(out.data(), &length, data.data(), static_cast<uLong>(data.size())), Z_OK);
    out.resize(length);
    return out;
}
