// Data-log definition records.
#include "cfgtool/functions/dlog_record.h"

#include "base/byte_order.h"
#include "cfgtool/machine_info.h"

#include <wx/translation.h>

#include <algorithm>
#include <cstring>

// Converts data-log definitions between packed little-endian bytes and editable fields, and checks
// source lists against the limits of the file reader. A DlogDefinition is built from a machine
// description first; its name lists, time ranges and budget then steer Decode, which clamps the
// choices and reads the slots through DlogSourceRecord. Encode is static and consults no
// description, so it bounds selections and source count only by what the record can hold.
// DlogSourcesLimitMessage works apart from both and answers with a text, empty when nothing is
// exceeded.
void DlogSourceRecord::Decode(const uint8_t* bytes) {
    memoryType = bytes[kMemoryType];
    dataFormat = bytes[kDataFormat];
    address = GetU16LE(bytes + kAddress);
    quantity = GetU16LE(bytes + kQuantity);
}

void DlogSourceRecord::Encode(uint8_t* bytes) const {
    bytes[kMemoryType] = memoryType;
    bytes[kDataFormat] = dataFormat;
    PutU16LE(bytes + kAddress, address);
    PutU16LE(bytes + kQuantity, quantity);
}

// dataFormat is a raw byte that the record's own Decode does not check, so the test has to come
// before it indexes the size table. A quantity of 10 in a 4-byte format gives 40.
uint32_t DlogSourceRecord::ByteCount() const {
    return IsDlogDataType(dataFormat) ? static_cast<uint32_t>(quantity) * DlogDataFormatSizes[dataFormat] : 0;
}

wxString DlogSourcesLimitMessage(const std::vector<DlogSourceRecord>& sources) {
    if (sources.size() > static_cast<size_t>(kDlogMaxDescriptors))
        return wxString::Format(wxGetTranslation("A data log records at most %d sources; this one has %zu."),
                                kDlogMaxDescriptors, sources.size());
    // The values bound the bytes of a sample: at most 4 bytes each and the time stamp.
    static_assert(kDlogMaxRecordSize == kDlogMaxStampSize + 4u * kDlogMaxValues, "values bound the record");
    // The count test above leaves at most 16 sources of up to 65535 values, so the sum stays at or
    // below 1048560.
    uint64_t values = 0;
    for (size_t i = 0; i < sources.size(); ++i) {
        const DlogSourceRecord& s = sources[i];
        if (!IsDlogMemoryType(s.memoryType) || !IsDlogDataType(s.dataFormat))
            return wxString::Format(wxGetTranslation("Datalog source %d has an unknown memory type (%d) or data format (%d)."),
                                    static_cast<int>(i + 1), s.memoryType, s.dataFormat);
        values += s.quantity;
    }
    // The limit applies to the sum, so sources that each fit can fail together; a sum of exactly
    // kDlogMaxValues passes.
    if (values > static_cast<uint64_t>(kDlogMaxValues))
        return wxString::Format(wxGetTranslation("The sources record %llu values in a sample; the data-log reader "
                                                 "reads at most %d values in a sample (one column each)."),
                                static_cast<unsigned long long>(values), kDlogMaxValues);
    return wxString();
}

namespace {

template <size_t N>
std::vector<wxString> Names(const wxString (&names)[N], int count) {
    // Clamping both ways keeps the copied range inside the array: a negative count gives an empty
    // list, one above N gives N names.
    const int n = std::max(0, std::min(count, static_cast<int>(N)));
    return std::vector<wxString>(names, names + n);
}

// A stored index within the defined items, or -1 when none is defined.
int Clamp(int stored, size_t items) {
    // An index past the end picks the last item: with 3 items a stored 7 becomes 2, and so does a
    // stored 0xFF.
    if (items == 0) return -1;
    return std::min(stored, static_cast<int>(items) - 1);
}

// 0xFE is the largest index stored as itself. Larger ones become 0xFF because a plain cast would
// wrap, turning 256 into item 0.
uint8_t SelectionByte(int selection) {
    if (selection < 0 || selection > 0xFE) return kDlogNoSelection;
    return static_cast<uint8_t>(selection);
}

}  // namespace

