// Builds SD data-log files for the tests: a header with any field set as the test wants, and
// records from BCD time stamps and little-endian values.
#pragma once

#include "base/byte_order.h"
#include "dlogtool/dlog_file.h"
#include "dlogtool/dlog_types.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dlogtest {

struct DlogBuilder {
    std::string magic = "Zorva.Dlog";
    int version = 2;
    int descriptorSize = 6;
    int stampKind = kDlogStampDateTime;
    uint16_t period = 1000;
    std::vector<DlogChannelDescriptor> descriptors;
    int countOverride = -1;  // descriptor count byte when >= 0
    uint8_t checkFlip = 0;   // XORed into the check byte to break it

    DlogBuilder& Add(int memoryType, int dataType, uint16_t start, uint16_t count) {
        DlogChannelDescriptor d;
        d.memoryType = static_cast<uint8_t>(memoryType);
        d.dataType = static_cast<uint8_t>(dataType);
        d.start = start;
        d.count = count;
        descriptors.push_back(d);
        return *this;
    }

    // Header size of the version's layout (317 for versions without one).
    size_t HeaderSize() const {
        int limit = 0;
        size_t size = kDlogMaxHeaderSize;
        DlogVersionLayout(version, &limit, &size);
        return size;
    }

    std::vector<uint8_t> Header() const {
        size_t size = std::max(HeaderSize(), kDlogFixedHeaderSize + 6 * descriptors.size());
        std::vector<uint8_t> h(size, 0);
        std::memcpy(h.data(), magic.data(), std::min<size_t>(10, magic.size()));
        h[10] = static_cast<uint8_t>(version);
        h[11] = static_cast<uint8_t>(descriptorSize);
        h[12] = static_cast<uint8_t>(countOverride >= 0 ? countOverride : int(descriptors.size()));
        h[14] = static_cast<uint8_t>(stampKind);
        PutU16LE(&h[15], period);
        uint8_t x = 0;
        for (size_t i = 0; i < descriptors.size(); ++i) {
            uint8_t* p = &h[kDlogFixedHeaderSize + 6 * i];
            p[0] = descriptors[i].memoryType;
            p[1] = descriptors[i].dataType;
            PutU16LE(p + 2, descriptors[i].start);
            PutU16LE(p + 4, descriptors[i].count);
            for (int k = 0; k < 6; ++k) x ^= p[k];
        }
        h[13] = static_cast<uint8_t>(x ^ checkFlip);
        return h;
    }

    // Bytes of one record: the time stamp of the kind, then the values in descriptor order,
    // value v taken from values[v] (cast to the descriptor's type).
    std::vector<uint8_t> Record(const std::vector<uint8_t>& stamp, const std::vector<double>& values) const {
        std::vector<uint8_t> r(stamp.begin(), stamp.begin() + DlogStampSize(stampKind));
        size_t v = 0;
        for (const DlogChannelDescriptor& d : descriptors) {
            for (int j = 0; j < d.count; ++j, ++v) {
                double x = v < values.size() ? values[v] : 0.0;
                uint8_t b[4] = {};
                switch (d.dataType) {
                    case kDlogUint8: case kDlogInt8: b[0] = static_cast<uint8_t>(static_cast<int64_t>(x)); break;
                    case kDlogUint16: case kDlogInt16: PutU16LE(b, static_cast<uint16_t>(static_cast<int64_t>(x))); break;
                    case kDlogUint32: case kDlogInt32: PutU32LE(b, static_cast<uint32_t>(static_cast<int64_t>(x))); break;
                    default: {
                        float f = static_cast<float>(x);
                        std::memcpy(b, &f, 4);
                    }
                }
                r.insert(r.end(), b, b + DlogDataTypeSize(d.dataType));
            }
        }
        return r;
    }
};

// A BCD time stamp of 8 bytes (kind 2 layout; kind 1 uses the first six).
inline std::vector<uint8_t> Stamp(int yy, int mo, int dd, int hh, int mi, int ss, int ms = 0) {
    auto bcd = [](int v) { return static_cast<uint8_t>(((v / 10) % 10) << 4 | (v % 10)); };
    return {bcd(yy), bcd(mo), bcd(dd), bcd(hh), bcd(mi), bcd(ss), bcd(ms % 100), bcd(ms / 100)};
}

inline void Append(std::vector<uint8_t>* to, const std::vector<uint8_t>& bytes) {
    to->insert(to->end(), bytes.begin(), bytes.end());
}

}  // namespace dlogtest
