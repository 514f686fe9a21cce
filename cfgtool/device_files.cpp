// Device file requests, the file list, the download queue and its worker thread.
#include "cfgtool/device_files.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include <wx/intl.h>
#include <wx/log.h>

#include "base/byte_order.h"
#include "cfgtool/comm_link.h"
#include "link/rs232.h"

namespace {

// File requests to the device share one request kind and differ in their sub-code; the directory
// reply fills a list sorted by file number. A separate queue holds the numbers to download, each
// at most once. The worker thread runs an installed loop once, so the loop must be set before the
// thread is started. The running flag is raised by the starter and cleared by the worker as it
// ends, and the thread object is created and joined under one mutex.
enum : int32_t { kSubDelete = 51, kSubDirectory = 52, kSubRead = 53, kSubCopy = 54 };
constexpr int kReadRetries = 3;

CfsnameArray g_files;
std::vector<uint32_t> g_queue;
std::atomic<bool> g_updating{false};
std::atomic<bool> g_running{false};
std::function<void()> g_loop;
std::mutex g_threadMutex;
std::unique_ptr<Cfs_downloadthread> g_thread;

ModbusRequest FileRequest(int32_t sub) {
    ModbusRequest r;
    r.kind = kKindFileService;
    r.start = sub;
    return r;
}

}  // namespace

CfsnameArray& GetDlogFileList() { return g_files; }

bool ReadDlogFileList() {
    g_files.clear();
    bool ok = false;
    uint32_t start = 0;
    for (;;) {
        ModbusRequest r = FileRequest(kSubDirectory);
        r.quantity = static_cast<int32_t>(start);
        ModbusReply reply;
        const uint8_t* pdu = reply.pdu;
        // Byte 4 gives the length of the entries after a five-byte head, and the reply must match
        // it exactly. On a failure the pages already read stay in the list, but the result is
        // false.
        if (!SendDeviceRequest(r, 0, &reply) || reply.length < 5 || reply.length != pdu[4] + 5u) break;
        const size_t entries = pdu[4] / kDeviceFileEntrySize;
        for (size_t i = 0; i < entries; ++i) {
            auto f = std::make_unique<Cfsname>();
            f->Set(pdu + 5 + i * kDeviceFileEntrySize);
            g_files.push_back(std::move(f));
        }
        const uint32_t next = GetU16BE(pdu + 2);
        // A page that is not full ends the directory. With exactly 35 files the first page is
        // full, so a second request is made and its empty page ends the loop successfully.
        if (entries != kDirectoryPageEntries) {
            ok = true;
            break;
        }
        // A device that does not move on would be asked for the same page forever.
        if (next <= start) break;
        start = next;
    }
    // Positions in the list follow the file number, so an index from FindDlogFileIndex holds only
    // until the list is rebuilt.
    std::stable_sort(g_files.begin(), g_files.end(),
                     [](const std::unique_ptr<Cfsname>& a, const std::unique_ptr<Cfsname>& b) {
                         return a->number < b->number;
                     });
    return ok;
}

uint8_t ReadDeviceFile(uint8_t* destination, uint32_t number, uint32_t offset, uint8_t length, size_t* received,
                       const std::function<void()>& unanswered) {
    if (received) *received = 0;
    CRS232* link = GetCommLink();
    if (!link) return 0;
    ModbusRequest r = FileRequest(kSubRead);
    // File numbers are cut to their low 24 bits, the same width as the three-byte numbers in a
    // copy request.
    r.quantity = static_cast<int32_t>(number & 0xFFFFFF);
    r.address2 = static_cast<int32_t>(offset);
    r.quantity2 = length;
    const int32_t expected = r.expectedLength;
    ModbusReply reply;
    // The retries as the link's own, held throughout; each attempt is a request of its own, whose
    // silence the link tells the window of at once.
    // A worker stopped while it waited gives its turn up: its requests are refused, nothing sent.
    CToolLinkLock lock(*link);
    for (int attempt = 0;; ++attempt) {
        bool connected = false;
        // Restored before every attempt, so that each starts with the same expected length
        // whatever the previous one left there.
        r.expectedLength = expected;
        if (SendDeviceRequest(r, 0, &reply, &connected)) break;
        if (!connected) return 0;
        // Attempts count from 0, so the device is asked at most four times: once and three
        // retries. The callback therefore runs at most three times, never after the last attempt.
        if (attempt == kReadRetries) return static_cast<uint8_t>(0x80 | r.result);
        if (r.result == kLinkTimeout && unanswered) unanswered();
    }
    const uint8_t* pdu = reply.pdu;
    // More bytes than asked would overrun the caller's buffer.
    if (reply.length < 3 || reply.length != pdu[2] + 3u || pdu[2] > length) return 0x80 | kLinkBadReply;
    std::memcpy(destination, pdu + 3, pdu[2]);
    if (received) *received = pdu[2];
    return 1;
}

