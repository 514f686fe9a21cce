// Response checkers of the standard and the controller's own function codes.
#include "link/modbus_reply_check.h"

#include "base/byte_order.h"
#include "link/controller_rules.h"
#include "link/modbus_engine.h"

namespace {

constexpr int kAccepted = 0;
constexpr int kRefused = 3;

int BitReplyLength(int32_t quantity) { return static_cast<uint8_t>((quantity + 7) / 8) + 2; }
int RegisterReplyLength(int32_t quantity) { return 2 * static_cast<uint16_t>(quantity) + 2; }
// A read reply carries its byte count after the function code; it must be the count of what was
// asked, or an echo of the request of the same length would pass for data.
bool BitReplyOk(int32_t quantity, const uint8_t* pdu, uint16_t len) {
    return len == BitReplyLength(quantity) && pdu[1] == len - 2;
}
bool RegisterReplyOk(int32_t quantity, const uint8_t* pdu, uint16_t len) {
    return len == RegisterReplyLength(quantity) && len - 2 <= 0xFF && pdu[1] == len - 2;
}
bool EchoesStart(const ModbusRequest& r, const uint8_t* pdu) {
    return GetU16BE(pdu + 1) == static_cast<uint16_t>(r.start);
}

int CheckCoils(CModBus& bus, const ModbusRequest& r, const uint8_t* pdu, uint16_t len) {
    if (!BitReplyOk(r.quantity, pdu, len)) return kRefused;
    bus.OnCoils(pdu + 2, r.start, r.quantity, 1);
    return kAccepted;
}

int CheckDiscreteInputs(CModBus& bus, const ModbusRequest& r, const uint8_t* pdu, uint16_t len) {
    if (!BitReplyOk(r.quantity, pdu, len)) return kRefused;
    bus.OnDiscreteInputs(pdu + 2, r.start, r.quantity);
    return kAccepted;
}

int CheckHolding(CModBus& bus, const ModbusRequest& r, const uint8_t* pdu, uint16_t len) {
    if (!RegisterReplyOk(r.quantity, pdu, len)) return kRefused;
    bus.OnHoldingRegisters(pdu + 2, r.start, r.quantity, 1);
    return kAccepted;
}

int CheckInput(CModBus& bus, const ModbusRequest& r, const uint8_t* pdu, uint16_t len) {
    if (!RegisterReplyOk(r.quantity, pdu, len)) return kRefused;
    bus.OnInputRegisters(pdu + 2, r.start, r.quantity);
    return kAccepted;
}

int CheckWriteSingle(CModBus&, const ModbusRequest& r, const uint8_t* pdu, uint16_t len) {
    return len == 5 && EchoesStart(r, pdu) ? kAccepted : kRefused;
}

int CheckWriteMultiple(CModBus&, const ModbusRequest& r, const uint8_t* pdu, uint16_t len) {
    return len == 5 && EchoesStart(r, pdu) && GetU16BE(pdu + 3) == static_cast<uint16_t>(r.quantity)
               ? kAccepted
               : kRefused;
}

int CheckFunction9(CModBus&, const ModbusRequest&, const uint8_t*, uint16_t len) {
    return len == 2 ? kAccepted : kRefused;
}

int CheckAny(CModBus&, const ModbusRequest&, const uint8_t*, uint16_t) { return kAccepted; }

// Report Server ID: whatever the device says, but its byte count must cover the reply exactly.
int CheckServerId(CModBus&, const ModbusRequest&, const uint8_t* pdu, uint16_t len) {
    return len >= 2 && pdu[1] == len - 2 ? kAccepted : kRefused;
}

int CheckMaskWrite(CModBus&, const ModbusRequest& r, const uint8_t* pdu, uint16_t len) {
    return len == 7 && EchoesStart(r, pdu) ? kAccepted : kRefused;
}

// FIFO: its byte count (16-bit) covers the rest of the reply exactly. What follows is the
// device's own (the controller's event records are longer than two-byte entries).
int CheckFifo(CModBus&, const ModbusRequest&, const uint8_t* pdu, uint16_t len) {
    return len >= 4 && GetU16BE(pdu + 1) == len - 3 ? kAccepted : kRefused;
}

int CheckMemoryRead(CModBus& bus, const ModbusRequest& r, const uint8_t* pdu, uint16_t len) {
    if (len < 4 || pdu[1] != static_cast<uint8_t>(r.start) || pdu[2] != static_cast<uint8_t>(r.quantity2))
        return kRefused;
    // The count byte must cover the reply exactly: short, the hook would read past it; long, the
    // reply is not what was asked.
    if (len != 3 + pdu[2]) return kRefused;
    return MapHookResult(bus.OnMemoryData(pdu + 3, r.address2, pdu[2], 1, r.start));
}

int CheckMemoryWrite(CModBus&, const ModbusRequest& r, const uint8_t* pdu, uint16_t len) {
    return len == 2 && pdu[1] == static_cast<uint8_t>(r.start) ? kAccepted : kRefused;
}

int CheckMemoryByte(CModBus& bus, const ModbusRequest& r, const uint8_t* pdu, uint16_t len) {
    if (len != 2) return kRefused;
    return MapHookResult(bus.OnMemoryByte(pdu + 1, r.start, 1));
}

int CheckBitWrite(CModBus&, const ModbusRequest&, const uint8_t*, uint16_t len) {
    return len == 1 ? kAccepted : kRefused;
}

int CheckDevice(CModBus& bus, const ModbusRequest& r, const uint8_t* pdu, uint16_t len) {
    if (len < 2) return kRefused;
    const int32_t sub = r.start;
    const uint8_t* data = pdu + 2;
    switch (sub) {
    case kDevHandshake:
        return len == 5 && pdu[2] == kHandshakeReplyMarker[0] && pdu[3] == kHandshakeReplyMarker[1] &&
                       pdu[4] == HandshakeReplyCheck(r.data[0], r.data[1])
                   ? kAccepted
                   : kRefused;
    case kDevRunStatus:
        return len == 26 ? MapHookResult(bus.OnRunStatus(data, 0, 16)) : kRefused;
    case kDevRunStop:
        return len >= 3 && pdu[2] == static_cast<uint8_t>(r.quantity) ? kAccepted : kRefused;
    case kDevDeviceInfo:
        return len == 26 ? MapHookResult(bus.OnDeviceInfo(data, 0, 16)) : kRefused;
    case kDevAuxBlock:
        // The controller answers 30 bytes although 31 are announced.
        return len == 30 ? MapHookResult(bus.OnAuxInfo(data, 0, 16)) : kRefused;
    case kDevPowerOnReset:
    case kDevEraseArea:
        return kAccepted;
    case kDevSourceHeader:
        return len == 18 ? MapHookResult(bus.OnSourceHeader(data, 0, 16)) : kRefused;
    case kDevPassword:
        return len == 26 ? MapHookResult(bus.OnPasswordAnswer(data, 0, 16)) : kRefused;
    default:
        return sub >= kDevRawFirst && sub <= kDevRawLast ? kAccepted : kRefused;
    }
}

int CheckFileService(CModBus&, const ModbusRequest& r, const uint8_t* pdu, uint16_t len) {
    if (len < 3) return kRefused;
    // A reply to another sub-function is not the answer to this request.
    if (r.start != 0 && pdu[1] != r.start) return kRefused;
    switch (pdu[1]) {
    // Reads: the count must cover the reply and may not exceed what was asked.
    case 1: return pdu[2] == len - 3 && pdu[2] <= static_cast<uint8_t>(r.quantity) ? kAccepted : kRefused;
    case 2: return len == 3 ? kAccepted : kRefused;
    case 51: return len == 6 ? kAccepted : kRefused;
    case 52: return len >= 5 && len == pdu[4] + 5 ? kAccepted : kRefused;
    case 53: return len == pdu[2] + 3 && pdu[2] <= static_cast<uint8_t>(r.quantity2) ? kAccepted : kRefused;
    case 54: return len == 4 ? kAccepted : kRefused;
    default: return kRefused;
    }
}

}  // namespace

int MapHookResult(int hookResult) {
    switch (hookResult) {
    case 0: return 0;
    case 1: return 2;
    case 10: return 6;
    default: return 4;
    }
}

void BuildReplyCheckTable(ReplyCheckRow (&table)[kReplyCheckRows + 1]) {
    static const ReplyCheckRow rows[kReplyCheckRows + 1] = {
        {1, CheckCoils},        {2, CheckDiscreteInputs}, {3, CheckHolding},
        {4, CheckInput},        {5, CheckWriteSingle},    {6, CheckWriteSingle},
        {15, CheckWriteMultiple}, {16, CheckWriteMultiple}, {9, CheckFunction9},
        {17, CheckServerId},         {22, CheckMaskWrite},     {23, CheckHolding},
        {24, CheckFifo},        {65, CheckMemoryRead},    {66, CheckMemoryWrite},
        {67, CheckMemoryByte},  {68, CheckBitWrite},      {70, CheckBitWrite},
        {69, CheckDevice},      {71, CheckFileService},   {72, CheckAny},
        {0, nullptr},
    };
    for (int i = 0; i <= kReplyCheckRows; ++i) table[i] = rows[i];
}
