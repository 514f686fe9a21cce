// Modbus TCP: MBAP head in front of the PDU; each request and its reply are exchanged
// synchronously on the worker thread.
#pragma once

#include <string>

#include "link/modbus_base.h"
#include "platform/tcp_socket.h"

class CModbusTCP : public CModBusBase {
public:
    static constexpr size_t kHeadSize = 7;
    static constexpr size_t kMaxPdu = 253;

    ~CModbusTCP() override;
    // Connects within connectMs; 0, or 3 when the connection fails.
    int Connect(const std::string& host, int port, int connectMs, int responseMs);
    void Stop() override;
    int ParseFrame(uint8_t* address, const uint8_t** pdu, uint16_t* length) override;
    int SendFrame(uint8_t address, uint8_t* pdu, uint16_t length) override;
    bool GetEvent(int* event) override;
    void CloseHandle() override;

    uint16_t TransactionId() const { return transactionId_; }

private:
    bool Exchange(uint8_t address, uint8_t* frame, size_t frameSize);

    CTcpSocket socket_;
    int connectTimeout_ = 0;
    int exchangeSeconds_ = 1;
    uint16_t transactionId_ = 0;
    uint8_t frame_[kHeadSize + kMaxPdu + 1] = {};
    size_t received_ = 0;
};
