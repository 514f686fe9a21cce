// Writing files whole: data go to a temporary file beside the target, which is renamed over the
// old file only when every write and the close succeeded. A failure leaves the old file intact.
// A path that is a symbolic link writes the file the link points to and keeps the link; a file
// the user may not write, or that its owner has write-protected, is not replaced. The new file
// keeps the old one's mode, and its owner and group where this user may give them; a new file
// takes its mode from the umask. The folder is synced after the rename, so the save outlives a
// power loss.
#pragma once

#include "base/content_digest.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How a file's state differs from a known one.
enum class StampChange {
    kNone,
    kSaved,           // another file under the name, another size or modification time
    kChangeTimeOnly,  // a chmod, chown or link moves the change time too: the content tells
};

// What tells one state of a file from another: every save, ours or another program's, changes it.
struct FileStamp {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t seconds = 0;  // modification time
    int64_t nanoseconds = 0;
    // The change time: moved on by every write, whatever the modification time is set to, so a
    // rewrite of the same size within one tick of a coarse clock is still told.
    int64_t changeSeconds = 0;
    int64_t changeNanoseconds = 0;
    // The digest of the content read or written in this state, when known.
    bool hasDigest = false;
    ContentDigest digest{};

    // The same state on disk; the digest, known only for a file read or written, is not compared.
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               seconds == o.seconds && nanoseconds == o.nanoseconds && changeSeconds == o.changeSeconds &&
               changeNanoseconds == o.changeNanoseconds;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
    // Both name one existing file (through links or not).
    bool SameFileAs(const FileStamp& o) const {
        return exists && o.exists && device == o.device && inode == o.inode;
    }
    // How this state differs from the known one, by the stamps alone (a file not there, or none
    // known: kNone).
    StampChange ChangeSince(const FileStamp& known) const {
        if (!exists || !known.exists) return StampChange::kNone;
        if (!SameFileAs(known) || size != known.size || seconds != known.seconds ||
            nanoseconds != known.nanoseconds)
            return StampChange::kSaved;
        if (changeSeconds != known.changeSeconds || changeNanoseconds != known.changeNanoseconds)
            return StampChange::kChangeTimeOnly;
        return StampChange::kNone;
    }
};

// Why a save may not go where it was asked, so that saving elsewhere is the way out.
enum class SaveRefusal {
    kNone,
    kReadOnlyFile,       // the file is read-only for this user
    kFolderTakesNoFile,  // the folder that holds the file takes no new file (the temporary one)
    // The file cannot be written there for another reason of the place: a name too long for its
    // folder, a folder that lets only the owner replace another user's file, a full or failing
    // disk, a folder gone. The error says which.
    kCannotWriteThere,
};

// The step of a save that failed first, so its message says what really failed.
enum class AtomicWriteStep {
    kNone,
    kOpen,     // the file could not be opened for saving: the temporary file, a link, the name
    kWrite,    // the file opened, and writing, flushing or closing it failed (a full disk, ...)
    kReplace,  // what was written could not take the old file's place (a sticky folder, ...)
};

// What a write found besides its success.
struct AtomicWriteReport {
    wxString error;  // errno text of the first failure
    AtomicWriteStep failedStep = AtomicWriteStep::kNone;  // the step of the first failure
    SaveRefusal refusal = SaveRefusal::kNone;
    wxString folder;        // the folder that holds the file, links followed
    bool ownerKept = true;  // false: saved, but the old file's owner or group could not be given
                            // to the new one, which now belongs to this user
    bool modeKept = true;   // false: saved, but the old file's mode could not be given to the new
                            // one, which only this user may read and write
    FileStamp stamp;        // after a commit: the file written, taken from it and not from its name
};

class CAtomicFile {
public:
    CAtomicFile() = default;
    ~CAtomicFile();  // discards an uncommitted temporary file
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Creates the temporary file; false when the folder cannot take it or the file is read-only.
    // Its name fits beside any name the folder allows.
    // The temporary file gets the old file's owner, group and mode (what of them this user may
    // give), or for a new file the mode the umask leaves of 0666.
    bool Open(const wxString& path);
    // Appends bytes; false (and the file is doomed) when a write fails.
    bool Write(const void* data, size_t size);
    bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
    // Flushes, closes and renames over the target, then syncs the folder; false on any failure
    // (target unchanged). Stamp() is then the file written.
    bool Commit();
    // Drops the temporary file.
    void Discard();

    // errno text of the first failure.
    const wxString& Error() const { return report_.error; }
    // The last Open or Commit failed for a reason of the place (the file read-only for this user,
    // a folder that takes no new file, ...): Refusal() tells which; the file is unchanged and
    // saving under another name or in another folder is the way out.
    bool Refused() const { return report_.refusal != SaveRefusal::kNone; }
    SaveRefusal Refusal() const { return report_.refusal; }
    // The folder that holds the file (links followed), known once Open has run.
    const wxString& Folder() const { return report_.folder; }
    // False when the old file's owner or group could not be kept (Open tells it).
    bool OwnerKept() const { return report_.ownerKept; }
    // False when the old file's mode could not be kept (Open tells it).
    bool ModeKept() const { return report_.modeKept; }
    // The stamp of the file written by the last successful Commit.
    const FileStamp& Stamp() const { return report_.stamp; }
    const AtomicWriteReport& Report() const { return report_; }

private:
    void SetError(const wxString& what);
    // SetError, and a refusal of the place when errno is one that another folder would avoid.
    void SetPlaceError(const wxString& what);

    int fd_ = -1;
    bool failed_ = false;
    AtomicWriteStep step_ = AtomicWriteStep::kNone;  // the step under way
    std::string target_;
    std::string temp_;
    CContentDigest digest_;  // of the bytes written
    AtomicWriteReport report_;
};

// Writes a whole file atomically; false with *error set on failure (and *refused when a reason
// of the place refused it: the file read-only, its folder taking no new file, ...).
bool WriteFileAtomic(const wxString& path, const void* data, size_t size, wxString* error = nullptr,
                     bool* refused = nullptr);
bool WriteFileAtomic(const wxString& path, const std::vector<uint8_t>& data, wxString* error = nullptr,
                     bool* refused = nullptr);
bool WriteFileAtomic(const wxString& path, const std::string& data, wxString* error = nullptr,
                     bool* refused = nullptr);

// The first line of a failed save's message, by the step that failed first: "Could not open this
// file for saving.", "Could not write this file." or "Could not replace this file." (kNone: the
// first).
const char* SaveFailedHeadline(AtomicWriteStep step);

// The stamp of the file a path names, following links; exists is false when there is none.
FileStamp StampOfFile(const wxString& path);
// The stamp with the digest of the file's content; no digest when it could not be read whole or
// changed while it was read.
FileStamp StampAndDigestOfFile(const wxString& path);
// The state a document read: before is the stamp taken before it read path, with the digest of
// the whole content it read (hasDigest false when it has none). The digest stays only while the
// file is still in that state, and so holds what was read; the file is not read again, as a save
// by another program since the read would then be taken for what the document holds.
FileStamp StampOfFileRead(const wxString& path, const FileStamp& before);
// The file at path was saved since the known state (no file there, or none known: false). When
// only its change time moved, its content tells: compared with the known digest (none known: it
// counts as saved).
bool FileChangedSince(const wxString& path, const FileStamp& known);

// Reads a whole file; false when it cannot be opened or read, or exceeds maxSize bytes.
bool ReadWholeFile(const wxString& path, std::vector<uint8_t>* out, size_t maxSize = 256u << 20);
