// Port access for the link and its settings dialog: the serial port list with busy ports marked,
// the COM port probe, the table of the controller's USB devices and the USB frame I/O that the
// USB transport uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
#include <wx/string.h>

class IUsbBackend;

// One item of the serial port list: its text and its COM number.
struct SerialPortChoice {
    wxString text;
    int number = 0;
};

// Fills the list with the PC's serial ports in number order: "COM<n> (<device path>)", with "**"
// appended when the port is busy.
void FillSerialPortList(std::vector<SerialPortChoice>& list);
// True when COM port n cannot be opened now (missing or held).
bool IsComPortBusy(int n);
// Port number of the selected item; 1 when the list is empty or nothing valid is selected.
int GetSelectedPortNumber(const std::vector<SerialPortChoice>& list, int selection);
// Index of the first item with port number n, else 0 (the first item); -1 for an empty list.
int SelectPortNumber(const std::vector<SerialPortChoice>& list, int n);

// USB device table: at most this many devices, paths up to 255 characters.
constexpr int kMaxUsbDevices = 10;
constexpr size_t kMaxUsbPathLength = 255;

void ResetUsbDeviceTable();
// Lists the present devices into the table; answers the count.
int EnumerateUsbDevices();
void FreeUsbDeviceTable();
// Fills the list with "<None>" and one instance text per device; *selection gets the index of
// the last entry whose text equals name (case counts), else 0.
void FillUsbDeviceList(std::vector<wxString>& list, const wxString& name, int* selection);
// Device path of list index (1 = first device); empty for 0 or an index past the table.
wxString GetUsbDevicePath(int index);

// An open USB device. Every read and write on it is bounded in time.
struct UsbHandle {
    std::shared_ptr<IUsbBackend> backend;
    int fd = -1;
    bool IsValid() const { return backend && fd >= 0; }
};

// Opens the device path for reading and writing without sharing; an invalid handle on failure.
UsbHandle OpenUsbDevice(const wxString& path, bool synchronous = true);
// Sets the frame head (marker 0x55, total length little-endian, unit 1) and writes the frame.
bool WriteUsbFrame(UsbHandle& handle, uint8_t* frame, size_t length, size_t* written);
// Reads one reply frame into buffer: a 64-byte packet and, when it is full, the rest its head
// announces (bounded by size). After a failed read the driver's reset request is sent. A
// readable wakeFd (-1: none) ends the read at once, as a failed one.
bool ReadUsbFrame(UsbHandle& handle, uint8_t* buffer, size_t size, size_t* received, int timeoutMs,
                  int wakeFd = -1);
void CloseUsbDevice(UsbHandle& handle);
// Throws away packets already waiting (the rest of a late or damaged reply), a bounded number.
void DiscardUsbInput(UsbHandle& handle);

// The driver's control request after a failed read.
constexpr uint32_t kUsbResetRequest = 0xFFDCA028u;
