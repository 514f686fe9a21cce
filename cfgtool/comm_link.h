// The transfer layer's link: the application's one link object, the online flag the link
// commands keep, and the stop handshake with the link-state polling thread.
#pragma once

#include <cstdint>

class CRS232;
struct ModbusReply;
struct ModbusRequest;

// The link object of the program, or null before the main window set it.
CRS232* GetCommLink();
void SetCommLink(CRS232* link);

// One device request of the transfer layer: takes the link lock, connects, fills in the
// controller address and sends with retries; on success reply holds a copy of the reply, taken
// before the lock is let go (another thread's request then overwrites the link's). False when
// there is no link, it cannot be opened or went down during the request (*connected false), or the
// request failed.
bool SendDeviceRequest(ModbusRequest& request, int retries, ModbusReply* reply, bool* connected = nullptr);

// True while the link is switched online.
bool IsLinkOnline();
void SetLinkOnline(bool online);

// The running polling thread (any pointer identifying it) or null; the thread clears it on exit.
// Setting a thread lowers the stop flag.
void SetScanThread(const void* thread);
bool IsScanThreadRunning();
bool IsScanThreadStopRequested();
// Sets the stop flag and waits at most 200 × 2 ms for the thread to clear its pointer.
void StopScanThread();
