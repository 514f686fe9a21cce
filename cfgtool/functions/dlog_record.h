// One data-log definition of the configuration image (104 bytes: trigger mode, time value, mark,
// file save mode and up to 16 sources of 6 bytes) and what the machine description lets it hold:
// the names of the trigger modes with their time ranges, the marks, the file save modes and the
// source budget. Decoding clamps every choice to what the description defines and refuses sources
// whose memory type or data format lies outside the shared tables.
#pragma once

#include "cfgtool/dlog_tables.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct DlogInfo;

// One memory range a data log records.
struct DlogSourceRecord {
    uint8_t memoryType = kDlogMemVB;
    uint8_t dataFormat = kDlogUint16;
    uint16_t address = 0;
    uint16_t quantity = 1;

    enum : size_t { kSize = 6, kMemoryType = 0, kDataFormat = 1, kAddress = 2, kQuantity = 4 };

    void Decode(const uint8_t* bytes);
    void Encode(uint8_t* bytes) const;
    // Bytes of one sample: quantity × the size of the format (0 for a format outside the table).
    uint32_t ByteCount() const;
    bool operator==(const DlogSourceRecord& o) const {
        return memoryType == o.memoryType && dataFormat == o.dataFormat && address == o.address &&
               quantity == o.quantity;
    }
};

// Layout of the 104-byte record.
struct DlogRecordLayout {
    enum : size_t {
        kTrigger = 0,
        kTime = 1,  // u16, unaligned
        kMark = 3,
        kSaveMode = 4,
        kReserved1 = 5,
        kSourceCount = 6,
        kReserved2 = 7,
        kSlots = 8,
        kSlotCount = 16,
        kSize = kSlots + kSlotCount * DlogSourceRecord::kSize,
    };
};
static_assert(DlogRecordLayout::kTime + 2 == DlogRecordLayout::kMark, "time value is two bytes");
static_assert(DlogRecordLayout::kSize == 104, "a data-log record is 104 bytes");
static_assert(DlogSourceRecord::kQuantity + 2 == DlogSourceRecord::kSize, "a source is 6 bytes");

static_assert(DlogRecordLayout::kSlotCount == kDlogMaxDescriptors, "one file descriptor per source");

// The first limit of the SD file reader that the files of these sources would pass, as a message
// that names it; empty when every file they make reads back: the sources (one file descriptor
// each), the values of a sample, and a format or memory type outside the tables.
wxString DlogSourcesLimitMessage(const std::vector<DlogSourceRecord>& sources);

// A selection index stored as one byte: -1 (a choice without items) is stored as 0xFF.
enum : uint8_t { kDlogNoSelection = 0xFF };

// The record as the page shows it.
struct DlogRecordFields {
    int trigger = 0;  // -1: none
    uint16_t time = 0;
    int mark = 0;      // -1: none
    int saveMode = 0;  // -1: none
    std::vector<DlogSourceRecord> sources;
};

struct DlogTimeRange {
    int min;
    int max;
};

// What one data log of the machine offers.
class DlogDefinition {
public:
    enum { kDefaultTimeMin = 100, kDefaultTimeMax = 36000, kDefaultTime = 1000 };

    DlogDefinition() = default;
    // Counts above the tables are cut; the budget is kept within 0..16.
    explicit DlogDefinition(const DlogInfo& info);

    const std::vector<wxString>& TriggerNames() const { return triggers_; }
    const std::vector<wxString>& MarkNames() const { return marks_; }
    const std::vector<wxString>& SaveModeNames() const { return saveModes_; }
    int Budget() const { return budget_; }
    // The time range of a trigger mode; the range the time control is created with for an index
    // the description does not define.
    DlogTimeRange RangeOf(int trigger) const;

    // The fields of a stored record. Trigger, mark and save mode are clamped to the defined items
    // (-1 when there are none), the time to the trigger's range, and the sources to the budget.
    // False (fields untouched, *error set) when a kept source names a memory type or data format
    // that the tables do not have.
    bool Decode(const uint8_t* record, DlogRecordFields* fields, wxString* error) const;
    // The 104 bytes of the fields; at most 16 sources are written, reserved bytes and unused
    // slots are zero.
    static void Encode(const DlogRecordFields& fields, uint8_t* record);

private:
    std::vector<wxString> triggers_;
    std::vector<DlogTimeRange> ranges_;
    std::vector<wxString> marks_;
    std::vector<wxString> saveModes_;
    int budget_ = 1;
};
