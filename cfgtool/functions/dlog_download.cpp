// The data-log download engine and the local folder rules.
#include "cfgtool/functions/dlog_download.h"

#include "base/clock.h"
#include "base/text.h"
#include "cfgtool/config_image.h"
#include "cfgtool/device_files.h"
#include "cfgtool/machine_info.h"
#include "link/link_result.h"
#include "cfgtool/tool_folders.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <cstdio>
#include <cstring>
#include <memory>

// Copies the queued data-log files from the device into month folders on the PC. The download loop
// resolves the front queue number to a list entry and gives the engine a job; the engine compares
// lengths and then skips the file, copies it anew, or checks and resumes it. Device reads all pass
// through ReadBlock, which repeats busy blocks and notes a lost link. The updating flag must be
// set before the loop starts, and clearing it stops the work at the next test. A lost link keeps
// the current file queued; other endings remove it.
uint8_t DeviceDlogFileSource::Read(uint8_t* destination, uint32_t number, uint32_t offset, uint8_t length,
                                   size_t* received, const std::function<void()>& unanswered) {
    return ReadDeviceFile(destination, number, offset, length, received, unanswered);
}

namespace {
// Lies outside 0..100, so it cannot be mistaken for a percentage, and leaves bit 31 clear, so the
// packed value stays positive in a 32-bit long.
constexpr uint32_t kUnchanged = 0x7F;
constexpr int kBusyStepMs = 10;
}  // namespace

wxString DlogLinkLostText(size_t filesLeft, LinkCloseReason why) {
    const int n = static_cast<int>(filesLeft);
    switch (why) {
    case kLinkClosedOffline:
        return wxString::Format(wxGetTranslation("Off line: the data-log download stopped. %d files stay queued and "
                                                 "the next Start Upata copies them."),
                                n);
    case kLinkClosedReset:
        return wxString::Format(wxGetTranslation("PowerOn Reset: the data-log download stopped. %d files stay queued "
                                                 "and the next Start Upata copies them."),
                                n);
    case kLinkNotClosed:
        break;
    }
    return wxString::Format(wxGetTranslation("The link to the device was lost: the download stopped. %d files were not "
                                             "copied; they stay queued and the next Start Upata copies them."),
                            n);
}

long PackDlogProgress(uint32_t number, int percent) {
    // The percentage goes in the top byte and the number in the low 24 bits: file 0x012345 at 50 %
    // packs to 0x32012345. Values above 100 are clamped and negative ones become the unchanged
    // mark.
    const uint32_t p = percent < 0 ? kUnchanged : percent > 100 ? 100u : static_cast<uint32_t>(percent);
    return static_cast<long>((p << 24) | (number & 0xFFFFFF));
}

void UnpackDlogProgress(long packed, uint32_t* number, int* percent) {
    const uint32_t v = static_cast<uint32_t>(packed);
    *number = v & 0xFFFFFF;
    *percent = (v >> 24) == kUnchanged ? -1 : static_cast<int>(v >> 24);
}

wxString DeviceFolderNameFromHost(const uint8_t* field, size_t size) {
    const wxString fallback = "Demo";
    if (!field) return fallback;
    size = std::min<size_t>(size, kDlogHostNameSize);
    size_t n = 0;
    while (n < size && field[n] != 0) ++n;
    if (n == 0) return fallback;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = field[i];
        // The scan stopped at the first zero, so c is never 0 here; strchr would otherwise match
        // the terminator of its own list.
        if (c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c)) return fallback;
    }
    const wxString name = FromGbk(reinterpret_cast<const char*>(field), n);
    wxString trimmed = name;
    trimmed.Trim(true).Trim(false);
    // Blanks at either end refuse the name instead of being trimmed off, and "." or ".." would
    // point at an existing folder rather than name a new one.
    if (name.empty() || name == "." || name == ".." || trimmed != name) return fallback;
    return name;
}

wxString GetDeviceFolderName(const ConfigImage& image, const MachineInfo& machine) {
    if (machine.COMM_EN <= 0 || machine.lenHostname <= 0) return "Demo";
    return DeviceFolderNameFromHost(image.At(kDlogHostNameOffset), kDlogHostNameSize);
}

wxString GetDlogSaveFolder() {
    const ToolConfig& c = GetToolConfig();
    // DirName takes the whole string as a directory; a plain wxFileName would read the last
    // component as a file name.
    wxFileName folder = wxFileName::DirName(c.DlogSaveDir);
    folder.AppendDir(c.DlogSaveName.empty() ? GetDeviceFolderName(GetConfigImage(), GetMachineInfo())
                                            : c.DlogSaveName);
    return folder.GetPathWithSep();
}

