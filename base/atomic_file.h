// Writing files whole: data go to a temporary file beside the target, which is renamed over the
// old file only when every write and the close succeeded. A failure leaves the old file intact.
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

    // Creates the temporary file; false when the folder cannot take it.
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

private:
    void SetError(const char* what);

    int fd_ = -1;
    bool failed_ = false;
    std::string target_;
    std::string temp_;
    wxString error_;
};

// Writes a whole file atomically; false with *error set on failure.
bool WriteFileAtomic(const wxString& path, const void* data, size_t size, wxString* error = nullptr);
bool WriteFileAtomic(const wxString& path, const std::vector<uint8_t>& data, wxString* error = nullptr);
bool WriteFileAtomic(const wxString& path, const std::string& data, wxString* error = nullptr);

// Reads a whole file; false when it cannot be opened or read, or exceeds maxSize bytes.
bool ReadWholeFile(const wxString& path, std::vector<uint8_t>* out, size_t maxSize = 256u << 20);
