// Modbus TCP transport.
#include "link/modbus_tcp.h"

#include "base/byte_order.h"
#include "base/clock.h"

CModbusTCP::~CModbusTCP() { socket_.Close(); }

int CModbusTCP::Connect(const std::string& host, int port, int connectMs, int responseMs) {
    transactionId_ = 0;
    socket_.Close();
    connectTimeout_ = connectMs;
    exchangeSeconds_ = responseMs / 1000 + 1;
    received_ = 0;
    if (!socket_.Connect(host, port, connectMs)) {
        socket_.Close();
        return 3;
    }
    return 0;
}

void CModbusTCP::Stop() { socket_.Close(); }

void CModbusTCP::CloseHandle() { socket_.Close(); }

int CModbusTCP::ParseFrame(uint8_t* address, const uint8_t** pdu, uint16_t* length) {
    if (received_ < kHeadSize + 1) return received_ == 0 ? kFrameFailed : kFrameBadCheck;
    *address = frame_[6];
    *pdu = frame_ + kHeadSize;
    *length = static_cast<uint16_t>(received_ - kHeadSize);
    return kFrameOk;
}

bool CModbusTCP::Exchange(uint8_t address, uint8_t* frame, size_t frameSize) {
    if (!socket_.IsConnected()) return false;
    socket_.DiscardInput();
    const int waitMs = exchangeSeconds_ * 1000;
    if (socket_.SendAll(frame, frameSize, waitMs) != frameSize) return false;
    if (address == 0) {
        Clock().SleepMs(30);
        return true;
    }
    if (socket_.ReceiveAll(frame_, kHeadSize, waitMs) != kHeadSize) return false;
    received_ = kHeadSize;
    // Another transaction, another protocol, or a length that does not fit a PDU: the reply
    // cannot be ours, and nothing past the buffer is read.
    if (GetU16BE(frame_) != transactionId_ || GetU16BE(frame_ + 2) != 0) return false;
    uint16_t length = GetU16BE(frame_ + 4);
    if (length < 2 || length > 254) return false;
    size_t rest = static_cast<size_t>(length) - 1;
    size_t got = socket_.ReceiveAll(frame_ + kHeadSize, rest, waitMs);
    received_ = kHeadSize + got;
    return got == rest;
}

int CModbusTCP::SendFrame(uint8_t address, uint8_t* pdu, uint16_t length) {
    uint8_t* head = pdu - kHeadSize;
    PutU16BE(head, transactionId_);
    PutU16BE(head + 2, 0);
    PutU16BE(head + 4, static_cast<uint16_t>(length + 1));
    head[6] = address;
    received_ = 0;
    bool ok = Exchange(address, head, kHeadSize + length);
    ++transactionId_;
    if (!ok) {
        received_ = 0;
        return kFrameFailed;
    }
    PostEvent(address != 0 ? kEvFrameReceived : kEvFrameSent);
    return kFrameOk;
}

bool CModbusTCP::GetEvent(int* event) {
    int e = pendingEvent_.exchange(kEvNone, std::memory_order_acq_rel);
    if (e != kEvNone) {
        *event = e;
        return true;
    }
    if (!socket_.IsConnected()) {
        *event = kEvLinkFailed;
        return true;
    }
    WaitForEvent(1);
    return false;
}
