// Access to the controller's USB driver: device listing and whole-frame I/O on a device path.
// The Linux default looks for the driver's nodes; tests install a socket-pair backend whose far
// ends play the controller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Interface class of the controller's driver; device paths end with it.
extern const char* const kControllerUsbInterface;
// Size of one USB packet of the controller's bulk pipe.
constexpr size_t kUsbPacketSize = 64;

class IUsbBackend {
public:
    virtual ~IUsbBackend() = default;
    // Device paths of the present devices ("usb#<bus>#<instance>#<interface>").
    virtual std::vector<std::string> ListDevices() = 0;
    // A handle >= 0, or -1.
    virtual int Open(const std::string& path) = 0;
    virtual bool Write(int handle, const uint8_t* data, size_t size, size_t* written) = 0;
    // A bulk read: collects packets until size bytes, a short packet, or timeoutMs; false on
    // failure or when nothing came. A readable wakeFd (-1: none) ends the wait at once.
    virtual bool Read(int handle, uint8_t* buffer, size_t size, size_t* received, int timeoutMs,
                      int wakeFd) = 0;
    // The driver's control request issued after a failed read.
    virtual bool Control(int handle, uint32_t code) = 0;
    virtual void Close(int handle) = 0;
};

// The backend in force (never null) and its replacement; null restores the Linux default. An
// opened device keeps its backend alive.
std::shared_ptr<IUsbBackend> UsbBackend();
void SetUsbBackend(std::shared_ptr<IUsbBackend> backend);

// Linux default: the driver exposes character devices /dev/qx5usb<n>; none without the driver.
class CLinuxUsbBackend : public IUsbBackend {
public:
    explicit CLinuxUsbBackend(std::string devFolder = "/dev");
    std::vector<std::string> ListDevices() override;
    int Open(const std::string& path) override;
    bool Write(int handle, const uint8_t* data, size_t size, size_t* written) override;
    bool Read(int handle, uint8_t* buffer, size_t size, size_t* received, int timeoutMs, int wakeFd) override;
    bool Control(int handle, uint32_t code) override;
    void Close(int handle) override;

private:
    std::string devFolder_;
};

// Test backend: each device is one end of a SOCK_SEQPACKET pair, one message per USB packet.
// AddDevice answers the far end, which the simulated controller serves and closes.
class CSocketPairUsbBackend : public IUsbBackend {
public:
    ~CSocketPairUsbBackend() override;
    // Answers the far end's descriptor, or -1.
    int AddDevice(const std::string& instance);
    std::vector<std::string> ListDevices() override;
    int Open(const std::string& path) override;
    bool Write(int handle, const uint8_t* data, size_t size, size_t* written) override;
    bool Read(int handle, uint8_t* buffer, size_t size, size_t* received, int timeoutMs, int wakeFd) override;
    bool Control(int handle, uint32_t code) override;
    void Close(int handle) override;
    // Control requests seen, in order.
    std::vector<uint32_t> ControlRequests();

private:
    struct Device {
        std::string path;
        int fd = -1;
        bool open = false;
    };
    std::mutex mutex_;
    std::vector<Device> devices_;
    std::vector<uint32_t> controls_;
};

// Device path for an instance text on our interface.
std::string MakeUsbDevicePath(const std::string& bus, const std::string& instance);
// Sends a frame as USB packets of at most 64 bytes on a packet descriptor; false on failure.
bool SendUsbPackets(int fd, const uint8_t* data, size_t size);
// Receives packets into a frame until a short packet or size bytes (bounded by timeoutMs);
// answers the byte count, -1 on failure or closed peer, 0 on time-out or a readable wakeFd.
int ReceiveUsbPackets(int fd, uint8_t* buffer, size_t size, int timeoutMs, int wakeFd = -1);
