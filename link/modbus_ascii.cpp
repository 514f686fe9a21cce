// Modbus ASCII framing.
#include "link/modbus_ascii.h"

#include "link/modbus_checksum.h"

namespace {

// Turns frames into hexadecimal text and back. SendFrame completes the frame in the caller's
// buffer, and Pump then has TransmitByte spell it into the I/O buffer for a single write. For a
// reply, Pump reads up to the end character and feeds ReceiveByte, which packs digit pairs into
// frame_ and posts kEvFrameReceived; ParseFrame checks the sum afterwards. A new request needs the
// receiver back in kRxIdle, so the ways out of a reception return there.
const char kHex[] = "0123456789ABCDEF";

// '0'..'9' and 'A'..'F' only; anything else is 255, which spoils the byte it lands in.
uint8_t HexValue(uint8_t c) {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    return 255;
}

}  // namespace

SerialTimeouts CModBusAscii::TimeoutsFor(int baudRate, int responseTimeout) {
    SerialTimeouts t;
    t.readInterval = static_cast<uint32_t>(responseTimeout);
    // A ten-bit character takes about 1.04 ms at 9600 baud, so 1 ms per byte would fall short
    // there; at 19200 it takes about 0.52 ms.
    t.readTotalPerByte = baudRate <= 9600 ? 2 : 1;
    t.readTotalConstant = static_cast<uint32_t>(responseTimeout);
    t.writeTotalPerByte = 1;
    t.writeTotalConstant = 200;
    return t;
}

SerialTimeouts CModBusAscii::PortTimeouts(int responseTimeout) const { return TimeoutsFor(baudRate_, responseTimeout); }

int CModBusAscii::OpenPort(int port, int baudRate, int parity) {
    if (!OpenSerial(port, baudRate, parity, 8)) return 3;
    endChar_ = '\n';
    // OpenSerial has set portTimeout_ to 0, so this really reaches the port. If the port refuses,
    // it is closed again rather than left open without its time-outs.
    if (!FollowResponseTimeout()) {
        port_.Close();
        return 3;
    }
    return 0;
}

void CModBusAscii::Start() {
    // The receiver stays off until a request has gone out: switched on here, it would read (and
    // time out) between the caller marking a transaction busy and posting it, and a stray frame
    // could end a transaction never sent.
    EnableRxTx(false, false);
    rxState_ = kRxIdle;
    PostEvent(kEvReady);
}

void CModBusAscii::Stop() {
    EnableRxTx(false, false);
    StopCharTimer();
}

// The PDU is returned as a pointer into frame_, so it holds only until the receiver starts another
// frame.
int CModBusAscii::ParseFrame(uint8_t* address, const uint8_t** pdu, uint16_t* length) {
    // The shortest frame is an address, one PDU byte and the LRC.
    if (frameCount_ < 3) return kFrameFailed;
    uint8_t sum = 0;
    for (size_t i = 0; i < frameCount_; ++i) sum = static_cast<uint8_t>(sum + frame_[i]);
    // The LRC is the two's complement of the other bytes' sum, so a whole frame adds up to 0
    // modulo 256: 01 03 00 00 00 01 sums to 05, its LRC is FB, and 05 + FB = 100 hex.
    if (sum != 0) return kFrameBadCheck;
    *address = frame_[0];
    *pdu = frame_ + 1;
    *length = static_cast<uint16_t>(frameCount_ - 2);
    return kFrameOk;
}

int CModBusAscii::SendFrame(uint8_t address, uint8_t* pdu, uint16_t length) {
    if (rxState_ != kRxIdle || !FollowResponseTimeout()) return kFrameFailed;
    // The address goes into the byte before the PDU and the LRC into the one behind it, so both
    // must belong to the caller's buffer. TransmitByte reads from there later, so the buffer must
    // stay unchanged until the frame is out.
    uint8_t* frame = pdu - 1;
    frame[0] = address;
    pdu[length] = ModbusLrc(frame, static_cast<size_t>(length) + 1);
    txFrame_ = frame;
    txCount_ = static_cast<size_t>(length) + 2;
    txPos_ = 0;
    lowNibble_ = false;
    txState_ = kTxStart;
    // SettleLine may wait up to twice a response time-out, and a timer left armed could expire
    // over it.
    DisarmResponseTimer();
    SettleLine();
    // Comes after the settling because it purges the receive queue, which throws away what arrived
    // late.
    EnableRxTx(false, true);
    return kFrameOk;
}

