// Checksums of the serial Modbus framings, shared by the transports and the simulated devices.
#pragma once

#include <cstddef>
#include <cstdint>

// CRC-16 of Modbus RTU (initial value 0xFFFF, reflected polynomial 0xA001). Sent low byte first;
// the CRC over a whole frame including its CRC is 0.
uint16_t ModbusCrc16(const uint8_t* data, size_t size);
// LRC of Modbus ASCII: two's complement of the 8-bit sum.
uint8_t ModbusLrc(const uint8_t* data, size_t size);
