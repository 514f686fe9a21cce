// The PC's serial ports and the COM-number map: the link settings keep a COM port number, the
// system knows device paths. Ports under /dev (ttyS*, ttyUSB*, ttyACM*, and their aliases in
// /dev/serial/by-id) get fixed number ranges; tests add pseudo-terminals of their own.
#pragma once

#include <string>
#include <vector>

struct SerialPortInfo {
    int number = 0;        // COM number, 1..255
    std::string path;      // device path that is opened
    std::string alias;     // /dev/serial/by-id name when there is one, else empty
};

// Number ranges: ttyS<n> → n + 1 (1..32), ttyUSB<n> → 33 + n (33..96), ttyACM<n> → 97 + n
// (97..160); registered ports 161..255.
constexpr int kComFirstUsb = 33;
constexpr int kComFirstAcm = 97;
constexpr int kComFirstRegistered = 161;
constexpr int kComLast = 255;

// Every serial port found now, by number, registered ones included.
std::vector<SerialPortInfo> ListSerialPorts();
// Device path of COM port number; empty when the number maps to no port.
std::string SerialPortPath(int number);
// COM number of a device path (aliases and links resolved); 0 when it is no known port.
int SerialPortNumber(const std::string& path);
// COM number that a /dev name would get by the ranges above (ttyS3 → 4); 0 for other names.
int ComNumberForDeviceName(const std::string& name);

// Adds a port (a pseudo-terminal in tests) under the given number or, with 0, the first free
// registered number; answers the number, 0 when none is free or the number is taken.
int RegisterSerialPort(const std::string& path, int number = 0);
void UnregisterSerialPort(int number);
// Registers the absolute device paths of a ':'-separated list in order; answers how many.
int RegisterSerialPortList(const std::string& list);

// Environment variable naming extra ports (device paths separated by ':'), registered at first
// use, e.g. the pseudo-terminal of a simulated controller.
constexpr const char* kSerialPortsVariable = "RS_SERIAL_PORTS";

// True when the port cannot be opened now (missing, or held by someone).
bool IsSerialPortBusy(const std::string& path);

// Folder scanned for devices; tests point it elsewhere. Empty restores /dev.
void SetSerialDeviceFolder(const std::string& folder);