DlogDefinition::DlogDefinition(const DlogInfo& info)
    : triggers_(Names(info.triggerNames, info.triggerCount)),
      marks_(Names(info.markNames, info.markCount)),
      saveModes_(Names(info.saveModeNames, info.saveModeCount)),
      budget_(std::max(0, std::min(info.sourceCount, static_cast<int>(DlogRecordLayout::kSlotCount)))) {
    // One range per kept trigger name keeps ranges_ parallel to triggers_, so RangeOf accepts the
    // same indices.
    for (size_t i = 0; i < triggers_.size(); ++i) ranges_.push_back({info.triggerMin[i], info.triggerMax[i]});
}

DlogTimeRange DlogDefinition::RangeOf(int trigger) const {
    if (trigger < 0 || static_cast<size_t>(trigger) >= ranges_.size()) return {kDefaultTimeMin, kDefaultTimeMax};
    return ranges_[static_cast<size_t>(trigger)];
}

bool DlogDefinition::Decode(const uint8_t* record, DlogRecordFields* fields, wxString* error) const {
    DlogRecordFields f;
    f.trigger = Clamp(record[DlogRecordLayout::kTrigger], triggers_.size());
    f.mark = Clamp(record[DlogRecordLayout::kMark], marks_.size());
    f.saveMode = Clamp(record[DlogRecordLayout::kSaveMode], saveModes_.size());
    // The range belongs to the clamped trigger, so the trigger has to be decoded before the time.
    const DlogTimeRange range = RangeOf(f.trigger);
    const int time = GetU16LE(record + DlogRecordLayout::kTime);
    // With the default range a stored 50 becomes 100 and 40000 becomes 36000. A range whose
    // minimum exceeds its maximum is not applied.
    f.time = static_cast<uint16_t>(range.min <= range.max ? std::max(range.min, std::min(time, range.max)) : time);
    // Sources beyond the budget are dropped without being checked, so an unknown format among them
    // does not refuse the record.
    const size_t count = std::min<size_t>(record[DlogRecordLayout::kSourceCount], static_cast<size_t>(budget_));
    for (size_t i = 0; i < count; ++i) {
        DlogSourceRecord s;
        s.Decode(record + DlogRecordLayout::kSlots + i * DlogSourceRecord::kSize);
        if (!IsDlogMemoryType(s.memoryType) || !IsDlogDataType(s.dataFormat)) {
            if (error)
                *error = wxString::Format(wxGetTranslation("Datalog source %d has an unknown memory type (%d) or "
                                                           "data format (%d); the data log is not loaded."),
                                          static_cast<int>(i + 1), s.memoryType, s.dataFormat);
            return false;
        }
        f.sources.push_back(s);
    }
    *fields = std::move(f);
    return true;
}

void DlogDefinition::Encode(const DlogRecordFields& fields, uint8_t* record) {
    std::memset(record, 0, DlogRecordLayout::kSize);
    record[DlogRecordLayout::kTrigger] = SelectionByte(fields.trigger);
    PutU16LE(record + DlogRecordLayout::kTime, fields.time);
    record[DlogRecordLayout::kMark] = SelectionByte(fields.mark);
    record[DlogRecordLayout::kSaveMode] = SelectionByte(fields.saveMode);
    // The last slot starts at 8 + 15 * 6 = 98 and ends at 104, the record's end. The count byte
    // takes this cut count, so it matches the slots written.
    const size_t count = std::min<size_t>(fields.sources.size(), DlogRecordLayout::kSlotCount);
    for (size_t i = 0; i < count; ++i)
        fields.sources[i].Encode(record + DlogRecordLayout::kSlots + i * DlogSourceRecord::kSize);
    record[DlogRecordLayout::kSourceCount] = static_cast<uint8_t>(count);
}
