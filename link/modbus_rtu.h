// Modbus RTU on a serial port: address, PDU and CRC-16; a frame ends on line silence or as soon
// as one read has collected the reply.
#pragma once

#include "link/modbus_base.h"

class CModbusRTU : public CModBusBase {
public:
    enum TxState { kTxIdle = 0, kTxSending = 5 };
    enum RxState { kRxInitial = 0, kRxIdle = 1, kRxReceiving = 2, kRxOverflow = 4 };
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

    // Read interval the port gets at a baud rate (kSerialNoInterval for rates off the table).
    static uint32_t ReadIntervalFor(int baudRate);
    static SerialTimeouts TimeoutsFor(int baudRate, int responseTimeout);

protected:
    SerialTimeouts PortTimeouts(int responseTimeout) const override;

private:
    uint8_t frame_[kMaxFrame] = {};
    size_t frameCount_ = 0;
    const uint8_t* txFrame_ = nullptr;
    size_t txCount_ = 0;
    size_t txPos_ = 0;
    int txState_ = kTxIdle;
    int rxState_ = kRxInitial;
};
