// Writing files whole: data go to a temporary file beside the target, which is renamed over the
// old file only when every write and the close succeeded. A failure leaves the old file intact.
// A path that is a symbolic link writes the file the link points to and keeps the link; a file
// the user may not write, or that its owner has write-protected, is not replaced.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CAtomicFile {
public:
    CAtomicFile() = default;
    ~CAtomicFile();  // discards an uncommitted temporary file
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Creates the temporary file; false when the folder cannot take it or the file is read-only.
    bool Open(const wxString& path);
    // Appends bytes; false (and the file is doomed) when a write fails.
    bool Write(const void* data, size_t size);
    bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
    // Flushes, closes and renames over the target; false on any failure (target unchanged).
    bool Commit();
    // Drops the temporary file.
    void Discard();

    // errno text of the first failure.
    const wxString& Error() const { return error_; }
    // The last Open failed because the file is read-only for this user.
    bool ReadOnly() const { return readOnly_; }

private:
    void SetError(const char* what);

    int fd_ = -1;
    bool failed_ = false;
    bool readOnly_ = false;
    std::string target_;
    std::string temp_;
    wxString error_;
};

// Writes a whole file atomically; false with *error set on failure (and *readOnly when the file
// was read-only).
bool WriteFileAtomic(const wxString& path, const void* data, size_t size, wxString* error = nullptr,
                     bool* readOnly = nullptr);
bool WriteFileAtomic(const wxString& path, const std::vector<uint8_t>& data, wxString* error = nullptr,
                     bool* readOnly = nullptr);
bool WriteFileAtomic(const wxString& path, const std::string& data, wxString* error = nullptr,
                     bool* readOnly = nullptr);

// What tells one state of a file from another: every save, ours or another program's, changes it.
struct FileStamp {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t seconds = 0;
    int64_t nanoseconds = 0;

    bool operator==(const FileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               seconds == o.seconds && nanoseconds == o.nanoseconds;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
    // Both name one existing file (through links or not).
    bool SameFileAs(const FileStamp& o) const {
        return exists && o.exists && device == o.device && inode == o.inode;
    }
    // A file that is there and that was saved since the known state (none known: not changed).
    bool ChangedSince(const FileStamp& known) const { return exists && known.exists && *this != known; }
};
// The stamp of the file a path names, following links; exists is false when there is none.
FileStamp StampOfFile(const wxString& path);

// Reads a whole file; false when it cannot be opened or read, or exceeds maxSize bytes.
bool ReadWholeFile(const wxString& path, std::vector<uint8_t>* out, size_t maxSize = 256u << 20);