// Returns 1 while there may be more to queue; PumpTransmit calls it until it returns 0 and only
// then writes. A frame of 7 bytes becomes 1 + 14 + 2 = 17 characters.
int CModBusAscii::TransmitByte() {
    switch (txState_) {
    case kTxStart:
        PutByte(':');
        txState_ = kTxData;
        return 1;
    case kTxData:
        if (txPos_ < txCount_) {
            uint8_t b = txFrame_[txPos_];
            if (!lowNibble_) {
                PutByte(static_cast<uint8_t>(kHex[b >> 4]));
                lowNibble_ = true;
            } else {
                PutByte(static_cast<uint8_t>(kHex[b & 0x0F]));
                lowNibble_ = false;
                ++txPos_;
            }
            return 1;
        }
        PutByte('\r');
        txState_ = kTxCr;
        return 1;
    case kTxCr:
        PutByte(endChar_);
        txState_ = kTxEnd;
        return 1;
    case kTxEnd:
        PostEvent(kEvFrameSent);
        txState_ = kTxIdle;
        return 0;
    default:
        return 0;
    }
}

int CModBusAscii::ReceiveByte() {
    uint8_t c = GetByte();
    switch (rxState_) {
    case kRxIdle:
        if (c == ':') {
            StartCharTimer();
            frameCount_ = 0;
            lowNibble_ = false;
            rxState_ = kRxReceiving;
        }
        break;
    case kRxReceiving:
        StartCharTimer();
        // A colon always begins a frame, so one in the middle drops what was collected.
        if (c == ':') {
            frameCount_ = 0;
            lowNibble_ = false;
        } else if (c == '\r') {
            rxState_ = kRxAfterCr;
        } else if (frameCount_ >= kMaxFrame) {
            // Gives up on an overlong frame; the rest is ignored until the next colon. A CR is
            // tested first, so exactly kMaxFrame bytes can still end properly.
            rxState_ = kRxIdle;
            StopCharTimer();
        } else {
            // '3' then 'A' gives 30 and then 3A hex. A bad digit is not reported here; it only
            // alters the byte that ParseFrame adds up.
            uint8_t v = HexValue(c);
            if (!lowNibble_) {
                frame_[frameCount_] = static_cast<uint8_t>(v << 4);
                lowNibble_ = true;
            } else {
                frame_[frameCount_] = static_cast<uint8_t>(frame_[frameCount_] | v);
                ++frameCount_;
                lowNibble_ = false;
            }
        }
        break;
    case kRxAfterCr:
        if (c == endChar_) {
            StopCharTimer();
            rxState_ = kRxIdle;
            PostEvent(kEvFrameReceived);
            // Switching the receiver off also ends Pump's loop, so characters behind this frame in
            // the same read are not decoded.
            EnableRxTx(false, false);
            DisarmResponseTimer();
        } else if (c == ':') {
            StartCharTimer();
            frameCount_ = 0;
            lowNibble_ = false;
            rxState_ = kRxReceiving;
        } else {
            StopCharTimer();
            rxState_ = kRxIdle;
        }
        break;
    }
    return 1;
}

int CModBusAscii::OnCharTimeout() {
    rxState_ = kRxIdle;
    return 1;
}

void CModBusAscii::OnResponseTimeout() {
    EnableRxTx(false, false);
    // Idle again before the base's Finish clears busy and releases a waiting caller.
    rxState_ = kRxIdle;
    DisarmResponseTimer();
    StopCharTimer();
    CModBusBase::OnResponseTimeout();
}

bool CModBusAscii::Pump() {
    if (txOn_) return PumpTransmit();
    if (IdleWait()) return true;
    readIndex_ = 0;
    // The frame's own end character ends the read, so replies of any length come in one read.
    const int expected = expectedLength_.load(std::memory_order_relaxed);
    // Colon, two address digits, two LRC digits, CR and end character make the 7; 5 PDU bytes give
    // 17. With no expected length the whole buffer is offered.
    size_t want = expected > 0 ? 2 * static_cast<size_t>(expected) + 7 : kIoBufferSize;
    if (want > kIoBufferSize) want = kIoBufferSize;
    size_t got = 0;
    if (!port_.Read(io_, want, &got, endChar_)) {
        // A read error that can be cleared is tolerated; otherwise false makes PumpAndTimers
        // report kEvLinkFailed.
        if (!port_.ClearError()) return false;
    }
    // The length test also keeps got - 2 from wrapping on an empty read.
    if (got > 5 && io_[got - 2] == '\r' && io_[got - 1] == endChar_) {
        for (size_t i = 0; i < got && rxOn_; ++i) ReceiveByte();
        DisarmResponseTimer();
    }
    return true;
}
