// Modbus TCP: MBAP head in front of the PDU. A transaction is one synchronous exchange run on the
// caller's thread (the worker only watches the connection), with one deadline for all its reads.
#pragma once

#include <atomic>
#include <string>

#include "link/modbus_base.h"
#include "platform/tcp_socket.h"

class CModbusTCP : public CModBusBase {
public:
    static constexpr size_t kHeadSize = 7;
    static constexpr size_t kMaxPdu = 253;
    // Replies of this many transactions back that come after their time-out are skipped.
    static constexpr uint16_t kStaleWindow = 16;
    // How often the worker looks at the connection while no request is under way.
    static constexpr int kWatchMs = 20;

    ~CModbusTCP() override;
    // Connects within connectMs; 0, or 3 when the connection fails. Exchanges wait the response
    // time-out in force when they start.
    int Connect(const std::string& host, int port, int connectMs);
    void Stop() override;
    int ParseFrame(uint8_t* address, const uint8_t** pdu, uint16_t* length) override;
    // Sends address + PDU and waits for the reply: 0, or the link code of the failure (13 not
    // sent, closed or no MBAP reply of ours; 15 no whole reply before the deadline; 12 the link
    // was interrupted). The PDU has kHeadSize bytes of head room.
    int Transact(uint8_t address, uint8_t* pdu, uint16_t length) override;
    bool ExchangesOnCaller() const override { return true; }
    // On the worker, for the window's thread, which never blocks in an exchange: a failed one
    // keeps its code (a silent device's time-out).
    int SendFrame(uint8_t address, uint8_t* pdu, uint16_t length) override;
    int SendFailureCode() const override { return sendFailure_; }
    bool GetEvent(int* event) override;
    void CloseHandle() override;
    void Interrupt() override;
    void ClearInterrupt() override;

    // The peer closed the connection or it broke during an exchange: the link is gone at once,
    // not at the worker's next look.
    bool LinkLost() const override { return lost_.load(std::memory_order_acquire); }

    uint16_t TransactionId() const { return transactionId_; }
    // The whole wait of one exchange: the response time-out, to the millisecond.
    int ExchangeMs() const { return ResponseTimeout(); }

private:
    // *io: how the last socket operation ended.
    int Exchange(uint8_t address, const uint8_t* frame, size_t frameSize, TcpIo* io);

    CTcpSocket socket_;
    int connectTimeout_ = 0;
    uint16_t transactionId_ = 0;
    int sendFailure_ = kLinkShortReply;  // the worker's: the last failed SendFrame's exchange
    // Room for two whole frames: a late reply and ours may come in one read.
    uint8_t frame_[2 * (kHeadSize + kMaxPdu + 1)] = {};
    size_t received_ = 0;
    std::atomic<bool> lost_{false};
    bool leftovers_ = false;  // input may wait that belongs to no request of ours
};
