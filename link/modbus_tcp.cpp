// Modbus TCP transport.
#include "link/modbus_tcp.h"

#include <cstring>
#include <functional>
#include <optional>

#include "base/byte_order.h"
#include "base/clock.h"
#include "link/link_wait.h"

#include <algorithm>

namespace {

constexpr int kMinConnectMs = 100;
constexpr int kMaxConnectMs = 30000;

int IoCode(TcpIo io) {
    switch (io) {
    case TcpIo::kDone: return kLinkOk;
    case TcpIo::kTimeout: return kLinkTimeout;
    case TcpIo::kInterrupted: return kLinkNoTransport;
    default: return kLinkShortReply;
    }
}

}  // namespace

CModbusTCP::~CModbusTCP() { socket_.Close(); }

int CModbusTCP::Connect(const std::string& host, int port, int connectMs) {
    transactionId_ = 0;
    socket_.Close();
    // The settings dialog stores any number: a connect wait is kept between 0.1 s and 30 s.
    connectMs = std::min(std::max(connectMs, kMinConnectMs), kMaxConnectMs);
    connectTimeout_ = connectMs;
    received_ = 0;
    leftovers_ = false;
    lost_.store(false);
    // The window's thread handles its events while a connect is waited for, and the user's Off line
    // ends the wait.
    std::function<bool()> goOn;
    std::optional<CLinkWaitScope> waiting;
    if (OnLinkWaitPumpThread()) {
        waiting.emplace();
        goOn = [] {
            LinkWaitStep(0);
            return !WindowConnectsRefused();
        };
    }
    if (!socket_.Connect(host, port, connectMs, goOn)) {
        socket_.Close();
        return 3;
    }
    return 0;
}

void CModbusTCP::Stop() { socket_.Close(); }

void CModbusTCP::CloseHandle() { socket_.Close(); }

void CModbusTCP::Interrupt() {
    CModBusBase::Interrupt();
    socket_.Interrupt();
}

void CModbusTCP::ClearInterrupt() {
    CModBusBase::ClearInterrupt();
    socket_.ClearInterrupt();
}

int CModbusTCP::ParseFrame(uint8_t* address, const uint8_t** pdu, uint16_t* length) {
    if (received_ < kHeadSize + 1) return received_ == 0 ? kFrameFailed : kFrameBadCheck;
    *address = frame_[6];
    *pdu = frame_ + kHeadSize;
    *length = static_cast<uint16_t>(received_ - kHeadSize);
    return kFrameOk;
}

int CModbusTCP::Exchange(uint8_t address, const uint8_t* frame, size_t frameSize, TcpIo* ioOut) {
    if (!socket_.IsOpen()) return kLinkShortReply;
    TcpIo& io = *ioOut;
    // Only an exchange that failed or got more than its reply can have left input behind; a late
    // reply that comes after it is told apart by its transaction id. So a clean link costs no
    // call here.
    if (leftovers_) {
        socket_.DiscardInput();
        leftovers_ = false;
    }
    // One deadline for the whole exchange: a reply trickled byte by byte cannot stretch it. It is
    // the response time-out in force now, so a longer one set for a slow command applies to it.
    const int64_t deadline = CTcpSocket::NowMs() + ExchangeMs();
    size_t sent = 0;
    io = socket_.SendUntil(frame, frameSize, deadline, &sent);
    if (io != TcpIo::kDone) return IoCode(io);
    if (address == 0) {
        Clock().SleepMs(30);
        return kLinkOk;
    }
    size_t have = 0;
    for (;;) {
        if (have >= kHeadSize) {
            const uint16_t tid = GetU16BE(frame_);
            const uint16_t length = GetU16BE(frame_ + 4);
            // Another protocol, or a length that does not fit a PDU: the reply cannot be ours,
            // and nothing past the buffer is read.
            if (GetU16BE(frame_ + 2) != 0 || length < 2 || length > kMaxPdu + 1) return kLinkShortReply;
            const uint16_t behind = static_cast<uint16_t>(transactionId_ - tid);
            const bool stale = behind >= 1 && behind <= kStaleWindow;
            if (tid != transactionId_ && !stale) return kLinkShortReply;
            const size_t total = kHeadSize - 1 + length;
            if (have >= total) {
                if (!stale) {
                    // Bytes behind our reply are no answer to anything asked; the next exchange
                    // discards what is left.
                    received_ = total;
                    if (have > total) leftovers_ = true;
                    return kLinkOk;
                }
                // The answer to an earlier request that came after its time-out.
                std::memmove(frame_, frame_ + total, have - total);
                have -= total;
                continue;
            }
        }
        size_t got = 0;
        io = socket_.ReceiveSomeUntil(frame_ + have, sizeof frame_ - have, deadline, &got);
        if (io != TcpIo::kDone) return IoCode(io);
        have += got;
    }
}

int CModbusTCP::Transact(uint8_t address, uint8_t* pdu, uint16_t length) {
    uint8_t* head = pdu - kHeadSize;
    PutU16BE(head, transactionId_);
    PutU16BE(head + 2, 0);
    PutU16BE(head + 4, static_cast<uint16_t>(length + 1));
    head[6] = address;
    received_ = 0;
    TcpIo io = TcpIo::kDone;
    const int code = Exchange(address, head, kHeadSize + length, &io);
    ++transactionId_;
    if (code != kLinkOk) leftovers_ = true;
    if (io == TcpIo::kClosed || io == TcpIo::kFailed) {
        lost_.store(true, std::memory_order_release);
        PostEvent(kEvLinkFailed);  // the worker ends the link now
    }
    if (code != kLinkOk) received_ = 0;
    return code;
}

int CModbusTCP::SendFrame(uint8_t address, uint8_t* pdu, uint16_t length) {
    const int code = Transact(address, pdu, length);
    if (code != kLinkOk) {
        sendFailure_ = code;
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
    if (lost_.load(std::memory_order_acquire) || !socket_.IsConnected()) {
        *event = kEvLinkFailed;
        return true;
    }
    WaitForEvent(kWatchMs);
    return false;
}
