// One request to the Modbus engine, the command kinds that select its function code, and the
// builder that turns it into a request PDU with the length of the reply it expects.
#pragma once

#include <cstddef>
#include <cstdint>

struct ModbusRequest {
    uint8_t address = 0;          // controller address; 0 broadcasts, no reply awaited
    int32_t expectedLength = 0;   // reply PDU length, set by the builder (kind 20 reads it first)
    int8_t kind = 0;              // command kind 0..20
    int32_t start = 0;            // start address, memory area or sub-function
    int32_t quantity = 0;
    int32_t address2 = 0;
    int32_t quantity2 = 0;
    uint8_t data[256] = {};
    uint8_t functionCode = 0;     // function code built, 0 for an unknown kind
    uint8_t result = 0;           // link result code of the last attempt
    bool sent = false;            // an attempt went out to the device (set by SendRequest)
};

enum ModbusKind : int8_t {
    kKindReadDiscreteInputs = 0,   // 2
    kKindReadCoils = 1,            // 1
    kKindWriteCoils = 2,           // 5 or 15
    kKindReadInputRegisters = 3,   // 4
    kKindReadHoldingRegisters = 4, // 3
    kKindWriteRegisters = 5,       // 6 or 16
    kKindReadWriteRegisters = 6,   // 23
    kKindMaskWriteRegister = 7,    // 22
    kKindReportServerId = 8,       // 17
    kKindReadFileRecord = 9,       // 20
    kKindWriteFileRecord = 10,     // 21
    kKindMemoryRead = 11,          // 65
    kKindMemoryWrite = 12,         // 66
    kKindReadBitByte = 13,         // 67
    kKindWriteBit = 14,            // 68
    kKindBitOperation = 15,        // 70
    kKindDeviceRequest = 16,       // 69
    kKindFunction9 = 17,           // 9
    kKindReadFifo = 18,            // 24
    kKindFileService = 19,         // 71
    kKindRaw = 20,                 // 72
};

// Sub-functions of the device request (function 69).
enum DeviceSubFunction : int32_t {
    kDevHandshake = 1,
    kDevRunStatus = 2,
    kDevRunStop = 3,
    kDevDeviceInfo = 4,
    kDevAuxBlock = 5,
    kDevPowerOnReset = 6,
    kDevEraseArea = 7,
    kDevSourceHeader = 8,
    kDevPassword = 9,
    kDevRawFirst = 20,
    kDevRawLast = 25,
};

// Memory areas of functions 65 and 66.
enum MemoryArea : int32_t {
    kAreaProgram = 0,
    kAreaData = 2,
    kAreaSource = 4,
    kAreaParameter1 = 5,
    kAreaParameter2 = 6,
};

// Largest request PDU (function code and data) that fits a serial frame.
constexpr size_t kMaxRequestPdu = 253;
// Largest reply PDU any transport hands on (a USB frame carries up to 256 bytes after its head).
constexpr size_t kMaxReplyPdu = 256;

// A reply PDU as its requester keeps it: a copy of its own, so that the next request (another
// thread's, once the link lock is let go) cannot change it.
struct ModbusReply {
    uint8_t pdu[kMaxReplyPdu] = {};
    uint16_t length = 0;
};

// Writes the request PDU into pdu (room for kMaxRequestPdu bytes) and its length; sets
// expectedLength and functionCode (and, for the handshake, data bytes 0 to 2). False for an
// unknown kind or sub-function, a negative count, a PDU longer than 253 bytes or one that would
// take more bytes than the request's data holds.
bool BuildRequestPdu(uint8_t* pdu, ModbusRequest& request, uint16_t* length);
