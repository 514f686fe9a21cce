// Serial port list, COM probe, USB device table and USB frame I/O.
#include "link/port_access.h"

#include <mutex>

#include "base/byte_order.h"
#include "platform/serial_port_list.h"
#include "platform/usb_backend.h"

// Lists serial ports and USB devices as choices for a dialog and moves frames through an opened
// USB device. The USB calls share one mutex-guarded table of paths: enumeration replaces it, then
// the device list and the path lookup read it by position, so a chosen index holds only until the
// next enumeration. The path opens a handle, which the frame calls use and closing makes invalid.
void FillSerialPortList(std::vector<SerialPortChoice>& list) {
    list.clear();
    for (const SerialPortInfo& p : ListSerialPorts()) {
        wxString text = wxString::Format("COM%d (%s)", p.number, wxString::FromUTF8(p.path));
        if (IsSerialPortBusy(p.path)) text += "**";
        list.push_back({text, p.number});
    }
}

bool IsComPortBusy(int n) { return IsSerialPortBusy(SerialPortPath(n)); }

int GetSelectedPortNumber(const std::vector<SerialPortChoice>& list, int selection) {
    if (selection < 0 || selection >= static_cast<int>(list.size())) return 1;
    return list[selection].number;
}

// With ports 3 and 5 in the list, 5 gives index 1 and 9 gives index 0. The result is a list index,
// not a COM number.
int SelectPortNumber(const std::vector<SerialPortChoice>& list, int n) {
    if (list.empty()) return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].number == n) return static_cast<int>(i);
    return 0;
}

namespace {

// Guards g_usbPaths, whose order fixes the list indices. InstanceText takes no lock, so its caller
// holds this one while passing an entry by reference.
std::mutex g_usbMutex;
std::vector<std::string> g_usbPaths;

// Third of at most four '#' parts, each cut to 63 characters.
wxString InstanceText(const std::string& path) {
    std::string parts[4];
    size_t count = 0, pos = 0;
    while (count < 4) {
        // The fourth part takes the whole rest. "a#b#c#d" gives "c", while "a#b" stops at two
        // parts and gives an empty text.
        size_t hash = count < 3 ? path.find('#', pos) : std::string::npos;
        parts[count++] = path.substr(pos, hash == std::string::npos ? std::string::npos : hash - pos).substr(0, 63);
        if (hash == std::string::npos) break;
        pos = hash + 1;
    }
    return count >= 3 ? wxString::FromUTF8(parts[2]) : wxString();
}

}  // namespace

void ResetUsbDeviceTable() {
    std::lock_guard<std::mutex> lock(g_usbMutex);
    g_usbPaths.clear();
}

int EnumerateUsbDevices() {
    std::vector<std::string> found = UsbBackend()->ListDevices();
    // Locked only after the backend has listed the devices, so a slow listing holds up no reader
    // of the table.
    std::lock_guard<std::mutex> lock(g_usbMutex);
    g_usbPaths.clear();
    for (std::string& p : found) {
        if (static_cast<int>(g_usbPaths.size()) == kMaxUsbDevices) break;
        if (p.size() > kMaxUsbPathLength) p.resize(kMaxUsbPathLength);
        g_usbPaths.push_back(p);
    }
    return static_cast<int>(g_usbPaths.size());
}

void FreeUsbDeviceTable() {
    std::lock_guard<std::mutex> lock(g_usbMutex);
    g_usbPaths.clear();
    g_usbPaths.shrink_to_fit();
}

void FillUsbDeviceList(std::vector<wxString>& list, const wxString& name, int* selection) {
    std::lock_guard<std::mutex> lock(g_usbMutex);
    list.clear();
    list.push_back("<None>");
    int chosen = 0;
    for (size_t i = 0; i < g_usbPaths.size(); ++i) {
        wxString text = InstanceText(g_usbPaths[i]);
        // Plus one for the "<None>" entry at index 0: a match on the table's second path selects
        // 2.
        if (text == name) chosen = static_cast<int>(i) + 1;
        list.push_back(text);
    }
    if (selection) *selection = chosen;
}

wxString GetUsbDevicePath(int index) {
    std::lock_guard<std::mutex> lock(g_usbMutex);
    if (index <= 0 || index > static_cast<int>(g_usbPaths.size())) return {};
    return wxString::FromUTF8(g_usbPaths[index - 1]);
}

UsbHandle OpenUsbDevice(const wxString& path, bool synchronous) {
    // Every backend does bounded synchronous I/O; the flag is kept for callers written for both.
    (void)synchronous;
    UsbHandle h;
    if (path.empty()) return h;
    h.backend = UsbBackend();
    h.fd = h.backend->Open(path.ToStdString(wxConvUTF8));
    if (h.fd < 0) h.backend.reset();
    return h;
}

bool WriteUsbFrame(UsbHandle& handle, uint8_t* frame, size_t length, size_t* written) {
    *written = 0;
    if (!handle.IsValid() || length < 4 || length > 0xFFFF) return false;
    // The head overwrites the first four bytes of the caller's buffer, which must be kept free for
    // it, and length counts them. A length of 300 (0x012C) gives 55 2C 01 01.
    frame[0] = 0x55;
    PutU16LE(frame + 1, static_cast<uint16_t>(length));
    frame[3] = 1;
    return handle.backend->Write(handle.fd, frame, length, written) && *written == length;
}

bool ReadUsbFrame(UsbHandle& handle, uint8_t* buffer, size_t size, size_t* received, int timeoutMs,
                  int wakeFd) {
    *received = 0;
    if (!handle.IsValid() || size < kUsbPacketSize) return false;
    size_t first = 0;
    bool ok = handle.backend->Read(handle.fd, buffer, kUsbPacketSize, &first, timeoutMs, wakeFd);
    if (ok && first == kUsbPacketSize) {
        // A full packet: the head tells the frame's total; the caller's buffer bounds it.
        size_t total = GetU16LE(buffer + 1);
        // A total of 200 in a 256-byte buffer leaves 136 bytes for the second read; a 128-byte
        // buffer cuts the total to 128 and leaves 64.
        if (total > size) total = size;
        if (total > kUsbPacketSize) {
            size_t rest = 0;
            ok = handle.backend->Read(handle.fd, buffer + kUsbPacketSize, total - kUsbPacketSize,
                                      &rest, timeoutMs, wakeFd);
            first += rest;
        }
    }
    // *received stays 0 here even when the first packet had arrived, so half a frame is not taken
    // for a reply.
    if (!ok) {
        handle.backend->Control(handle.fd, kUsbResetRequest);
        return false;
    }
    *received = first;
    return true;
}

void DiscardUsbInput(UsbHandle& handle) {
    if (!handle.IsValid()) return;
    uint8_t scrap[kUsbPacketSize];
    size_t got = 0;
    // With no waiting time the loop ends at the first read that fails; the bound stops it on a
    // device that keeps sending.
    for (int i = 0; i < 64 && handle.backend->Read(handle.fd, scrap, sizeof scrap, &got, 0, -1); ++i) {
    }
}

void CloseUsbDevice(UsbHandle& handle) {
    if (handle.IsValid()) handle.backend->Close(handle.fd);
    handle.fd = -1;
    handle.backend.reset();
}
