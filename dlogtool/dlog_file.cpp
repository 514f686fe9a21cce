// Reading an SD data-log file: the header check and positional record reads (64-bit offsets).
#include "dlogtool/dlog_file.h"

#include "dlogtool/dlog_types.h"

#include <wx/filename.h>
#include <wx/translation.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads up to size bytes at offset; the number read (a read error counts as 0 more bytes).
size_t ReadAt(int fd, uint8_t* buf, size_t size, uint64_t offset) {
    // pread may deliver fewer bytes than asked for, so the loop goes on from offset + done until
    // size is reached. It does not move the descriptor's file position, which lets several readers
    // use the same open file.
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, buf + done, size - done, static_cast<off_t>(offset + done));
        // A signal can interrupt the call before a byte arrives. Without the retry this would
        // count as a read error and end the read early.
        if (n < 0 && errno == EINTR) continue;
        // End of file (0) and a real error (below 0) both stop here, so callers tell a short read
        // only by the returned count.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

}  // namespace

wxString DlogCheckMeaning(int code) {
    switch (code) {
        case kDlogCheckOk:
            return wxGetTranslation("header good, whole file is records");
        case kDlogCheckTooShort:
            return wxGetTranslation("fewer than 4 bytes could be read");
        case kDlogCheckNoMagic:
            return wxGetTranslation("magic missing");
        case kDlogCheckBadVersion:
            return wxGetTranslation("unknown file version (only 0, 1 and 2 are read)");
        case kDlogCheckTooManyDescriptors:
            return wxGetTranslation("more descriptors than the version allows");
        case kDlogCheckBadDescriptorSize:
            return wxGetTranslation("descriptor size is not 6");
        case kDlogCheckShortHeader:
            return wxGetTranslation("file shorter than the version's header");
        case kDlogCheckBadCheckByte:
            return wxGetTranslation("descriptor check byte wrong");
        case kDlogCheckPartialRecord:
            return wxGetTranslation("the data after the header is not a whole number of records");
        case kDlogCheckBadStampKind:
            return wxGetTranslation("unknown time-stamp kind");
        case kDlogCheckBadDataType:
            return wxGetTranslation("unknown data type in a descriptor");
        case kDlogCheckEmptyRecord:
            return wxGetTranslation("records hold no time stamp and no values");
        case kDlogCheckTooManyValues:
            return wxString::Format(wxGetTranslation("more than %d values per record"), kDlogMaxValues);
        case kDlogCheckTooManyRecords:
            return wxGetTranslation("more records than the tool can count");
        default:
            return wxGetTranslation("unknown check result");
    }
}

wxString DlogCheckReport(int code) {
    if (code == kDlogCheckOk) return wxGetTranslation("sd file check ok.") + "\n";
    // Code 8 gets a warning rather than an error line, because the whole records stay readable.
    if (code == kDlogCheckPartialRecord)
        return wxGetTranslation("sd file detection problem, data record is not complete, try to transform.") +
               "\n";
    return wxString::Format(wxGetTranslation("sd file check error, code %d: %s"), code,
                            DlogCheckMeaning(code)) +
           "\n";
}

// The header has room for the version's full descriptor limit, however many descriptors are in
// use. Versions 0 and 1 take 17 + 6 * 50 = 317 bytes, exactly kDlogMaxHeaderSize, and version 2
// takes 17 + 6 * 16 = 113. A larger limit needs a larger kDlogMaxHeaderSize. The outputs stay
// untouched when the result is false.
bool DlogVersionLayout(int version, int* descriptorLimit, size_t* headerSize) {
    int limit;
    switch (version) {
        case 0:
        case 1: limit = 50; break;
        case 2: limit = 16; break;
        default: return false;
    }
    *descriptorLimit = limit;
    *headerSize = kDlogFixedHeaderSize + kDlogDescriptorSize * static_cast<size_t>(limit);
    return true;
}

DlogChannelDescriptor DlogFileHeader::Descriptor(int i) const {
    DlogChannelDescriptor d;
    size_t at = kDlogFixedHeaderSize + kDlogDescriptorSize * static_cast<size_t>(i);
    // The count byte can be as high as 255 in a refused header, so the index is bounded by the
    // buffer. Index 49 ends at byte 317 and is read; index 50 gives an all-zero descriptor.
    if (i < 0 || at + kDlogDescriptorSize > kDlogMaxHeaderSize) return d;
    const uint8_t* p = bytes_ + at;
    d.memoryType = p[0];
    d.dataType = p[1];
    // Both words are stored low byte first: bytes 0x34 0x12 give 0x1234.
    d.start = static_cast<uint16_t>(p[2] | (p[3] << 8));
    d.count = static_cast<uint16_t>(p[4] | (p[5] << 8));
    return d;
}

DlogFileState::~DlogFileState() { Close(); }

bool DlogFileState::Open(const wxString& path) {
    // Closing first means a failed open leaves no file open. The names below are set before the
    // attempt, so they then belong to the path that could not be opened.
    Close();
    wxFileName fn(path);
    path_ = path;
    folder_ = fn.GetPath();
    fileName_ = fn.GetFullName();
    // O_CLOEXEC keeps the descriptor from being inherited by programs this process starts.
    fd_ = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    return fd_ >= 0;
}

void DlogFileState::Close() {
    // A second call does nothing, because fd_ is -1 after the first. The header and the record
    // geometry stay until the next check resets them.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    loaded_ = false;
}

