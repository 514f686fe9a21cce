// Memory grid layout, cell elements and value texts.
#include "monitor/memory_grid_model.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "base/num_text.h"
#include "transfer/control_memory.h"
#include "model/cpu_types.h"
#include "model/operand_kind.h"

bool ControlMemoryReader::ReadBytes(bool online, int offset, uint8_t* out, int count) const {
    if (!memory_ || count <= 0) return false;
    // The same lock guards re-sizing of both images, so the project image is read under it too.
    std::lock_guard<std::mutex> lock(memory_->LiveLock());
    const uint8_t* image = online ? memory_->GetLiveImage() : memory_->GetStoredImage();
    const int size = memory_->GetSize();
    // Comparing with size - count avoids an overflow of offset + count. On failure out is left as
    // it was; there are no partial copies.
    if (!image || offset < 0 || offset > size - count) return false;
    std::memcpy(out, image + offset, count);
    return true;
}

namespace {

bool IsByteArea(int type) { return type >= OPK_IB && type <= OPK_LB; }
bool IsBitArea(int type) { return type == OPK_T || type == OPK_C; }

// The kind a byte area's cells are named by, per data length.
int NameKind(int type, MemoryDataLength length) {
    if (!IsByteArea(type)) return type;
    // This table's order must match the order of the byte kinds from OPK_IB, and the word and
    // double-word kinds must follow the same order, since one index i serves all three.
    static const int kBitKinds[] = {OPK_I, OPK_Q, OPK_M, OPK_SM, OPK_S, OPK_V, OPK_L};
    const int i = type - OPK_IB;
    switch (length) {
        case MDL_BIT: return kBitKinds[i];
        case MDL_16: return OPK_IW + i;
        case MDL_32: return OPK_ID + i;
        default: return type;
    }
}

// The area size counts bits for T and C, bytes for byte areas and 2-byte units for the rest. A
// result of 0 puts every cell outside the area.
int AreaBytes(int cpuType, int type) {
    const int size = GetOperandAreaSize(cpuType, type);
    if (size <= 0) return 0;
    if (IsBitArea(type)) return (size + 7) / 8;
    if (IsByteArea(type)) return size;
    return 2 * size;
}

}  // namespace

MemoryGridModel::MemoryGridModel(int cpuType, const MemoryTableSettings& settings)
    : cpuType_(cpuType), settings_(settings) {
    const int type = settings.memoryType;
    const int count = settings.count > 0 ? settings.count : 0;
    // The count is in the area's own unit: 10 elements of T take (10 + 7) / 8 = 2 bytes, so a
    // table of bits has 16 cells, not 10.
    if (IsBitArea(type))
        byteCount_ = (count + 7) / 8;
    else if (IsByteArea(type))
        byteCount_ = count;
    else
        byteCount_ = 2 * count;

    const bool binary = settings.displayType == MDT_BINARY;
    switch (settings.dataLength) {
        case MDL_BIT:
            bitsPerCell_ = 1;
            cellCount_ = 8 * byteCount_;
            columns_ = 8;
            break;
        case MDL_16:
            bitsPerCell_ = 16;
            cellCount_ = byteCount_ / 2;
            columns_ = binary ? 5 : 10;
            break;
        case MDL_32:
            bitsPerCell_ = 32;
            cellCount_ = byteCount_ / 4;
            columns_ = 5;
            break;
        default:
            bitsPerCell_ = 8;
            cellCount_ = byteCount_;
            columns_ = binary ? 5 : 10;
            break;
    }
    // Rounded up: 12 cells in 10 columns take 2 rows. The last row may be partly filled, and
    // GetCellElement refuses its empty places.
    rows_ = (cellCount_ + columns_ - 1) / columns_;
    base_ = GetOperandImageOffset(cpuType, type, settings.start);
    areaOffset_ = GetOperandAreaOffset(cpuType, type);
    areaBytes_ = AreaBytes(cpuType, type);
}

bool MemoryGridModel::GetShownBytes(int* offset, int* count) const {
    const int64_t shown = bitsPerCell_ == 1 ? (int64_t{cellCount_} + 7) / 8 : int64_t{cellCount_} * (bitsPerCell_ / 8);
    // Intersects the table's bytes with the area's. With an area of 50 bytes at 100 and a table of
    // 20 bytes from 140, the result is offset 140 and count 10.
    const int64_t from = std::max<int64_t>(base_, areaOffset_);
    const int64_t to = std::min<int64_t>(base_ + shown, int64_t{areaOffset_} + areaBytes_);
    if (to <= from) return false;
    *offset = static_cast<int>(from);
    *count = static_cast<int>(to - from);
    return true;
}

