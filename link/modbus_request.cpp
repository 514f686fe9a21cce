// Request PDUs of every command kind. Numbers inside a PDU are big-endian.
#include "link/modbus_request.h"

#include <cstring>

#include "base/byte_order.h"
#include "link/controller_rules.h"

namespace {

// Appends to a PDU and remembers whether everything fitted.
class CPduWriter {
public:
    explicit CPduWriter(uint8_t* pdu) : p_(pdu) {}
    void U8(int32_t v) {
        if (Room(1)) p_[n_] = static_cast<uint8_t>(v);
        // The count grows even when the byte was not written, so Ok() sees the overflow at the
        // end. Nothing is written behind a gap: with 252 bytes in, a U16 makes n_ 254, and a
        // following U8 finds no room either.
        n_ += 1;
    }
    void U16(int32_t v) {
        if (Room(2)) PutU16BE(p_ + n_, static_cast<uint16_t>(v));
        n_ += 2;
    }
    void U24(int32_t v) {
        U8(v >> 16);
        U16(v);
    }
    void U32(int32_t v) {
        if (Room(4)) PutU32BE(p_ + n_, static_cast<uint32_t>(v));
        n_ += 4;
    }
    // Copies count bytes of the request's data; refuses counts past its 256 bytes.
    void Data(const uint8_t* data, int32_t count) {
        if (count < 0 || count > 256) {
            bad_ = true;
            return;
        }
        if (Room(static_cast<size_t>(count))) memcpy(p_ + n_, data, static_cast<size_t>(count));
        n_ += static_cast<size_t>(count);
    }
    void Fail() { bad_ = true; }
    bool Ok() const { return !bad_ && n_ <= kMaxRequestPdu; }
    size_t Size() const { return n_; }

private:
    bool Room(size_t k) const { return n_ + k <= kMaxRequestPdu; }
    uint8_t* p_;
    size_t n_ = 0;
    bool bad_ = false;
};

// Looks the code up by kind, except for the two write kinds, where a quantity of exactly 1 takes
// the single form and any other value, 0 included, the multiple form.
uint8_t FunctionOfKind(const ModbusRequest& r) {
    static const uint8_t codes[21] = {2, 1, 5, 4, 3, 6, 23, 22, 17, 20, 21,
                                      65, 66, 67, 68, 70, 69, 9, 24, 71, 72};
    if (r.kind < 0 || r.kind > 20) return 0;
    if (r.kind == kKindWriteCoils) return r.quantity == 1 ? 5 : 15;
    if (r.kind == kKindWriteRegisters) return r.quantity == 1 ? 6 : 16;
    return codes[r.kind];
}

// C++ gives a negative remainder for a negative bit number, hence the added 8: bit 10 gives 2 and
// mask 4, bit -3 gives 5 and mask 32.
int32_t BitMask(int32_t bit) { return 1 << (((bit % 8) + 8) % 8); }

bool BuildDeviceRequest(CPduWriter& w, uint8_t* pdu, ModbusRequest& r) {
    const int32_t sub = r.start;
    if (sub >= kDevRawFirst && sub <= kDevRawLast) {
        // A raw PDU from the data replaces everything from the function code on.
        if (r.quantity < 1 || r.quantity > static_cast<int32_t>(kMaxRequestPdu)) return false;
        // A new writer starts at count 0, so data[0] overwrites the function code 69 that
        // BuildRequestPdu wrote; the caller states the reply length in quantity2.
        w = CPduWriter(pdu);
        w.Data(r.data, r.quantity);
        r.expectedLength = r.quantity2;
        return w.Ok();
    }
    w.U8(sub);
    switch (sub) {
    case kDevHandshake: {
        uint8_t a, b;
        MakeHandshakeLetters(&a, &b);
        // Kept in the request because CheckDevice computes the check byte it expects from data[0]
        // and data[1]; they must stay unchanged until the reply is checked.
        r.data[0] = a;
        r.data[1] = b;
        r.data[2] = HandshakeRequestCheck(a, b);
        w.U8(kHandshakeRequestMarker[0]);
        w.U8(kHandshakeRequestMarker[1]);
        w.Data(r.data, 3);
        r.expectedLength = 5;
        break;
    }
    case kDevRunStatus: r.expectedLength = 26; break;
    case kDevRunStop: w.U8(r.quantity); r.expectedLength = 3; break;
    case kDevDeviceInfo: r.expectedLength = 26; break;
    case kDevAuxBlock: r.expectedLength = 31; break;
    case kDevPowerOnReset: r.expectedLength = 2; break;
    case kDevEraseArea: w.U8(r.quantity); r.expectedLength = 3; break;
    case kDevSourceHeader: r.expectedLength = 18; break;
    case kDevPassword: w.Data(r.data, r.quantity); r.expectedLength = 26; break;
    default:
        w.U8(0);
        return false;
    }
    return w.Ok();
}

bool BuildFileService(CPduWriter& w, ModbusRequest& r) {
    const int32_t sub = r.start;
    switch (sub) {
    case 0: r.expectedLength = 0; break;
    case 1:
        w.U8(1); w.U8(r.quantity); w.U16(r.address2);
        // Three bytes precede the data in the reply: function code, sub-function and count. Only
        // the low byte of quantity goes out, so only that counts here: 200 gives 203.
        r.expectedLength = (r.quantity & 0xFF) + 3;
        break;
    case 2:
        w.U8(2); w.U8(r.quantity); w.U16(r.address2); w.Data(r.data, r.quantity);
        r.expectedLength = 3;
        break;
    case 51: w.U8(51); w.U24(r.quantity); r.expectedLength = 6; break;
    case 52: w.U8(52); w.U16(r.quantity); r.expectedLength = 255; break;
    case 53:
        w.U8(53); w.U24(r.quantity); w.U32(r.address2); w.U8(r.quantity2);
        r.expectedLength = (r.quantity2 & 0xFF) + 3;
        break;
    case 54:
        w.U8(54); w.U8(r.address2); w.U8(r.quantity);
        // Each entry takes three data bytes after a head of four, so 83 entries fill the PDU
        // exactly: 4 + 249 = 253.
        if (r.quantity > 0) w.Data(r.data, 3 * r.quantity);
        r.expectedLength = 4;
        break;
    default:
        w.U8(0);
        return false;
    }
    return w.Ok();
}

}  // namespace

