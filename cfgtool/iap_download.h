// The firmware download: a firmware file (an image pack) unpacked into its image, which a worker
// thread sends to the device in blocks of at most 240 bytes through the device's update service
// (user function 69, sub-functions 21 to 24), reporting progress as log lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

#include <wx/string.h>
#include <wx/translation.h>

#include "base/byte_stream.h"

enum : size_t { kIapBlockSize = 240 };

// The device's update status (reply bytes 2-5).
struct IapStatus {
    uint8_t state = 0;
    uint8_t handle = 0;
    uint8_t busy = 0;
    uint8_t progress = 0;

    // 0 not in the update state, 1 in it and idle, 2 an operation runs.
    int Phase() const;
    bool Ready() const;
    // For handle h: 0 done, 2 running, anything else failed.
    int Result(uint8_t h) const;
};

// Single requests: each takes the link lock, connects, sends without retries and on success
// stores the reply's status; false when the link cannot be opened or the request failed.
bool ReadIapStatus(IapStatus& status);
bool SendIapCommand(uint8_t command, uint8_t handle, IapStatus& status);
bool StartIapErase(uint8_t handle, IapStatus& status);
bool SendIapBlock(uint32_t offset, const uint8_t* bytes, uint8_t length, uint8_t handle, IapStatus& status);
// Polls every 100 ms until the operation of handle h ends; false when it failed, a poll failed
// or the limit ran out while the device still worked. label (may be null) names the progress lines.
bool WaitIapOperation(uint8_t handle, IapStatus& status, int limitMs, const char* label);

// The whole download; false on the first failure (an empty image sends nothing).
bool IapDownload(const uint8_t* image, size_t length);
// Replaces the 100 ms pause between status polls (tests); null restores the clock's sleep.
void SetIapPollSleep(std::function<void(int)> sleep);

// The firmware chooser's filter: its description in the interface language, the pattern kept.
inline wxString FirmwareFileFilter() { return wxGetTranslation("rom files (*.rom)") + "|*.rom"; }

// Unpacks a firmware file; false when it is not a sound image pack.
bool LoadFirmwareImage(const wxString& path, ByteVector* image);
// Asks for a "*.rom" file and starts its download. The caller holds the link lock, connected.
void ChooseAndDownloadFirmware();
// Starts the worker with the image; false (image untouched) when one runs or it cannot start.
bool StartIapDownload(ByteVector& image);
bool IsIapDownloadRunning();
// Waits for a running download to end (tests).
void WaitIapDownload();
// Ends a running download and waits for its thread; nothing of it outlives the call. The download
// sends nothing more, and a request under way is cut short (the link goes down), so a silent
// device holds nothing up. Does nothing when none runs.
void StopIapDownload();
// Raises a running download's stop without waiting for its thread: it sends nothing more and gives
// up its wait for the link. StopIapDownload then joins it.
void AskIapDownloadToStop();
// The worker's body: the log lines around IapDownload (a download the user's Off line or PowerOn
// Reset ended says so); frees the image.
void RunIapDownload(ByteVector& image);

class CIapDownLoadThread {
public:
    // linkCloses: GetLinkCloseCount() when the download was asked for.
    CIapDownLoadThread(ByteVector image, uint64_t linkCloses) : image_(std::move(image)), linkCloses_(linkCloses) {}
    ~CIapDownLoadThread() { Join(); }
    bool Run();
    // The image back, for a thread that could not be started.
    ByteVector TakeImage() { return std::move(image_); }
    void Join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    void Entry();
    void OnExit();

    ByteVector image_;
    uint64_t linkCloses_;
    std::thread thread_;
};