namespace {

bool EnsureDir(const wxString& path) {
    wxLogNull quiet;  // the engine reports a folder it cannot make itself
    if (wxFileName::DirExists(path)) return true;
    // The second test accepts a folder that came into being between the first test and Mkdir.
    return wxFileName::Mkdir(path, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL) || wxFileName::DirExists(path);
}

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenFile(const wxString& path, const char* mode) { return FilePtr(std::fopen(path.fn_str(), mode)); }

// Length of a file that can be opened for reading; -1 otherwise.
int64_t ReadableLength(const wxString& path) {
    FilePtr f = OpenFile(path, "rb");
    if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) return -1;
    const long n = std::ftell(f.get());
    return n < 0 ? -1 : static_cast<int64_t>(n);
}

bool ReadLocal(const wxString& path, int64_t offset, uint8_t* buffer, size_t n) {
    FilePtr f = OpenFile(path, "rb");
    return f && std::fseek(f.get(), static_cast<long>(offset), SEEK_SET) == 0 &&
           std::fread(buffer, 1, n, f.get()) == n;
}

int PercentOf(uint64_t done, uint32_t size) {
    // An empty file counts as complete, which also avoids dividing by zero. The product is 64-bit
    // because done * 100 passes 32 bits at about 43 million bytes; the division rounds down, so
    // 100 appears only when done reaches size.
    if (size == 0) return 100;
    return static_cast<int>(done * 100u / size);
}

// One file of the queue as the engine copies it.
struct FileJob {
    uint32_t number = 0;
    uint32_t size = 0;
    wxString path;
};

enum class ReadOutcome { kOk, kStopped, kFailed, kLinkLost };
enum class CheckOutcome { kResume, kCopyAnew, kCannotCheck };

// Serves one download run: linkLost_ is set once and never cleared. The device and the sink are
// borrowed and must outlive it.
class Engine {
public:
    Engine(IDlogFileSource& device, IDlogProgressSink& sink) : device_(device), sink_(sink) {}

    void Process(const FileJob& job);
    // A read found the link gone; nothing more is asked of the device.
    bool LinkLost() const { return linkLost_; }

private:
    ReadOutcome ReadBlock(const FileJob& job, uint32_t offset, uint32_t length, uint8_t* buffer);
    CheckOutcome CheckPartial(const FileJob& job, int* percent);
    bool Copy(const FileJob& job, bool resume);
    void Fail(const FileJob& job, const wxString& text) { sink_.ReportFailure(job.number, text); }
    // Any progress of the file replaces what its row showed, a silence too.
    void Post(int kind, uint32_t number, int percent) {
        silenceShown_ = kind == kDownloadNoAnswer;
        sink_.PostProgress(kind, number, percent);
    }

    IDlogFileSource& device_;
    IDlogProgressSink& sink_;
    bool linkLost_ = false;
    // The file's row shows that the device does not answer, until its next progress.
    bool silenceShown_ = false;
};

// Returns kOk only with the full length in buffer. Failures are reported to the sink here, so
// callers just stop; kStopped and kLinkLost are not reported as failures of the file.
ReadOutcome Engine::ReadBlock(const FileJob& job, uint32_t offset, uint32_t length, uint8_t* buffer) {
    for (;;) {
        size_t received = 0;
        // The length travels in one byte; the blocks of 250 and 150 bytes fit.
        const uint8_t result =
            device_.Read(buffer, job.number, offset, static_cast<uint8_t>(length), &received, [this, &job] {
                // Told at the first silence, not after the retries have waited out the device.
                if (!silenceShown_) Post(kDownloadNoAnswer, job.number, -1);
            });
        if (result == 1) {
            // A short reply fails the file, since writing it would shift everything after it.
            if (received == length) return ReadOutcome::kOk;
            Fail(job, wxString::Format(wxGetTranslation("The device sent %d of %d bytes at offset %u."),
                                       static_cast<int>(received), static_cast<int>(length), offset));
            return ReadOutcome::kFailed;
        }
        // Busy arrives as 0x86, that is 0x80 | 6. The pause is at most 50 steps of 10 ms, with the
        // updating flag tested every millisecond and the link between steps. Repeats have no
        // limit; another answer or a stop ends them.
        if (result != 0 && (result & 0x7F) == 6) {
            // In steps: the user's taking the link ends the pause at once (the read is then refused).
            for (int waited = 0; waited < static_cast<int>(kDlogBusyWaitMs) && device_.LinkClose() == kLinkNotClosed;
                 waited += kBusyStepMs)
                if (!WaitWhileUpdating(kBusyStepMs)) return ReadOutcome::kStopped;
            continue;  // the device was busy: the same block again
        }
        if (result == 0) {
            // No failure of this file: the whole download stops and says so once.
            linkLost_ = true;
            return ReadOutcome::kLinkLost;
        }
        Fail(job, wxString::Format(wxGetTranslation("Reading at offset %u failed (code %d)."), offset,
                                   ShownResultCode(result & 0x7F)));
        return ReadOutcome::kFailed;
    }
}

