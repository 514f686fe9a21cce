// The controller's USB framing: marker 0x55, total length (little-endian) and unit in front of
// the PDU; each exchange runs synchronously through the USB device functions.
#pragma once

#include <string>

#include "link/modbus_base.h"
#include "link/port_access.h"
#include "platform/wake_event.h"

class CModbusUSB : public CModBusBase {
public:
    static constexpr size_t kHeadSize = 4;
    static constexpr size_t kFrameSize = kHeadSize + 256;

    ~CModbusUSB() override;
    // Opens the device path; 0, or 5 when it cannot be opened. Replies are awaited readMs.
    int Connect(const std::string& path, int readMs);
    void Stop() override;
    int ParseFrame(uint8_t* address, const uint8_t** pdu, uint16_t* length) override;
    int SendFrame(uint8_t address, uint8_t* pdu, uint16_t length) override;
    bool GetEvent(int* event) override;
    void CloseHandle() override;
    void Interrupt() override;
    void ClearInterrupt() override;

private:
    UsbHandle handle_;
    CWakeEvent wake_;
    int readTimeout_ = 3000;
    uint8_t frame_[kFrameSize] = {};
    size_t received_ = 0;
};
