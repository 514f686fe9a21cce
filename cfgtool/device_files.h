// The device's file store as the transfer layer reaches it (directory, reading, deleting,
// copying to the SD card), the tool's list of device files, the download queue, the flag that
// lets a download go on, and the download worker thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <functional>
#include <thread>

#include "cfgtool/cfsname.h"

enum : size_t { kDirectoryPageEntries = 35 };
enum : uint8_t { kCopyAllFiles = 1, kCopyListedFiles = 2 };

// The tool's list of the device's files (changed only by the download loop while it runs).
CfsnameArray& GetDlogFileList();

// Rebuilds the list from the directory; true when the directory was read to its end.
bool ReadDlogFileList();
// 1 on success (the bytes copied in *received), 0 when the link cannot be opened or went down
// during the request, otherwise
// 0x80 | the link's result code; an exception reply's result already lies at 0x80 + the device's
// code, so a busy device (exception 6) gives 0x86. Sent with 3 retries, one attempt at a time
// under one hold of the link, so that the first the device leaves unanswered is told at once (the
// link's notice that the device does not answer, and unanswered() when given, on this thread
// before the next attempt), not after the last.
uint8_t ReadDeviceFile(uint8_t* destination, uint32_t number, uint32_t offset, uint8_t length,
                       size_t* received = nullptr, const std::function<void()>& unanswered = {});
bool DeleteDeviceFile(uint32_t number);
// numbers: count numbers of 3 bytes each, big-endian.
bool CopyDeviceFilesToSd(uint8_t mode, uint8_t count, const uint8_t* numbers);

int FindDlogFileIndex(uint32_t number);
void ClearDlogDownloadQueue();
void QueueDlogFile(uint32_t number);
// −1 when the number was not queued.
int UnqueueDlogFile(uint32_t number);
// The queue's first number; false when it is empty.
bool FrontDlogFile(uint32_t* number);
size_t DlogDownloadQueueSize();
void SetDlogFsUpdating(bool updating);
bool IsDlogFsUpdating();

// The download loop the thread runs (the data-log file list installs it).
void SetDlogDownloadLoop(std::function<void()> loop);
// Starts the thread unless one runs; false (and an error line) when it cannot be started.
bool StartFsDownloadThread();
bool IsFsDownloadRunning();
// Clears the updating flag and joins the thread (the program's exit, tests).
void StopFsDownloadThread();
// Once the user took the link from the workers (CloseLinkForWorkers): cuts the read under way
// short and joins the thread, which stops at its next read, the file in hand and those behind it
// still queued.
void EndFsDownloadOnLinkClose();

// The worker: runs the download loop once and clears its record when it ends.
class Cfs_downloadthread {
public:
    // linkCloses: GetLinkCloseCount() when the download was asked for.
    Cfs_downloadthread(std::function<void()> loop, uint64_t linkCloses);
    ~Cfs_downloadthread();
    bool Run();
    void Join();

private:
    void Entry();
    void OnExit();

    std::function<void()> loop_;
    uint64_t linkCloses_;
    std::thread thread_;
};