// Decides whether the local copy is a beginning of the device's file by comparing its first and
// last 150 bytes; the middle is not compared.
CheckOutcome Engine::CheckPartial(const FileJob& job, int* percent) {
    const int64_t length = ReadableLength(job.path);
    // A copy longer than the device's file cannot be its beginning. The minimum of 400 keeps the
    // two checked blocks apart and the subtraction for the tail above zero.
    if (length < 0 || length > job.size || length < kDlogMinResumeSize) return CheckOutcome::kCopyAnew;
    uint8_t device[kDlogCheckSize];
    uint8_t local[kDlogCheckSize];
    // A local copy of 1000 bytes is compared at offsets 0 and 850.
    const uint32_t tail = static_cast<uint32_t>(length) - kDlogCheckSize;
    const uint32_t offsets[2] = {0, tail};
    for (uint32_t offset : offsets) {
        const ReadOutcome r = ReadBlock(job, offset, kDlogCheckSize, device);
        // Without the device's bytes nothing is known about the copy: it stays as it is.
        if (r != ReadOutcome::kOk) return CheckOutcome::kCannotCheck;
        if (!ReadLocal(job.path, offset, local, kDlogCheckSize) || !CompareBlocks(device, local, kDlogCheckSize))
            return CheckOutcome::kCopyAnew;
    }
    *percent = PercentOf(static_cast<uint64_t>(length), job.size);
    return CheckOutcome::kResume;
}

// Writes the file from the start, or from the end of the local copy when resuming. False means
// stopped or failed, with failures already reported; blocks written so far remain on disk for a
// later run to check.
bool Engine::Copy(const FileJob& job, bool resume) {
    uint32_t offset = 0;
    FilePtr out;
    if (resume) {
        const int64_t length = ReadableLength(job.path);
        if (length < 0 || length > job.size) {
            Fail(job, wxString::Format(wxGetTranslation("Cannot open %s."), job.path));
            return false;
        }
        // The local length is the device offset of the next byte, and append mode writes at that
        // same position.
        offset = static_cast<uint32_t>(length);
        out = OpenFile(job.path, "ab");
        if (!out) {
            Fail(job, wxString::Format(wxGetTranslation("Cannot open %s."), job.path));
            return false;
        }
    }
    int percent = PercentOf(offset, job.size);
    uint8_t buffer[kDlogBlockSize];
    while (offset < job.size && IsDlogFsUpdating()) {
        // The last block is whatever remains: 1100 bytes go as four blocks of 250 and one of 100.
        const uint32_t length = std::min<uint32_t>(job.size - offset, kDlogBlockSize);
        if (ReadBlock(job, offset, length, buffer) != ReadOutcome::kOk) return false;
        // A new copy starts only with the first good block, so a failed run leaves no file.
        if (!out) out = OpenFile(job.path, "wb");
        // Flushing after each block hands it to the system at once, so an interrupted run leaves
        // its progress in the file and a write error shows up at the block that caused it.
        if (!out || std::fwrite(buffer, 1, length, out.get()) != length || std::fflush(out.get()) != 0) {
            Fail(job, wxString::Format(wxGetTranslation("Cannot write %s."), job.path));
            return false;
        }
        offset += length;
        Clock().SleepMs(1);
        const int previous = percent;
        percent = PercentOf(offset, job.size);
        // After a silence the row shows its percentage again at once.
        if (percent != previous || silenceShown_) Post(kDownloadPercent, job.number, percent);
    }
    if (offset < job.size) return false;  // stopped
    if (!out) out = OpenFile(job.path, "wb");  // an empty device file
    // release() gives up ownership first, so the deleter does not close the file a second time.
    // Closing by hand is needed to see an error, which the deleter would drop.
    if (!out || std::fclose(out.release()) != 0) {
        Fail(job, wxString::Format(wxGetTranslation("Cannot write %s."), job.path));
        return false;
    }
    return true;
}