int DlogFileState::CheckDlogFileHeader() {
    // Nothing of an earlier file survives a check, so a refused file shows no stale records.
    headerSize_ = 0;
    recordSize_ = 0;
    recordCount_ = 0;
    valueCount_ = 0;
    int code = Check();
    // This flag is what IsLoaded() reports, and it is also set for code 8.
    loaded_ = IsDlogCheckUsable(code);
    lastCheck_ = code;
    return code;
}

int DlogFileState::Check() {
    // Clears the previous header, so a short read cannot leave old bytes behind the new ones. A
    // file of 4 or 5 bytes is then compared against zeros and fails the magic test.
    std::memset(header_.Bytes(), 0, kDlogMaxHeaderSize);
    if (fd_ < 0) return kDlogCheckTooShort;
    uint8_t* b = header_.Bytes();
    // Only the fixed part is read at first, because its version byte decides how long the whole
    // header is.
    size_t got = ReadAt(fd_, b, kDlogFixedHeaderSize, 0);
    if (got < 4) return kDlogCheckTooShort;
    // "Zorva.Dlog" passes, and so does any header whose first six bytes are "Zorva.".
    if (std::memcmp(b, "Zorva.", 6) != 0) return kDlogCheckNoMagic;
    // The fixed fields are not all there: the file cannot hold any version's header.
    if (got < kDlogFixedHeaderSize) return kDlogCheckShortHeader;
    // The format's test is "above 16"; 3 to 16 have no header layout either and get its code.
    int limit = 0;
    size_t headerSize = 0;
    if (!DlogVersionLayout(header_.Version(), &limit, &headerSize)) return kDlogCheckBadVersion;
    if (header_.DescriptorCount() > limit) return kDlogCheckTooManyDescriptors;
    if (header_.DescriptorSize() != static_cast<int>(kDlogDescriptorSize)) return kDlogCheckBadDescriptorSize;
    // Reads the whole header again from offset 0, now that its length is known. The length comes
    // from DlogVersionLayout, so it fits the buffer.
    if (ReadAt(fd_, b, headerSize, 0) < headerSize) return kDlogCheckShortHeader;

    const int n = header_.DescriptorCount();
    uint8_t x = 0;
    // The XOR covers only the descriptors in use, not the unused room after them. With no
    // descriptors x stays 0, so the check byte must be 0 too.
    for (size_t i = 0; i < kDlogDescriptorSize * static_cast<size_t>(n); ++i) x ^= b[kDlogFixedHeaderSize + i];
    if (x != header_.CheckByte()) return kDlogCheckBadCheckByte;

    if (!IsDlogStampKind(header_.StampKind())) return kDlogCheckBadStampKind;
    uint64_t values = 0;
    // A record is the time stamp followed by the values of all descriptors. With a 6-byte stamp
    // and ten 2-byte values it is 6 + 10 * 2 = 26 bytes.
    uint64_t recordSize = static_cast<uint64_t>(DlogStampSize(header_.StampKind()));
    for (int i = 0; i < n; ++i) {
        DlogChannelDescriptor d = header_.Descriptor(i);
        if (!IsDlogDataType(d.dataType)) return kDlogCheckBadDataType;
        values += d.count;
        recordSize += uint64_t(d.count) * static_cast<uint64_t>(DlogDataTypeSize(d.dataType));
    }
    if (values > static_cast<uint64_t>(kDlogMaxValues)) return kDlogCheckTooManyValues;
    // Must come before the division below, which needs a record size other than 0.
    if (recordSize == 0) return kDlogCheckEmptyRecord;

    struct stat st;
    // The size is compared with the header again because the subtraction below is unsigned and
    // would wrap for a smaller file.
    if (::fstat(fd_, &st) != 0 || static_cast<uint64_t>(st.st_size) < headerSize) return kDlogCheckShortHeader;
    uint64_t data = static_cast<uint64_t>(st.st_size) - headerSize;
    uint64_t count = data / recordSize;
    if (count > UINT32_MAX) return kDlogCheckTooManyRecords;

    // The geometry is stored only after every refusing check has passed, so a refused file keeps
    // the zeros set by CheckDlogFileHeader.
    headerSize_ = headerSize;
    recordSize_ = static_cast<uint32_t>(recordSize);
    recordCount_ = static_cast<uint32_t>(count);
    valueCount_ = static_cast<int>(values);
    // With 1000 data bytes and 26-byte records, count is 38 (988 bytes) and 12 bytes remain, which
    // gives code 8.
    return data % recordSize ? kDlogCheckPartialRecord : kDlogCheckOk;
}

bool DlogFileState::ReadRecords(uint32_t first, uint32_t count, uint8_t* buf, uint32_t* whole) const {
    if (whole) *whole = 0;
    // first may equal recordCount_: the subtraction below then gives 0 rather than wrapping. The
    // record size is tested because it divides the byte count further down.
    if (fd_ < 0 || recordSize_ == 0 || first > recordCount_) return false;
    // A run beyond the records reads what there is, so the failure names the right record.
    const uint32_t there = std::min(count, recordCount_ - first);
    // With 100 records, first 90 and count 20, only 10 records are read. The result is then false,
    // but buf holds those 10 and *whole is 10.
    const size_t size = static_cast<size_t>(there) * recordSize_;
    const size_t got = ReadAt(fd_, buf, size, RecordOffset(first));
    // The division drops a record that was cut off: 60 bytes of 26-byte records count as 2.
    if (whole) *whole = static_cast<uint32_t>(got / recordSize_);
    return there == count && got == size;
}
