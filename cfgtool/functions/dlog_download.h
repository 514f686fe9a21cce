// Copying the device's data-log files to the PC. The engine takes the numbers of the download
// queue one by one, finds each in the file list, and copies the file into
// <save folder>/20YYMM/YYMMDD in blocks of 250 bytes; a partial local copy whose first and last
// 150 bytes agree with the device's file is resumed, one that does not is moved aside to ".bak"
// and copied anew. The engine runs on the download thread and reaches the window only through
// the progress sink, which receives file numbers and percentages, never records.
#pragma once

#include "cfgtool/cfsname.h"
#include "cfgtool/comm_link.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>

class ConfigImage;
struct MachineInfo;

enum DownloadProgressKind {
    kDownloadStarts = 0,
    kDownloadFileDone = 1,
    kDownloadChecking = 2,
    kDownloadPercent = 3,
    // A read of the file was left unanswered and is asked again; the file's next progress (its
    // percentage once a block comes, or its end) follows.
    kDownloadNoAnswer = 4,
};

enum : int { kDlogProgressEventId = 6249 };
enum : uint32_t {
    kDlogBlockSize = 250,
    kDlogCheckSize = 150,
    kDlogMinResumeSize = 400,
    kDlogBusyWaitMs = 500,
    kDlogHostNameOffset = 8908,
    kDlogHostNameSize = 32,
};

// What the engine reads the device's files through (ReadDeviceFile in the program).
class IDlogFileSource {
public:
    virtual ~IDlogFileSource() = default;
    // 1 on success with *received bytes, 0 when offline, else 0x80 | code (6: busy). Calls
    // unanswered() each time an attempt of the read was left unanswered and another follows.
    virtual uint8_t Read(uint8_t* destination, uint32_t number, uint32_t offset, uint8_t length,
                         size_t* received, const std::function<void()>& unanswered) = 0;
    // Whether the user took the link (going off line, the power-on reset): reads then answer 0.
    virtual LinkCloseReason LinkClose() const { return kLinkNotClosed; }
};

// The device through the configuration tool's link.
class DeviceDlogFileSource : public IDlogFileSource {
public:
    uint8_t Read(uint8_t* destination, uint32_t number, uint32_t offset, uint8_t length, size_t* received,
                 const std::function<void()>& unanswered) override;
    LinkCloseReason LinkClose() const override { return GetWorkerLinkClose(); }
};

// Where the engine reports; called on the download thread.
class IDlogProgressSink {
public:
    virtual ~IDlogProgressSink() = default;
    // percent: the file's percentage now, or -1 when it does not change.
    virtual void PostProgress(int kind, uint32_t number, int percent) = 0;
    // A file that could not be copied or checked, with the reason.
    virtual void ReportFailure(uint32_t number, const wxString& text) = 0;
    // The link went down, or the user took it (why): the download stopped, filesLeft files stay
    // queued, none copied whole.
    virtual void ReportLinkLost(size_t filesLeft, LinkCloseReason why) = 0;
};

// The log line of a download the link's end stopped.
wxString DlogLinkLostText(size_t filesLeft, LinkCloseReason why);

// A progress event's number and percentage packed into one value, and back; a percentage of -1
// leaves the file's percentage as it is.
long PackDlogProgress(uint32_t number, int percent);
void UnpackDlogProgress(long packed, uint32_t* number, int* percent);

// The device folder name from the host-name field of the Ethernet record: the text up to the
// first zero byte (at most 32 bytes) when it is one plain path component, else "Demo".
wxString DeviceFolderNameFromHost(const uint8_t* field, size_t size);
// From the image when the machine has a communication section and a host-name field.
wxString GetDeviceFolderName(const ConfigImage& image, const MachineInfo& machine);
// The download folder of the settings: save directory + (save name, or the device folder name).
// Ends with a separator.
wxString GetDlogSaveFolder();
// The month folder of a file under a save folder, created with the save folder when missing;
// false when it cannot be made.
bool MakeLocalFolder(const wxString& saveFolder, const Cfsname& file, wxString* monthFolder);

// The states of a local copy.
enum DlogLocalState { kLocalComplete = 0, kLocalMissing = 1, kLocalPartial = 2 };
DlogLocalState GetLocalFileState(const wxString& path, uint32_t deviceSize);
// Renames the file to path + ".bak", replacing an older one.
bool RenameToBak(const wxString& path);
bool CompareBlocks(const uint8_t* a, const uint8_t* b, size_t n);
// n pauses of 1 ms; false as soon as the updating flag is clear after one.
bool WaitWhileUpdating(int n);

// Empties the queue and reads the device's directory again; refused (false, nothing touched)
// while a download runs.
bool RefreshDlogFileList();

// The download loop: processes the queue while the updating flag is set, then clears the flag.
// When the link goes down or the user takes it (a read answers 0) it stops at once, also from a
// busy device's pause: the file in hand and those behind it stay queued, nothing of theirs is
// reported failed, and a later run copies them (the file in hand is resumed or copied anew). The
// file list and the queue are the program's (device_files.h).
bool RunDlogFileDownload(IDlogFileSource& device, const wxString& saveFolder, IDlogProgressSink& sink);
