// Firmware update requests, the download phases and the download thread.
#include "cfgtool/iap_download.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include <wx/intl.h>
#include <wx/log.h>

#include "base/byte_order.h"
#include "base/clock.h"
#include "base/user_prompt.h"
#include "cfgtool/comm_link.h"
#include "link/image_pack_file.h"
#include "link/rs232.h"

namespace {

// Sends a firmware image to the device from one worker thread. IapDownload enters the update
// state, erases, then sends block after block; requests go through SendIap, and WaitIapOperation
// polls until the erase or block is done. StartIapDownload creates the thread, whose end clears
// g_running, while its object stays in g_thread until a later start, wait or stop joins it.
// Raising g_stop makes the sending and polling code give up at its next check.
enum : uint8_t { kUserFunction = 0x45, kSubCommand = 21, kSubStatus = 22, kSubErase = 23, kSubBlock = 24 };
// Function code, sub-function and the four status bytes, at indexes 0 to 5 of the reply.
constexpr int kIapReplyLength = 6;
constexpr int kPollMs = 100;
constexpr int kEraseLimitMs = 5000;
constexpr int kBlockLimitMs = 2000;

// Empty means the clock's sleep is used. The worker reads it without a lock, so set it while no
// download runs.
std::function<void(int)> g_sleep;
std::atomic<bool> g_running{false};
// Asked by StopIapDownload; the download sends nothing more once it is set.
std::atomic<bool> g_stop{false};
// Guards g_thread and is held across joins. The thread clears g_running without taking it, so a
// join under the lock can finish.
std::mutex g_threadMutex;
std::unique_ptr<CIapDownLoadThread> g_thread;

void Info(const wxString& text) { wxLogMessage("%s", text); }

// Sends one update request (pdu of length bytes) and stores the status it answers.
bool SendIap(const uint8_t* pdu, size_t length, IapStatus& status) {
    if (g_stop.load()) return false;  // a stopped download would only open the link again
    ModbusRequest r;
    r.kind = kKindDeviceRequest;
    r.start = pdu[1];
    // The largest request is a full block: 8 header bytes and 240 of data, 248 in all, which
    // r.data must hold.
    std::memcpy(r.data, pdu, length);
    r.quantity = static_cast<int32_t>(length);
    r.quantity2 = kIapReplyLength;
    ModbusReply reply;
    if (!SendDeviceRequest(r, 0, &reply)) return false;
    // The status must be there whole and answer this sub-function.
    if (reply.length < kIapReplyLength || reply.pdu[1] != pdu[1]) return false;
    // Written after the checks have passed, so a failed request leaves the caller's status
    // unchanged.
    status.state = reply.pdu[2];
    status.handle = reply.pdu[3];
    status.busy = reply.pdu[4];
    status.progress = reply.pdu[5];
    return true;
}

void PollSleep() {
    if (g_sleep) {
        g_sleep(kPollMs);
        return;
    }
    // In steps, so that a stop is seen within one.
    constexpr int kStepMs = 10;
    for (int slept = 0; slept < kPollMs && !g_stop.load(); slept += kStepMs) Clock().SleepMs(kStepMs);
}

}  // namespace

// An operation at progress 100 counts as idle even with busy still set: in state 2 with busy 1,
// progress 40 gives 2 and progress 100 gives 1.
int IapStatus::Phase() const {
    if (state != 2) return 0;
    return busy == 0 || progress >= 100 ? 1 : 2;
}

bool IapStatus::Ready() const { return state == 2 && handle != 0 && busy == 0 && progress == 0; }

// State and handle are checked first, since progress means nothing for another handle. Idle with
// progress 0 is done, but idle with progress 40 is a failure: the operation stopped partway. Busy
// with 40 is still running.
int IapStatus::Result(uint8_t h) const {
    if (state != 2) return 4;
    if (handle != h) return 3;
    if (busy == 0) return progress == 0 ? 0 : 1;
    if (progress == 100) return 0;
    return progress < 100 ? 2 : 1;
}

bool ReadIapStatus(IapStatus& status) {
    const uint8_t pdu[] = {kUserFunction, kSubStatus, 0};
    return SendIap(pdu, sizeof pdu, status);
}