bool DeleteDeviceFile(uint32_t number) {
    ModbusRequest r = FileRequest(kSubDelete);
    r.quantity = static_cast<int32_t>(number & 0xFFFFFF);
    ModbusReply reply;
    return SendDeviceRequest(r, 0, &reply);
}

bool CopyDeviceFilesToSd(uint8_t mode, uint8_t count, const uint8_t* numbers) {
    if (count > 0 && !numbers) return false;
    ModbusRequest r = FileRequest(kSubCopy);
    r.address2 = mode;
    r.quantity = count;
    const size_t bytes = 3u * count;
    // Checked before the copy, because a count of 255 would need 765 bytes of request data.
    if (bytes > sizeof r.data) return false;
    if (bytes > 0) std::memcpy(r.data, numbers, bytes);
    ModbusReply reply;
    return SendDeviceRequest(r, 0, &reply);
}

int FindDlogFileIndex(uint32_t number) {
    for (size_t i = 0; i < g_files.size(); ++i)
        if (g_files[i]->number == number) return static_cast<int>(i);
    return -1;
}

void ClearDlogDownloadQueue() { g_queue.clear(); }

void QueueDlogFile(uint32_t number) {
    // A number already queued keeps its place and is not added again.
    if (std::find(g_queue.begin(), g_queue.end(), number) == g_queue.end()) g_queue.push_back(number);
}

int UnqueueDlogFile(uint32_t number) {
    auto it = std::find(g_queue.begin(), g_queue.end(), number);
    if (it == g_queue.end()) return -1;
    const int index = static_cast<int>(it - g_queue.begin());
    g_queue.erase(it);
    return index;
}

// This only looks at the front; the number stays queued until UnqueueDlogFile removes it, so an
// interrupted download can be taken up again.
bool FrontDlogFile(uint32_t* number) {
    if (g_queue.empty()) return false;
    *number = g_queue.front();
    return true;
}

size_t DlogDownloadQueueSize() { return g_queue.size(); }

void SetDlogFsUpdating(bool updating) { g_updating.store(updating); }
bool IsDlogFsUpdating() { return g_updating.load(); }

void SetDlogDownloadLoop(std::function<void()> loop) { g_loop = std::move(loop); }

Cfs_downloadthread::Cfs_downloadthread(std::function<void()> loop, uint64_t linkCloses)
    : loop_(std::move(loop)), linkCloses_(linkCloses) {}

Cfs_downloadthread::~Cfs_downloadthread() { Join(); }

bool Cfs_downloadthread::Run() {
    try {
        thread_ = std::thread([this] { Entry(); });
    } catch (...) {
        return false;
    }
    return true;
}

void Cfs_downloadthread::Join() {
    // Joining twice is harmless, since a joined or never started thread is not joinable.
    if (thread_.joinable()) thread_.join();
}

void Cfs_downloadthread::Entry() {
    CLinkWorkerScope worker(linkCloses_);
    // The loop is this object's own copy, so installing another one affects only the next start.
    if (loop_) loop_();
    OnExit();
}

// Takes no mutex on purpose: EndFsDownloadOnLinkClose holds the mutex while it joins this thread,
// and waiting for it here would deadlock.
void Cfs_downloadthread::OnExit() { g_running.store(false); }

bool StartFsDownloadThread() {
    std::lock_guard<std::mutex> lock(g_threadMutex);
    if (g_running.load()) return false;
    g_thread.reset();  // a finished thread is joined here
    // Raised before the thread exists. Set afterwards, it could overwrite the clearing done by a
    // loop that ended at once, and no later start would succeed.
    g_running.store(true);
    // The close count is taken on the calling thread, so a close that happens before the worker
    // gets going still differs from it.
    g_thread = std::make_unique<Cfs_downloadthread>(g_loop, GetLinkCloseCount());
    if (!g_thread->Run()) {
        g_running.store(false);
        g_thread.reset();
        wxLogError("%s", wxGetTranslation("Can't create CreatfsDownloadThread!"));
        return false;
    }
    return true;
}

bool IsFsDownloadRunning() { return g_running.load(); }

void StopFsDownloadThread() {
    // Cleared before the join, so that a loop watching this flag can end on its own.
    g_updating.store(false);
    EndFsDownloadOnLinkClose();
}

void EndFsDownloadOnLinkClose() {
    std::lock_guard<std::mutex> lock(g_threadMutex);
    // The read under way is cut short rather than waited out, with its retries, on a silent device.
    if (g_thread) CutShortWhile([] { return g_running.load(); });
    // Destroying the object joins the thread with the mutex held, so the loop itself must not
    // start or stop the download.
    g_thread.reset();
}
