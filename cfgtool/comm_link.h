// The transfer layer's link: the application's one link object, the online flag the link
// commands keep, and the stop handshake with the link-state polling thread.
#pragma once

class CRS232;

// The link object of the program, or null before the main window set it.
CRS232* GetCommLink();
void SetCommLink(CRS232* link);

// True while the link is switched online.
bool IsLinkOnline();
void SetLinkOnline(bool online);

// The running polling thread (any pointer identifying it) or null; the thread clears it on exit.
void SetScanThread(const void* thread);
bool IsScanThreadStopRequested();
// Sets the stop flag and waits at most 200 × 2 ms for the thread to clear its pointer.
void StopScanThread();
