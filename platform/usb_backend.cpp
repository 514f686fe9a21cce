// USB backends: the Linux driver nodes and the socket-pair backend of the tests.
#include "platform/usb_backend.h"

#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

// Reaches USB devices through one of two interchangeable backends: driver nodes in a device
// folder, or socket pairs whose far end a test plays. UsbBackend hands out the process-wide
// choice; ListDevices yields path texts, Open turns one into a descriptor, and the other calls
// take that descriptor as their handle. Both backends read through ReadPackets, which joins
// packets into one transfer and takes a short packet as its end.
const char* const kControllerUsbInterface = "{573E8C73-0CB4-4471-A1BF-FAB26C31D384}";

namespace {

// Guards g_backend only; calls on the backend itself run outside this lock.
std::mutex g_backendMutex;
// Empty until first use. Callers hold their own shared pointer, so a backend that is replaced
// lives on until its last user lets go.
std::shared_ptr<IUsbBackend> g_backend;

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Third '#' part of a device path: the instance text; empty when the path has fewer parts.
std::string InstanceOf(const std::string& path) {
    // Undoes MakeUsbDevicePath: in "usb#qx5#qx5usb0#{...}" the separators stand at 3, 7 and 15, so
    // 7 characters from position 8 are taken, "qx5usb0". Without a third '#' the rest of the text
    // is the instance.
    size_t a = path.find('#');
    if (a == std::string::npos) return {};
    size_t b = path.find('#', a + 1);
    if (b == std::string::npos) return {};
    size_t c = path.find('#', b + 1);
    return path.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
}

// Keeps the opened node directly inside the device folder: a name with a '/' or one of the dot
// entries would lead elsewhere.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Reads packets from a descriptor that delivers one packet per read (driver node or packet
// socket) until size bytes, a short packet, or the time-out.
int ReadPackets(int fd, uint8_t* buffer, size_t size, int timeoutMs, bool socket, int wakeFd) {
    size_t got = 0;
    // The time-out spans the whole transfer, not each packet. With 0 or less, packets already
    // queued are still read, but nothing is waited for.
    const int64_t deadline = NowMs() + (timeoutMs > 0 ? timeoutMs : 0);
    while (got < size) {
        int left = static_cast<int>(deadline - NowMs());
        if (left < 0) left = 0;
        struct pollfd p[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        int r = poll(p, wakeFd >= 0 ? 2 : 1, left);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        // A time-out is no error: what arrived so far is returned, 0 when nothing did.
        if (r == 0) break;
        if (wakeFd >= 0 && (p[1].revents & POLLIN)) break;  // the link is closing
        if (!(p[0].revents & POLLIN)) return -1;  // hang-up with nothing left to read
        // At most one packet per read, as each read delivers one. For two and a half packets the
        // reads ask for one, one and a half; a packet socket drops whatever part of a packet does
        // not fit.
        size_t want = size - got < kUsbPacketSize ? size - got : kUsbPacketSize;
        // recv works only on sockets, so driver nodes need read.
        ssize_t n = socket ? recv(fd, buffer + got, want, 0) : read(fd, buffer + got, want);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        got += static_cast<size_t>(n);
        // A packet below full size marks the end of the transfer, even when the buffer has room
        // left.
        if (static_cast<size_t>(n) < kUsbPacketSize) break;
    }
    return static_cast<int>(got);
}

}  // namespace

std::shared_ptr<IUsbBackend> UsbBackend() {
    std::lock_guard<std::mutex> lock(g_backendMutex);
    if (!g_backend) g_backend = std::make_shared<CLinuxUsbBackend>();
    return g_backend;
}

// A null backend makes the next UsbBackend call create the Linux one afresh.
void SetUsbBackend(std::shared_ptr<IUsbBackend> backend) {
    std::lock_guard<std::mutex> lock(g_backendMutex);
    g_backend = std::move(backend);
}

std::string MakeUsbDevicePath(const std::string& bus, const std::string& instance) {
    return "usb#" + bus + "#" + instance + "#" + kControllerUsbInterface;
}

bool SendUsbPackets(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    // The body runs before the test, so a size of 0 still sends one empty packet.
    do {
        size_t n = size - done < kUsbPacketSize ? size - done : kUsbPacketSize;
        ssize_t w = send(fd, data + done, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        // A packet socket takes a message whole or not at all, so any other count is a failure.
        if (w != static_cast<ssize_t>(n)) return false;
        done += n;
    } while (done < size);
    return true;
}

int ReceiveUsbPackets(int fd, uint8_t* buffer, size_t size, int timeoutMs, int wakeFd) {
    return ReadPackets(fd, buffer, size, timeoutMs, true, wakeFd);
}

// --- Linux driver nodes ---

CLinuxUsbBackend::CLinuxUsbBackend(std::string devFolder) : devFolder_(std::move(devFolder)) {}

std::vector<std::string> CLinuxUsbBackend::ListDevices() {
    std::vector<std::string> paths;
    // A folder that cannot be opened gives an empty list. Names come in directory order, unsorted.
    if (DIR* d = opendir(devFolder_.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.compare(0, 6, "qx5usb") == 0) paths.push_back(MakeUsbDevicePath("qx5", name));
        }
        closedir(d);
    }
    return paths;
}

int CLinuxUsbBackend::Open(const std::string& path) {
    // Only the instance part picks the node; the bus and interface parts are not checked.
    std::string node = InstanceOf(path);
    if (!IsPlainName(node)) return -1;
    // O_NONBLOCK makes a full driver answer EAGAIN, which lets Write limit its wait with poll.
    return open((devFolder_ + "/" + node).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
}

bool CLinuxUsbBackend::Write(int handle, const uint8_t* data, size_t size, size_t* written) {
    *written = 0;
    while (*written < size) {
        ssize_t n = write(handle, data + *written, size - *written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            struct pollfd p {handle, POLLOUT, 0};
            // Each wait for room has its own limit of one second, so a long write that keeps
            // moving may take longer overall. On failure written holds the bytes already taken.
            if (poll(&p, 1, 1000) <= 0) return false;
            continue;
        }
        if (n <= 0) return false;
        *written += static_cast<size_t>(n);
    }
    return true;
}

bool CLinuxUsbBackend::Read(int handle, uint8_t* buffer, size_t size, size_t* received, int timeoutMs,
                            int wakeFd) {
    int n = ReadPackets(handle, buffer, size, timeoutMs, false, wakeFd);
    *received = n > 0 ? static_cast<size_t>(n) : 0;
    // False covers a time-out without data, a wake and a failure alike; received is 0 in each
    // case.
    return n > 0;
}

bool CLinuxUsbBackend::Control(int handle, uint32_t code) {
    // The driver's reset request has no data in either direction.
    return ioctl(handle, static_cast<unsigned long>(code), nullptr) == 0;
}

void CLinuxUsbBackend::Close(int handle) {
    if (handle >= 0) close(handle);
}

// --- socket pairs ---

CSocketPairUsbBackend::~CSocketPairUsbBackend() {
    // Closes only the backend's ends; the ends returned by AddDevice belong to their callers.
    for (auto& d : devices_)
        if (d.fd >= 0) close(d.fd);
}

int CSocketPairUsbBackend::AddDevice(const std::string& instance) {
    int fds[2];
    // SOCK_SEQPACKET keeps message boundaries, so one send arrives as one packet, as ReadPackets
    // expects.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) return -1;
    std::lock_guard<std::mutex> lock(mutex_);
    devices_.push_back({MakeUsbDevicePath("sim", instance), fds[0], false});
    return fds[1];
}

std::vector<std::string> CSocketPairUsbBackend::ListDevices() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> paths;
    for (const auto& d : devices_) paths.push_back(d.path);
    return paths;
}

int CSocketPairUsbBackend::Open(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& d : devices_) {
        if (d.path != path) continue;
        if (d.open || d.fd < 0) return -1;  // opened without sharing
        d.open = true;
        return d.fd;
    }
    return -1;
}

bool CSocketPairUsbBackend::Write(int handle, const uint8_t* data, size_t size, size_t* written) {
    // All or nothing in the count: after a failure written is 0, even if earlier packets have gone
    // out.
    bool ok = SendUsbPackets(handle, data, size);
    *written = ok ? size : 0;
    return ok;
}

bool CSocketPairUsbBackend::Read(int handle, uint8_t* buffer, size_t size, size_t* received,
                                 int timeoutMs, int wakeFd) {
    int n = ReadPackets(handle, buffer, size, timeoutMs, true, wakeFd);
    *received = n > 0 ? static_cast<size_t>(n) : 0;
    return n > 0;
}

bool CSocketPairUsbBackend::Control(int handle, uint32_t code) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Nothing is carried out; the code is kept in call order for ControlRequests.
    controls_.push_back(code);
    return true;
}

void CSocketPairUsbBackend::Close(int handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only marks the device as free. Its descriptor stays open, so the same path can be opened
    // again and the far end sees no hang-up.
    for (auto& d : devices_)
        if (d.fd == handle) d.open = false;
}

std::vector<uint32_t> CSocketPairUsbBackend::ControlRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return controls_;
}
