// Modbus CRC-16 (table driven) and LRC.
#include "link/modbus_checksum.h"

namespace {

struct CrcTable {
    uint16_t v[256];
    CrcTable() {
        for (int i = 0; i < 256; ++i) {
            uint16_t c = static_cast<uint16_t>(i);
            // Seven shifts bring 0x80 down to 1, and the eighth makes v[0x80] 0xA001.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : (c >> 1);
            v[i] = c;
        }
    }
};

}  // namespace

uint16_t ModbusCrc16(const uint8_t* data, size_t size) {
    // Built by the first call; concurrent first callers wait until it is complete.
    static const CrcTable table;
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < size; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ table.v[(crc ^ data[i]) & 0xFF]);
    return crc;
}

uint8_t ModbusLrc(const uint8_t* data, size_t size) {
    uint8_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum = static_cast<uint8_t>(sum + data[i]);
    // Bytes 0x01 and 0x03 sum to 4 and give 0xFC, so data plus LRC is 0 modulo 256.
    return static_cast<uint8_t>(-sum);
}
