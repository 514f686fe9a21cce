// Modbus ASCII on a serial port: ':' address, PDU and LRC as upper-case hexadecimal, CR LF.
#pragma once

#include "link/modbus_base.h"

// Runs sending and receiving as two small state machines that the inherited pump loop drives a
// character at a time. OpenPort comes first, then Start, and each request begins with SendFrame.
class CModBusAscii : public CModBusBase {
public:
    enum TxState { kTxIdle = 0, kTxStart = 1, kTxData = 2, kTxCr = 3, kTxEnd = 4 };
    enum RxState { kRxIdle = 0, kRxReceiving = 1, kRxAfterCr = 2 };
    static constexpr size_t kMaxFrame = 256;

    int OpenPort(int port, int baudRate, int parity) override;
    void Start() override;
    void Stop() override;
    int ParseFrame(uint8_t* address, const uint8_t** pdu, uint16_t* length) override;
    int SendFrame(uint8_t address, uint8_t* pdu, uint16_t length) override;
    int ReceiveByte() override;
    int TransmitByte() override;
    void OnResponseTimeout() override;
    int OnCharTimeout() override;
    bool Pump() override;

    static SerialTimeouts TimeoutsFor(int baudRate, int responseTimeout);

protected:
    SerialTimeouts PortTimeouts(int responseTimeout) const override;

private:
    // Decoded bytes, not characters: address, PDU and LRC.
    uint8_t frame_[kMaxFrame + 1] = {};
    size_t frameCount_ = 0;
    // Points into the buffer given to SendFrame; not owned.
    const uint8_t* txFrame_ = nullptr;
    size_t txCount_ = 0;
    size_t txPos_ = 0;
    // Shared by both directions, so each frame clears it at its start.
    bool lowNibble_ = false;
    uint8_t endChar_ = '\n';
    int txState_ = kTxIdle;
    int rxState_ = kRxIdle;
};
