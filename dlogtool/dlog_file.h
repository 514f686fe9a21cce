// The SD data-log file as the tool reads it: the header with its channel descriptors, the
// header check and its result codes, and access to the fixed-size records by index.
#pragma once

#include "cfgtool/dlog_tables.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

// Result codes of CheckDlogFileHeader. 0 and 8 leave the file usable; the others refuse it.
// 1 to 8 are the format's own; 9 to 13 refuse files that the format's checks let through but
// that cannot be read safely.
enum DlogCheck {
    kDlogCheckOk = 0,
    kDlogCheckTooShort = 1,        // fewer than 4 bytes could be read
    kDlogCheckNoMagic = 2,         // "Zorva." missing
    kDlogCheckBadVersion = 3,      // a version without a header layout (3 and above)
    kDlogCheckTooManyDescriptors = 4,
    kDlogCheckBadDescriptorSize = 5,
    kDlogCheckShortHeader = 6,       // file shorter than the version's header
    kDlogCheckBadCheckByte = 7,      // XOR of the descriptors differs
    kDlogCheckPartialRecord = 8,     // data not a whole number of records; whole records usable
    kDlogCheckBadStampKind = 9,      // time-stamp kind outside 0..2
    kDlogCheckBadDataType = 10,      // a descriptor's data type outside 0..6
    kDlogCheckEmptyRecord = 11,      // record size 0: no descriptor values and no time stamp
    kDlogCheckTooManyValues = 12,    // more than kDlogMaxValues values per record
    kDlogCheckTooManyRecords = 13,   // more records than a 32-bit count holds
};
constexpr int kDlogCheckCodeCount = 14;

// True for the codes that leave the file readable (0 and 8).
inline bool IsDlogCheckUsable(int code) {
    return code == kDlogCheckOk || code == kDlogCheckPartialRecord;
}
// One line on what a check code means, for the check report.
wxString DlogCheckMeaning(int code);
// The check report's line for a code: "sd file check ok.", the warning of code 8, or
// "sd file check error, code N: <meaning>" for every refusing code; each ends in "\n".
wxString DlogCheckReport(int code);

// The value limit (kDlogMaxValues) is stated with the shared tables, for the definitions page.
constexpr size_t kDlogDescriptorSize = 6;
constexpr size_t kDlogFixedHeaderSize = 17;
constexpr size_t kDlogMaxHeaderSize = 317;

// Descriptor limit and header size of a version; false for a version without a layout.
bool DlogVersionLayout(int version, int* descriptorLimit, size_t* headerSize);

// One channel descriptor: count values of one data type from one memory area.
struct DlogChannelDescriptor {
    uint8_t memoryType = 0;
    uint8_t dataType = 0;
    uint16_t start = 0;
    uint16_t count = 0;
};

// The header as read, kept whole because the descriptors are read from it.
class DlogFileHeader {
public:
    const uint8_t* Bytes() const { return bytes_; }
    uint8_t* Bytes() { return bytes_; }

    int Version() const { return bytes_[10]; }
    int DescriptorSize() const { return bytes_[11]; }
    int DescriptorCount() const { return bytes_[12]; }
    int CheckByte() const { return bytes_[13]; }
    int StampKind() const { return bytes_[14]; }
    int SamplePeriod() const { return bytes_[15] | (bytes_[16] << 8); }
    // Descriptor i (0 .. DescriptorCount() − 1, bounded by the header's room).
    DlogChannelDescriptor Descriptor(int i) const;

private:
    uint8_t bytes_[kDlogMaxHeaderSize] = {};
};

// The one loaded data-log file: its names, the open file, the header and the record geometry.
// Record reads are positional, so the export worker and the window never share a file position.
class DlogFileState {
public:
    DlogFileState() = default;
    ~DlogFileState();
    DlogFileState(const DlogFileState&) = delete;
    DlogFileState& operator=(const DlogFileState&) = delete;

    // Closes the previous file, remembers path, folder and name and opens the file read only;
    // false (nothing open, not loaded) when it cannot be opened.
    bool Open(const wxString& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

    // Reads and checks the header of the open file; sets the record size and count, and for
    // the usable codes the header size and the loaded flag. Returns a DlogCheck code.
    int CheckDlogFileHeader();

    // Reads count records from record first into buf (count × RecordSize() bytes); false when
    // the run goes beyond the records or fewer bytes arrive. *whole (may be null) is the number
    // of records read whole, so the first record that could not be read is first + *whole.
    bool ReadRecords(uint32_t first, uint32_t count, uint8_t* buf, uint32_t* whole = nullptr) const;
    // Byte offset of record k.
    uint64_t RecordOffset(uint32_t k) const { return headerSize_ + uint64_t(k) * recordSize_; }

    const wxString& Path() const { return path_; }
    const wxString& Folder() const { return folder_; }
    const wxString& FileName() const { return fileName_; }
    const DlogFileHeader& Header() const { return header_; }
    size_t HeaderSize() const { return headerSize_; }
    uint32_t RecordSize() const { return recordSize_; }
    uint32_t RecordCount() const { return recordCount_; }
    int ValueCount() const { return valueCount_; }

    uint32_t PageOffset() const { return pageOffset_; }
    void SetPageOffset(uint32_t offset) { pageOffset_ = offset; }
    bool IsLoaded() const { return loaded_; }
    // Code of the last header check; -1 before any.
    int LastCheck() const { return lastCheck_; }
    void SetLoaded(bool loaded) { loaded_ = loaded; }

private:
    int Check();

    wxString path_;
    wxString folder_;
    wxString fileName_;
    int fd_ = -1;
    DlogFileHeader header_;
    size_t headerSize_ = 0;
    uint32_t recordSize_ = 0;
    uint32_t recordCount_ = 0;
    int valueCount_ = 0;
    uint32_t pageOffset_ = 0;
    bool loaded_ = false;
    int lastCheck_ = -1;
};
