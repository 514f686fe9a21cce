// Application flags of the transfer layer.
#include "cfgtool/comm_link.h"

#include <atomic>

#include "base/clock.h"
#include "link/rs232.h"

namespace {

std::atomic<CRS232*> g_link{nullptr};
std::atomic<bool> g_online{false};
std::atomic<const void*> g_scanThread{nullptr};
std::atomic<bool> g_scanStop{false};

}  // namespace

CRS232* GetCommLink() { return g_link.load(); }
void SetCommLink(CRS232* link) { g_link.store(link); }

bool SendDeviceRequest(ModbusRequest& request, int retries, ModbusReply* reply, bool* connected) {
    if (connected) *connected = false;
    reply->length = 0;
    CRS232* link = GetCommLink();
    if (!link) return false;
    CLinkLock lock(*link);
    if (!link->Connect()) return false;
    if (connected) *connected = true;
    request.address = link->linkSettings.address;
    if (!link->SendRequest(request, retries)) {
        // The link went down under the request: as good as never opened.
        if (connected && !link->IsLinked()) *connected = false;
        return false;
    }
    link->GetLastResponse(reply);
    return reply->length > 0;
}

bool IsLinkOnline() { return g_online.load(); }
void SetLinkOnline(bool online) { g_online.store(online); }

void SetScanThread(const void* thread) {
    if (thread) g_scanStop.store(false);  // a new thread starts with the flag down
    g_scanThread.store(thread);
}
bool IsScanThreadRunning() { return g_scanThread.load() != nullptr; }
bool IsScanThreadStopRequested() { return g_scanStop.load(); }

void StopScanThread() {
    if (!g_scanThread.load()) return;
    for (int i = 0; i < 200 && g_scanThread.load(); ++i) {
        g_scanStop.store(true);
        Clock().SleepMs(2);
    }
    g_scanStop.store(true);
}