bool SendIapCommand(uint8_t command, uint8_t handle, IapStatus& status) {
    const uint8_t pdu[] = {kUserFunction, kSubCommand, command, handle};
    return SendIap(pdu, sizeof pdu, status);
}

bool StartIapErase(uint8_t handle, IapStatus& status) {
    const uint8_t pdu[] = {kUserFunction, kSubErase, handle};
    return SendIap(pdu, sizeof pdu, status);
}

bool SendIapBlock(uint32_t offset, const uint8_t* bytes, uint8_t length, uint8_t handle, IapStatus& status) {
    if (length == 0 || length > kIapBlockSize) return false;
    uint8_t pdu[8 + kIapBlockSize];
    pdu[0] = kUserFunction;
    pdu[1] = kSubBlock;
    pdu[2] = handle;
    // The offset goes low byte first: the third full block starts at 480 (0x1E0) and is sent as E0
    // 01 00 00.
    PutU32LE(pdu + 3, offset);
    pdu[7] = length;
    std::memcpy(pdu + 8, bytes, length);
    return SendIap(pdu, 8u + length, status);
}

// Judges the status the caller's own request returned before polling, so a finished operation
// costs no wait. The limit counts pauses, not the time requests take: 2000 ms allows 20 polls. The
// last poll is judged after the loop.
bool WaitIapOperation(uint8_t handle, IapStatus& status, int limitMs, const char* label) {
    // Beyond what the one-byte progress can hold, so the first value counts as a change.
    int last = 1000;
    while (limitMs > 0) {
        const int r = status.Result(handle);
        if (r != 2) {
            if (label && r == 0) Info(wxString::Format("%s %d%%\r\n", label, 100));
            return r == 0;
        }
        if (label && status.progress != last) {
            last = status.progress;
            if (last % 5 == 0) Info(wxString::Format("%s %d%%\r\n", label, last));
        }
        PollSleep();
        limitMs -= kPollMs;
        if (g_stop.load() || !ReadIapStatus(status)) return false;
    }
    // Still working when the time is up: the operation did not finish.
    return status.Result(handle) == 0;
}

bool IapDownload(const uint8_t* image, size_t n) {
    if (!image || n == 0) return false;
    IapStatus status;
    if (!ReadIapStatus(status)) return false;
    const int phase = status.Phase();
    if (phase == 2) return false;
    const uint8_t h0 = status.handle;
    // A device already idle in the update state is taken out of it first, and phase 0 must confirm
    // that before command 0 enters it afresh.
    if (phase == 1) {
        if (!SendIapCommand(1, h0, status) || status.Phase() != 0) return false;
    }
    if (!SendIapCommand(0, h0, status) || !status.Ready()) return false;
    // The handle reported on entry, not h0, is the one the erase and the blocks must carry.
    const uint8_t h = status.handle;
    if (!StartIapErase(h, status)) return false;
    if (!WaitIapOperation(h, status, kEraseLimitMs, "Iap Device Memroy Deleted")) return false;

    // Rounded up: 500 bytes make 3 packs of 240, 240 and 20. The empty image was refused above, so
    // packs is at least 1 and can be divided by.
    const size_t packs = (n + kIapBlockSize - 1) / kIapBlockSize;
    Info(wxString::Format("data download, all packs:%d\r\n", static_cast<int>(packs)));
    size_t offset = 0, counter = 0, last = 1000;
    bool ok = true;
    do {
        const uint8_t length = static_cast<uint8_t>(std::min(n - offset, static_cast<size_t>(kIapBlockSize)));
        if (!SendIapBlock(static_cast<uint32_t>(offset), image + offset, length, h, status)) return false;
        offset += length;
        ok = WaitIapOperation(h, status, kBlockLimitMs, nullptr);
        // Counts hundredths of a pack to stay in whole numbers: 3 packs give 33, 66 and 100, of
        // which the log shows 100, the one multiple of 5.
        counter += 100;
        const size_t pct = counter / packs;
        if (pct != last) {
            last = pct;
            if (pct % 5 == 0) Info(wxString::Format("data download, %d%%\r\n", static_cast<int>(pct)));
        }
    } while (ok && offset < n && !g_stop.load());
    return ok && offset == n;
}

