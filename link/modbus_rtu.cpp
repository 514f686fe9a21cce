// Modbus RTU framing.
#include "link/modbus_rtu.h"

#include "link/modbus_checksum.h"

uint32_t CModbusRTU::ReadIntervalFor(int baudRate) {
    switch (baudRate) {
    case 4800: return 480;
    case 9600: return 240;
    case 14400: return 180;
    case 19200: return 120;
    case 28800: return 90;
    case 38400: return 60;
    case 57600: return 32;
    case 115200: return 32;
    default: return kSerialNoInterval;
    }
}

SerialTimeouts CModbusRTU::TimeoutsFor(int baudRate, int responseTimeout) {
    SerialTimeouts t;
    t.readInterval = ReadIntervalFor(baudRate);
    // Whole division: 4800 baud gives 2, 9600 gives 1, and above 12000 baud the 0 is raised to 1
    // below. The test also keeps a zero rate out of the division.
    int perByte = baudRate > 0 ? 12000 / baudRate : 1;
    t.readTotalPerByte = static_cast<uint32_t>(perByte < 1 ? 1 : perByte);
    t.readTotalConstant = static_cast<uint32_t>(responseTimeout);
    t.writeTotalPerByte = 1;
    t.writeTotalConstant = 200;
    return t;
}

SerialTimeouts CModbusRTU::PortTimeouts(int responseTimeout) const { return TimeoutsFor(baudRate_, responseTimeout); }

int CModbusRTU::OpenPort(int port, int baudRate, int parity) {
    if (!OpenSerial(port, baudRate, parity, 8)) return 3;
    if (!FollowResponseTimeout()) {
        port_.Close();
        return 3;
    }
    return 0;
}

void CModbusRTU::Start() {
    // SendFrame refuses in any state but kRxIdle, and a new object stands at kRxInitial, so Start
    // comes before the first frame.
    rxState_ = kRxIdle;
    EnableRxTx(false, false);
}

void CModbusRTU::Stop() {
    EnableRxTx(false, false);
    StopCharTimer();
}

int CModbusRTU::ParseFrame(uint8_t* address, const uint8_t** pdu, uint16_t* length) {
    if (frameCount_ < 4) return kFrameFailed;
    // The sum runs over the frame's own two CRC bytes as well; a CRC-16 taken over data and its
    // CRC, low byte first, ends at 0.
    if (ModbusCrc16(frame_, frameCount_) != 0) return kFrameBadCheck;
    *address = frame_[0];
    *pdu = frame_ + 1;
    *length = static_cast<uint16_t>(frameCount_ - 3);
    return kFrameOk;
}

// Builds the frame in place: the buffer needs one free byte before pdu and two behind the PDU, and
// must stay untouched until TransmitByte has sent it, since txFrame_ points into it. A PDU of 5
// bytes makes a frame of 8.
int CModbusRTU::SendFrame(uint8_t address, uint8_t* pdu, uint16_t length) {
    if (rxState_ != kRxIdle || !FollowResponseTimeout()) return kFrameFailed;
    uint8_t* frame = pdu - 1;
    frame[0] = address;
    uint16_t crc = ModbusCrc16(frame, static_cast<size_t>(length) + 1);
    pdu[length] = static_cast<uint8_t>(crc);
    pdu[length + 1] = static_cast<uint8_t>(crc >> 8);
    txFrame_ = frame;
    txCount_ = static_cast<size_t>(length) + 3;
    txPos_ = 0;
    txState_ = kTxSending;
    DisarmResponseTimer();
    SettleLine();
    EnableRxTx(false, true);
    return kFrameOk;
}

// Returns 1 for each byte handed out. The call after the last byte posts kEvFrameSent and returns
// 0, so a frame of 8 takes nine calls.
int CModbusRTU::TransmitByte() {
    if (txState_ != kTxSending) return 0;
    if (txPos_ < txCount_) {
        PutByte(txFrame_[txPos_++]);
        return 1;
    }
    PostEvent(kEvFrameSent);
    txState_ = kTxIdle;
    return 0;
}

int CModbusRTU::ReceiveByte() {
    uint8_t b = GetByte();
    switch (rxState_) {
    case kRxIdle:
        frame_[0] = b;
        frameCount_ = 1;
        rxState_ = kRxReceiving;
        break;
    case kRxReceiving:
        if (frameCount_ >= kMaxFrame) {
            // The 257th byte lands here; it and those after it are taken in but not stored, until
            // OnCharTimeout drops the frame.
            rxState_ = kRxOverflow;
        } else {
            frame_[frameCount_++] = b;
        }
        StartCharTimer();
        break;
    default:
        StartCharTimer();
        break;
    }
    return 1;
}

int CModbusRTU::OnCharTimeout() {
    switch (rxState_) {
    case kRxInitial: PostEvent(kEvReady); break;
    case kRxReceiving:
        PostEvent(kEvFrameReceived);
        DisarmResponseTimer();
        break;
    case kRxOverflow:
        // The frame is dropped; the transaction ends as if nothing had come.
        DisarmResponseTimer();
        Finish(15);
        break;
    default: break;
    }
    StopCharTimer();
    rxState_ = kRxIdle;
    return 1;
}

void CModbusRTU::OnResponseTimeout() {
    EnableRxTx(false, false);
    rxState_ = kRxIdle;
    DisarmResponseTimer();
    StopCharTimer();
    CModBusBase::OnResponseTimeout();
}

bool CModbusRTU::Pump() {
    if (txOn_) return PumpTransmit();
    if (IdleWait()) return true;
    // Replies of unknown length (Report Server ID, file records) end on line silence.
    const int expected = expectedLength_.load(std::memory_order_relaxed);
    // The 3 adds the address and the CRC: an expected PDU of 5 bytes asks for 8.
    size_t want = expected > 0 ? static_cast<size_t>(expected) + 3 : kMaxFrame + 3;
    if (want > kIoBufferSize) want = kIoBufferSize;
    // With readIndex_ at or past the target, the unsigned difference below would be 0 or wrap, so
    // at least one byte is asked for.
    if (readIndex_ >= want) want = readIndex_ + 1;
    if (want > kIoBufferSize) return true;
    size_t got = 0;
    if (!port_.Read(io_ + readIndex_, want - readIndex_, &got)) {
        if (!port_.ClearError()) return false;
    }
    for (size_t i = 0; i < got && rxOn_; ++i) ReceiveByte();
    // Ends the frame at once through the time-out handler instead of waiting for the character
    // timer.
    if (got > 0 && readIndex_ + got >= 5) OnCharTimeout();
    return true;
}
