// Serial port discovery under /dev and the COM-number map.
#include "platform/serial_port_list.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Guards g_registered and g_devFolder. It is not recursive, so no function that locks it may be
// called while it is held.
std::mutex g_mutex;
std::map<int, std::string> g_registered;
std::string g_devFolder = "/dev";
std::once_flag g_envOnce;

// Ports named in the environment (a simulated controller's pseudo-terminal tried by hand) join
// the registered ones once.
void RegisterEnvironmentPorts() {
    if (const char* list = getenv(kSerialPortsVariable)) RegisterSerialPortList(list);
}

// Digits only, three at most, so the value stays within 0 to 999 and cannot overflow; "12" gives 1
// * 10 + 2 = 12. An empty text or a sign is refused, and *out is then left alone.
bool ParseIndex(const std::string& text, int* out) {
    if (text.empty() || text.size() > 3) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}

std::string RealPath(const std::string& path) {
    char buf[PATH_MAX];
    // A path that cannot be resolved, such as one of a device since removed, stands as given, so
    // it still compares equal to the same spelling.
    if (!realpath(path.c_str(), buf)) return path;
    return buf;
}

bool IsCharDevice(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// ttyS nodes exist for every possible 8250 port; only those with a UART behind them count.
bool HasUart(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == EBUSY;  // held by someone: it is there
    struct serial_struct ss {};
    // Only a driver that answers PORT_UNKNOWN rules the port out; one that does not know the
    // request counts as present.
    bool ok = ioctl(fd, TIOCGSERIAL, &ss) != 0 || ss.type != PORT_UNKNOWN;
    close(fd);
    return ok;
}

std::vector<SerialPortInfo> Scan() {
    // Must come before the lock below: registering the environment's ports takes g_mutex itself.
    std::call_once(g_envOnce, RegisterEnvironmentPorts);
    std::vector<SerialPortInfo> ports;
    std::string folder;
    std::map<int, std::string> registered;
    {
        // Copies are taken so that the folders are read, and devices opened, without holding the
        // lock.
        std::lock_guard<std::mutex> lock(g_mutex);
        folder = g_devFolder;
        registered = g_registered;
    }
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            int number = ComNumberForDeviceName(name);
            if (number == 0) continue;
            std::string path = folder + "/" + name;
            if (!IsCharDevice(path)) continue;
            // The UART test is for the real /dev; in a folder set by SetSerialDeviceFolder a ttyS
            // device is listed without it.
            if (name.compare(0, 4, "ttyS") == 0 && folder == "/dev" && !HasUart(path)) continue;
            ports.push_back({number, path, {}});
        }
        closedir(d);
    }
    // Aliases: the by-id names point at the nodes found above.
    std::string byId = folder + "/serial/by-id";
    if (DIR* d = opendir(byId.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::string target = RealPath(byId + "/" + e->d_name);
            // Both sides are resolved before comparing, as the by-id entries are links. When
            // several point at one device, the first one read stays its alias.
            for (auto& p : ports)
                if (RealPath(p.path) == target && p.alias.empty()) p.alias = byId + "/" + e->d_name;
        }
        closedir(d);
    }
    // Added after the alias pass, so registered ports carry no alias, and they are listed without
    // a look at whether the path exists.
    for (const auto& r : registered) ports.push_back({r.first, r.second, {}});
    std::sort(ports.begin(), ports.end(),
              [](const SerialPortInfo& a, const SerialPortInfo& b) { return a.number < b.number; });
    return ports;
}

}  // namespace

int ComNumberForDeviceName(const std::string& name) {
    struct Range {
        const char* prefix;
        int first;
        int count;
    };
    // Each range ends where the next begins, so two device names never share a number. ttyS0 is 1
    // and ttyUSB0 is kComFirstUsb; an index past its range gives 0, which Scan takes as not a
    // port.
    static const Range ranges[] = {{"ttyUSB", kComFirstUsb, kComFirstAcm - kComFirstUsb},
                                   {"ttyACM", kComFirstAcm, kComFirstRegistered - kComFirstAcm},
                                   {"ttyS", 1, kComFirstUsb - 1}};
    for (const Range& r : ranges) {
        size_t len = std::char_traits<char>::length(r.prefix);
        int index = 0;
        if (name.compare(0, len, r.prefix) == 0 && ParseIndex(name.substr(len), &index) &&
            index < r.count)
            return r.first + index;
    }
    return 0;
}

std::vector<SerialPortInfo> ListSerialPorts() { return Scan(); }

std::string SerialPortPath(int number) {
    if (number <= 0 || number > kComLast) return {};
    std::call_once(g_envOnce, RegisterEnvironmentPorts);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_registered.find(number);
        // A registered port wins over a device found under the same number, and needs no scan.
        if (it != g_registered.end()) return it->second;
    }
    for (const auto& p : Scan())
        if (p.number == number) return p.path;
    return {};
}

int SerialPortNumber(const std::string& path) {
    // Comparing resolved paths lets a by-id link find the number of the node it points at.
    std::string real = RealPath(path);
    for (const auto& p : Scan())
        if (p.path == path || RealPath(p.path) == real) return p.number;
    return 0;
}

int RegisterSerialPort(const std::string& path, int number) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Number 0 asks for the lowest free number from kComFirstRegistered up; with all of them taken
    // the result is 0.
    if (number == 0) {
        for (int n = kComFirstRegistered; n <= kComLast; ++n)
            if (!g_registered.count(n)) {
                number = n;
                break;
            }
        if (number == 0) return 0;
    }
    // A number in use is refused, not given to the new path; UnregisterSerialPort must free it
    // first.
    if (number < 1 || number > kComLast || g_registered.count(number)) return 0;
    g_registered[number] = path;
    return number;
}

int RegisterSerialPortList(const std::string& list) {
    int count = 0;
    size_t pos = 0;
    for (;;) {
        size_t colon = list.find(':', pos);
        std::string path = list.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos);
        // Empty and relative entries are passed over: "/dev/pts/3::tty:/dev/pts/4" registers two
        // ports if numbers are free.
        if (!path.empty() && path[0] == '/' && RegisterSerialPort(path) != 0) ++count;
        if (colon == std::string::npos) break;
        pos = colon + 1;
    }
    return count;
}

void UnregisterSerialPort(int number) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_registered.erase(number);
}

bool IsSerialPortBusy(const std::string& path) {
    if (path.empty()) return true;
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // A path that cannot be opened counts as busy, whether it is missing, forbidden or held
    // exclusively by another program.
    if (fd < 0) return true;
    // CSerialPort holds this same lock while open, so a port this process has open shows as busy
    // too.
    bool busy = flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!busy) flock(fd, LOCK_UN);
    close(fd);
    return busy;
}

void SetSerialDeviceFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // An empty name goes back to /dev. The change shows from the next scan on.
    g_devFolder = folder.empty() ? "/dev" : folder;
}