void SetIapPollSleep(std::function<void(int)> sleep) { g_sleep = std::move(sleep); }

bool LoadFirmwareImage(const wxString& path, ByteVector* image) {
    ImagePackContent content;
    // A file that fails to read leaves the caller's image untouched.
    if (ReadImagePackFile(path, &content) != ImagePackReadResult::Ok) return false;
    *image = std::move(content.payload);
    return true;
}

void RunIapDownload(ByteVector& image) {
    Info("Starting iap downloading in thead");
    if (image.empty()) {
        Info("Iap download param wrong!");
        return;
    }
    const bool ok = IapDownload(image.data(), image.size());
    const LinkCloseReason closed = ok ? kLinkNotClosed : GetWorkerLinkClose();
    if (closed == kLinkClosedOffline)
        Info(wxGetTranslation("Off line: the firmware download stopped. The next download starts the update again."));
    else if (closed == kLinkClosedReset)
        Info(wxGetTranslation(
            "PowerOn Reset: the firmware download stopped. The next download starts the update again."));
    else
        Info(wxString::Format("Iap download %s!", ok ? "ok" : "fault"));
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    ByteVector().swap(image);
}

bool CIapDownLoadThread::Run() {
    try {
        // std::thread throws when no thread can be created. Entry has not run then, so image_ is
        // intact for TakeImage.
        thread_ = std::thread([this] { Entry(); });
    } catch (...) {
        return false;
    }
    return true;
}

void CIapDownLoadThread::Entry() {
    // Stopped, it no longer waits for its turn on the link: whoever stops it may hold the link.
    CLinkWorkerScope worker(linkCloses_, [] { return g_stop.load(); });
    RunIapDownload(image_);
    OnExit();
}

// Runs shortly before the thread really ends, so g_running being false does not replace the join.
void CIapDownLoadThread::OnExit() { g_running.store(false); }

bool StartIapDownload(ByteVector& image) {
    std::lock_guard<std::mutex> lock(g_threadMutex);
    // One download at a time: two would interleave their blocks on the device.
    if (g_running.load()) {
        wxLogError("%s", wxGetTranslation("A firmware download is already running."));
        return false;
    }
    // Joins the previous thread, which has already cleared g_running.
    g_thread.reset();
    g_stop.store(false);
    // Set before the thread starts: a download that ended at once would otherwise clear the flag
    // first and leave it stuck at true.
    g_running.store(true);
    auto thread = std::make_unique<CIapDownLoadThread>(std::move(image), GetLinkCloseCount());
    if (!thread->Run()) {
        g_running.store(false);
        image = thread->TakeImage();
        wxLogError("%s", wxGetTranslation("Can't create the iap download thread!"));
        return false;
    }
    g_thread = std::move(thread);
    return true;
}

bool IsIapDownloadRunning() { return g_running.load(); }

void WaitIapDownload() {
    std::lock_guard<std::mutex> lock(g_threadMutex);
    g_thread.reset();
}

void AskIapDownloadToStop() {
    // No lock: this runs inside a wait of the window's, never behind a join.
    if (g_running.load()) g_stop.store(true);
}

void StopIapDownload() {
    std::lock_guard<std::mutex> lock(g_threadMutex);
    if (!g_thread) return;
    g_stop.store(true);
    // The request under way is cut short rather than waited out on a silent device.
    CutShortWhile([] { return g_running.load(); });
    g_thread.reset();
    // Lowered after the join, so the old worker cannot see it cleared and go on sending; while it
    // is set, SendIap refuses every request.
    g_stop.store(false);
}

void ChooseAndDownloadFirmware() {
    const wxString path = UserPrompt().ChooseFileToOpen(wxGetTranslation("Open"), wxString(), FirmwareFileFilter());
    if (path.empty()) return;
    ByteVector image;
    if (!LoadFirmwareImage(path, &image)) return;
    if (StartIapDownload(image)) {
        Info(wxString::Format(wxGetTranslation("Creat iap download thread %s %s!"), path, "ok"));
    } else {
        wxLogWarning(wxGetTranslation("Creat iap download thread %s %s!"), path, "fault");
    }
}
