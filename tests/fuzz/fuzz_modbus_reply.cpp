// Modbus replies as the link receives them. Byte 0 chooses the framing (RTU with its CRC, ASCII
// with its LRC, or a bare PDU as TCP and USB hand it on after their heads), bytes 1 to 8 the
// request the reply answers (start, quantity, second address and quantity, 16 bits each), the
// rest is the reply. The framed reply goes through the transport's receiver and frame parser,
// then through the engine's checker of its function code and the parameter-service check.
#include "fuzz_support.h"
#include "base/byte_stream.h"
#include "cfgtool/param_transfer.h"
#include "link/modbus_ascii.h"
#include "link/modbus_engine.h"
#include "link/modbus_reply_check.h"
#include "link/modbus_rtu.h"

#include <algorithm>
#include <cstring>

namespace {

template <typename Transport>
bool Receive(Transport& t, const uint8_t* bytes, size_t size, uint8_t* address, ByteVector* pdu) {
    t.OnCharTimeout();  // the line was quiet: the receiver waits for a frame
    t.EnableRxTx(true, false);
    size = std::min(size, CModBusBase::kIoBufferSize);
    for (size_t i = 0; i < size; ++i) {
        t.PutByte(bytes[i]);
        t.ReceiveByte();
    }
    t.OnCharTimeout();  // the gap after the last byte ends the frame
    const uint8_t* p = nullptr;
    uint16_t length = 0;
    if (t.ParseFrame(address, &p, &length) != kFrameOk) return false;
    pdu->assign(p, p + length);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rsfuzz::Setup();
    if (size < 10) return 0;
    ModbusRequest request;
    request.start = data[1] << 8 | data[2];
    request.quantity = data[3] << 8 | data[4];
    request.address2 = data[5] << 8 | data[6];
    request.quantity2 = data[7] << 8 | data[8];
    std::memcpy(request.data, data + 1, 8);
    const uint8_t* reply = data + 9;
    const size_t replySize = size - 9;

    uint8_t address = 0;
    ByteVector pdu;
    switch (data[0] % 3) {
        case 0: {
            CModbusRTU rtu;
            if (!Receive(rtu, reply, replySize, &address, &pdu)) return 0;
            break;
        }
        case 1: {
            CModBusAscii ascii;
            if (!Receive(ascii, reply, replySize, &address, &pdu)) return 0;
            break;
        }
        default:
            pdu.assign(reply, reply + std::min<size_t>(replySize, 253));
    }
    if (pdu.empty()) return 0;
    request.functionCode = pdu[0];
    static ReplyCheckRow table[kReplyCheckRows + 1];
    BuildReplyCheckTable(table);
    CModBus bus;
    for (const ReplyCheckRow& row : table) {
        if (row.functionCode == 0) break;
        if (row.functionCode == pdu[0]) row.check(bus, request, pdu.data(), static_cast<uint16_t>(pdu.size()));
    }
    CheckParamResponse(request, pdu.data(), pdu.size());
    return 0;
}