// Every path ends with kDownloadFileDone, also after a failure or a lost link, so the row is
// always closed.
void Engine::Process(const FileJob& job) {
    switch (GetLocalFileState(job.path, job.size)) {
    case kLocalComplete:
        Post(kDownloadFileDone, job.number, 100);
        return;
    case kLocalMissing:
        Post(kDownloadStarts, job.number, 0);
        Copy(job, false);
        // −1 leaves the percentage where the copy stopped; 100 here would show a failed file as
        // complete.
        Post(kDownloadFileDone, job.number, -1);
        return;
    case kLocalPartial:
        break;
    }
    Post(kDownloadChecking, job.number, 0);
    int percent = 0;
    switch (CheckPartial(job, &percent)) {
    case CheckOutcome::kResume:
        Post(kDownloadPercent, job.number, percent);
        Copy(job, true);
        break;
    case CheckOutcome::kCopyAnew:
        // The rename must come before the copy, which opens the path with "wb" and would empty the
        // old file. If it fails, nothing is copied.
        if (!RenameToBak(job.path)) {
            Fail(job, wxString::Format(wxGetTranslation("Cannot rename %s to .bak; it is kept."), job.path));
            break;
        }
        Post(kDownloadStarts, job.number, 0);
        Copy(job, false);
        break;
    case CheckOutcome::kCannotCheck:
        break;
    }
    Post(kDownloadFileDone, job.number, -1);
}

}  // namespace

// The path is stored before anything is created, so the caller can name the folder in its message
// when this fails.
bool MakeLocalFolder(const wxString& saveFolder, const Cfsname& file, wxString* monthFolder) {
    wxFileName month = wxFileName::DirName(saveFolder);
    month.AppendDir(file.GetFolder());
    *monthFolder = month.GetPath();
    return EnsureDir(saveFolder) && EnsureDir(*monthFolder);
}

DlogLocalState GetLocalFileState(const wxString& path, uint32_t deviceSize) {
    const int64_t length = ReadableLength(path);
    if (length < 0) return kLocalMissing;
    // Only lengths are compared. A local file longer than the device's is partial too, and
    // CheckPartial then has it moved aside.
    return length == deviceSize ? kLocalComplete : kLocalPartial;
}

bool RenameToBak(const wxString& path) { return wxRenameFile(path, path + ".bak", true); }

bool CompareBlocks(const uint8_t* a, const uint8_t* b, size_t n) { return std::memcmp(a, b, n) == 0; }

bool WaitWhileUpdating(int n) {
    for (int i = 0; i < n; ++i) {
        Clock().SleepMs(1);
        if (!IsDlogFsUpdating()) return false;
    }
    return true;
}

bool RefreshDlogFileList() {
    // Refusing during a run keeps the list and queue stable under the download loop, which holds a
    // reference into the list.
    if (IsFsDownloadRunning() || IsDlogFsUpdating()) return false;
    ClearDlogDownloadQueue();
    return ReadDlogFileList();
}

bool RunDlogFileDownload(IDlogFileSource& device, const wxString& saveFolder, IDlogProgressSink& sink) {
    Engine engine(device, sink);
    uint32_t number = 0;
    while (IsDlogFsUpdating() && FrontDlogFile(&number)) {
        const int index = FindDlogFileIndex(number);
        if (index < 0) {
            // A number missing from the list must leave the queue, or the loop would meet it at
            // the front forever.
            UnqueueDlogFile(number);
            continue;
        }
        const Cfsname& file = *GetDlogFileList()[static_cast<size_t>(index)];
        FileJob job;
        job.number = file.number;
        job.size = file.size;
        wxString month;
        if (!MakeLocalFolder(saveFolder, file, &month)) {
            sink.ReportFailure(number, wxString::Format(wxGetTranslation("Cannot create the folder %s."), month));
            sink.PostProgress(kDownloadFileDone, number, -1);
        } else {
            job.path = wxFileName(month, file.GetName()).GetFullPath();
            engine.Process(job);
        }
        // Tested before the file is unqueued, so the count reported includes the file in hand and
        // a later run starts with it.
        if (engine.LinkLost()) {
            sink.ReportLinkLost(DlogDownloadQueueSize(), device.LinkClose());
            break;
        }
        // Reached after a complete copy, a reported failure and a stop through the updating flag
        // alike.
        UnqueueDlogFile(number);
    }
    // Cleared on every way out of the loop; until then RefreshDlogFileList refuses.
    SetDlogFsUpdating(false);
    return true;
}