bool BuildRequestPdu(uint8_t* pdu, ModbusRequest& r, uint16_t* length) {
    // Saved before the reset, since kKindRaw takes its reply length from the value the caller put
    // there.
    const int32_t preset = r.expectedLength;
    r.expectedLength = 0;
    *length = 0;
    // Changed in the request itself, so the checkers later compare the reply with the start that
    // was sent.
    if (r.start < 0) r.start = 0;
    const uint8_t fc = FunctionOfKind(r);
    r.functionCode = fc;
    if (fc == 0) return false;
    CPduWriter w(pdu);
    w.U8(fc);
    bool ok = true;
    const int32_t q = r.quantity;
    switch (r.kind) {
    case kKindReadDiscreteInputs:
    case kKindReadCoils:
        w.U16(r.start); w.U16(q);
        // One bit per item, rounded up to whole bytes, plus function code and byte count: 10 items
        // give 17 / 8 = 2, so 4 bytes.
        r.expectedLength = (q + 7) / 8 + 2;
        break;
    case kKindWriteCoils:
        w.U16(r.start);
        if (fc == 5) {
            w.Data(r.data, 2);
        } else {
            // Needed because division rounds towards zero: a q from -14 to -1 gives n = 0, which
            // Data would accept.
            if (q < 0) w.Fail();
            int32_t n = (q + 7) / 8;
            w.U16(q); w.U8(n); w.Data(r.data, n);
        }
        r.expectedLength = 5;
        break;
    case kKindReadInputRegisters:
    case kKindReadHoldingRegisters:
        w.U16(r.start); w.U16(q);
        r.expectedLength = 2 * q + 2;
        break;
    case kKindWriteRegisters:
        w.U16(r.start);
        if (fc == 16) {
            w.U16(q); w.U8(2 * q);
        }
        // Serves both forms: with function 6 q is 1, so these two bytes are the register value.
        // They are copied in the order they have in data.
        w.Data(r.data, 2 * q);
        r.expectedLength = 5;
        break;
    case kKindReadWriteRegisters:
        w.U16(r.start); w.U16(q); w.U16(r.address2); w.U16(r.quantity2); w.U8(2 * r.quantity2);
        w.Data(r.data, 2 * r.quantity2);
        // The reply carries just the registers read, so its length follows q, while the data sent
        // follows quantity2.
        r.expectedLength = 2 * q + 2;
        break;
    case kKindMaskWriteRegister:
        w.U16(r.start); w.Data(r.data, 4);
        r.expectedLength = 7;
        break;
    case kKindReportServerId: r.expectedLength = 0; break;
    case kKindReadFileRecord:
        w.U8(7); w.U8(6); w.U16(r.start); w.U16(r.address2); w.U16(r.quantity2);
        r.expectedLength = 0;
        break;
    case kKindWriteFileRecord:
        // The first byte counts what follows it: 7 for the byte 6 and three 16-bit fields, plus
        // the record data; 3 registers give 13.
        w.U8(2 * r.quantity2 + 7); w.U8(6); w.U16(r.start); w.U16(r.address2); w.U16(r.quantity2);
        w.Data(r.data, 2 * r.quantity2);
        r.expectedLength = 0;
        break;
    case kKindMemoryRead:
        w.U8(r.start); w.U8(r.quantity2); w.U16(r.address2);
        r.expectedLength = (r.quantity2 & 0xFF) + 3;
        break;
    case kKindMemoryWrite:
        if (r.quantity2 < 0 || r.quantity2 > 255) w.Fail();
        w.U8(r.start); w.U8(r.quantity2); w.U16(r.address2); w.Data(r.data, r.quantity2);
        r.expectedLength = 2;
        break;
    case kKindReadBitByte:
        w.U16(r.start); w.U8(BitMask(q));
        r.expectedLength = 2;
        break;
    case kKindWriteBit:
        w.U16(r.start); w.U8(BitMask(q)); w.U8(r.quantity2);
        r.expectedLength = 1;
        break;
    case kKindBitOperation:
        w.U16(r.start); w.U8(BitMask(q));
        r.expectedLength = 1;
        break;
    case kKindDeviceRequest: ok = BuildDeviceRequest(w, pdu, r); break;
    case kKindFunction9:
        w.U8(r.start); w.Data(r.data, q);
        r.expectedLength = 2;
        break;
    case kKindReadFifo:
        w.U16(r.start);
        r.expectedLength = 255;
        break;
    case kKindFileService: ok = BuildFileService(w, r); break;
    case kKindRaw:
        if (q > 0) {
            // Unlike in the raw device request, function code 72 stays in front of the data, and
            // the 1 added below counts it in the reply: a preset of 10 gives 11.
            w.Data(r.data, q);
            r.expectedLength = preset + 1;
        }
        break;
    }
    if (!w.Ok()) ok = false;
    *length = static_cast<uint16_t>(w.Size() <= kMaxRequestPdu ? w.Size() : 0);
    return ok;
}