bool MemoryGridModel::GetCellElement(int row, int column, MemoryCellElement* out) const {
    if (row < 0 || column < 0 || column >= columns_) return false;
    // Computed in 64 bits, so a huge row number is refused instead of wrapping around to a valid
    // cell.
    const int64_t i64 = static_cast<int64_t>(row) * columns_ + column;
    if (i64 >= cellCount_) return false;
    const int i = static_cast<int>(i64);
    const int type = settings_.memoryType;
    const int start = settings_.start;
    MemoryCellElement e;
    e.nameKind = NameKind(type, settings_.dataLength);
    if (IsBitArea(type)) {
        e.imageOffset = base_ + i / 8;
        e.bitInByte = i % 8;
        // Numbering begins at the multiple of 8 at or below start, with bit 0 first: for start 10,
        // cell 0 is address 8 and cell 3 is address 11.
        e.address = 8 * (start / 8) + i;
    } else if (bitsPerCell_ == 1) {
        e.imageOffset = base_ + i / 8;
        // The highest bit comes first, as in written binary: cell 0 is bit 7 of the first byte and
        // cell 10 is bit 5 of the second.
        e.bitInByte = 7 - i % 8;
        if (IsByteArea(type)) {
            e.address = start + i / 8;
            e.bit = e.bitInByte;
        } else {
            e.address = start + i;
        }
    } else {
        e.byteCount = bitsPerCell_ / 8;
        e.imageOffset = base_ + i * e.byteCount;
        // A byte area counts bytes, so 16-bit cells from start 100 are named 100, 102, 104; in the
        // other areas the address advances by one per cell.
        e.address = IsByteArea(type) ? start + i * e.byteCount : start + i;
    }
    // A table made for another CPU type (or a range past its end) never reads beyond the area.
    const int64_t rel = static_cast<int64_t>(e.imageOffset) - areaOffset_;
    e.inArea = rel >= 0 && rel + e.byteCount <= areaBytes_;
    *out = e;
    return true;
}

// Returns 0 for a missing reader, a cell outside the table or the area, or a failed read, so
// callers cannot tell these from a stored zero.
uint32_t MemoryGridModel::ReadCell(const IMemoryImageReader* reader, int row, int column) const {
    MemoryCellElement e;
    if (!reader || !GetCellElement(row, column, &e) || !e.inArea) return 0;
    uint8_t bytes[4] = {0, 0, 0, 0};
    if (!reader->ReadBytes(online_, e.imageOffset, bytes, e.byteCount)) return 0;
    if (e.bitInByte >= 0) return (bytes[0] >> e.bitInByte) & 1u;
    uint32_t v = 0;
    // The lowest address holds the low byte: the bytes 34 12 give hex 1234.
    for (int k = e.byteCount - 1; k >= 0; --k) v = (v << 8) | bytes[k];
    return v;
}

wxString MemoryGridModel::GetCellText(const IMemoryImageReader* reader, int row,
                                      int column) const {
    MemoryCellElement e;
    if (!GetCellElement(row, column, &e)) return wxString();
    const wxString value =
        FormatMemoryValue(ReadCell(reader, row, column), settings_.displayType, settings_.dataLength);
    if (hideAddress_) return value;
    return FormatOperandAddress(e.nameKind, e.address, e.bit) + "= " + value;
}

wxString FormatOperandAddress(int kind, int address, int bit) {
    const wxString name = GetOperandKindName(kind);
    if (kind >= OPK_I && kind <= OPK_V) return wxString::Format("%s%d.%d", name, address, bit);
    return wxString::Format("%s%-3d", name, address);
}

wxString FormatMemoryValue(uint32_t value, MemoryDisplayType displayType,
                           MemoryDataLength dataLength) {
    static const int kBits[] = {1, 8, 16, 32};
    const int bits = dataLength >= MDL_BIT && dataLength <= MDL_32 ? kBits[dataLength] : 8;
    // Shifting a 32-bit value by 32 is undefined in C++, so the full width gets its own mask.
    const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
    const uint32_t v = value & mask;
    switch (displayType) {
        case MDT_SIGNED: {
            int64_t s = v;
            // Two's complement: 16-bit FFFE is 65534, and less 65536 it gives -2. A single bit is
            // exempt, so 1 stays 1 and does not become -1.
            if (bits > 1 && (v >> (bits - 1)) & 1u) s -= int64_t{1} << bits;
            return wxString::Format("%lld", static_cast<long long>(s));
        }
        case MDT_UNSIGNED:
            return wxString::Format("%u", static_cast<unsigned>(v));
        case MDT_HEX:
            switch (bits) {
                case 1: return wxString::Format("%X", value > 0 ? 1u : 0u);
                case 16: return wxString::Format("%.4X", static_cast<unsigned>(v));
                case 32: return wxString::Format("%.8X", static_cast<unsigned>(v));
                default: return wxString::Format("%.2X", static_cast<unsigned>(v));
            }
        case MDT_BINARY: {
            wxString text;
            for (int b = bits - 1; b >= 0; --b) {
                text += ((v >> b) & 1u) ? '1' : '0';
                // Puts a dash between groups of four bits counted from the right: hex A5 in 8 bits
                // reads 1010-0101.
                if (b > 0 && b % 4 == 0) text += '-';
            }
            return text;
        }
        case MDT_FLOAT: {
            float f;
            // Takes all 32 bits of the unmasked value, whatever the data length: hex 3F800000
            // reads as 1.
            std::memcpy(&f, &value, sizeof f);
            return FormatDouble(f, "%.7g");
        }
    }
    return wxString::Format("%d", static_cast<int>(value));
}
