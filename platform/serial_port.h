// A serial port over the Linux tty layer with the read and write time-outs the link expects of a
// COM port: an interval between two bytes, a total made of a per-byte part and a constant, so a
// reply that arrives in pieces is collected by one read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/wake_event.h"

// Time-outs in milliseconds. kSerialNoInterval switches the interval limit off; a total of 0
// (per byte and constant) means no total limit. With no interval and no total a read returns at
// once with what is waiting.
struct SerialTimeouts {
    uint32_t readInterval = 0;
    uint32_t readTotalPerByte = 0;
    uint32_t readTotalConstant = 0;
    uint32_t writeTotalPerByte = 0;
    uint32_t writeTotalConstant = 0;
};
constexpr uint32_t kSerialNoInterval = 0xFFFFFFFFu;

class CSerialPort {
public:
    CSerialPort() = default;
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens the device exclusively (raw, 8 or 7 data bits, one stop bit, DTR and RTS on, no flow
    // control); parity 0 none, 1 odd, 2 even; any baud rate. False when the device is missing,
    // busy or refuses the settings.
    bool Open(const std::string& path, int baudRate, int parity, int dataBits = 8);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    bool SetTimeouts(const SerialTimeouts& t);
    // Discards what was received and not yet read.
    bool PurgeReceive();
    bool PurgeTransmit();

    // Reads up to size bytes under the time-outs; when endByte is 0..255 the read also ends after
    // that byte. False only when the port failed (closed peer, removed device); a time-out is
    // success with fewer bytes.
    bool Read(uint8_t* buffer, size_t size, size_t* received, int endByte = -1);
    // Writes all bytes under the write time-outs; false on failure, *written tells how many went.
    bool Write(const uint8_t* data, size_t size, size_t* written);
    // True while the port can still be used after a failed read or write.
    bool ClearError();
    // Reads and throws away input until none has come for quietUs since *lastInputUs, or until
    // endUs, or until woken; *lastInputUs moves to the time of each input. Times are steady-clock
    // microseconds (SerialNowMicros). False when the port failed.
    bool DrainQuietSince(int64_t* lastInputUs, int64_t quietUs, int64_t endUs);

    // Ends a read, write or drain in progress on another thread at once (a read keeps what it
    // got), and every later one, until ClearInterrupt or the next Open.
    void Interrupt() { wake_.Signal(); }
    void ClearInterrupt() { wake_.Clear(); }

    int Handle() const { return fd_; }
    // The device behind the open port, the same whatever path reached it; 0 when closed.
    uint64_t DeviceId() const { return device_; }

private:
    int fd_ = -1;
    uint64_t device_ = 0;
    SerialTimeouts timeouts_;
    CWakeEvent wake_;
};

// Steady-clock microseconds, the clock of DrainQuietSince.
int64_t SerialNowMicros();

// Applies line settings through termios2 so that rates such as 14400 and 28800 work; false when
// the device refuses them.
bool SetSerialLine(int fd, int baudRate, int parity, int dataBits);
// The baud rate the device reports, or -1.
int GetSerialBaudRate(int fd);
