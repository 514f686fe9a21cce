// Layout and cell texts of one memory table's grid: which element of the memory image each cell
// shows, its operand name and its value text. The grid window only asks this model.
#pragma once

#include <wx/string.h>

#include <cstdint>

#include "monitor/memory_types.h"

class CControlMemory;

// Read access to the two byte images of the controller memory.
class IMemoryImageReader {
public:
    virtual ~IMemoryImageReader() = default;
    // Copies count bytes at offset from the live image (online) or the project image, holding
    // that image's lock for the whole copy. False when the image is missing or the bytes do not
    // lie wholly inside it.
    virtual bool ReadBytes(bool online, int offset, uint8_t* out, int count) const = 0;
};

// The reader over the project's CControlMemory (null reads as no image).
class ControlMemoryReader : public IMemoryImageReader {
public:
    explicit ControlMemoryReader(const CControlMemory* memory) : memory_(memory) {}
    bool ReadBytes(bool online, int offset, uint8_t* out, int count) const override;

private:
    const CControlMemory* memory_;
};

// The element a cell shows.
struct MemoryCellElement {
    int nameKind = 0;    // operand kind of the cell's name
    int address = 0;     // element number, or byte number for bit kinds
    int bit = -1;        // bit of the byte for the bit kinds I..L and V, else -1
    int imageOffset = 0; // first byte in the image
    int byteCount = 1;   // bytes read (1 for bits)
    int bitInByte = -1;  // bit of the byte read for bit cells, else -1
    bool inArea = true;  // false: outside the memory area of the CPU type, reads as 0
};

// "VB0  " / "V0.7": the operand name of a cell.
wxString FormatOperandAddress(int kind, int address, int bit);
// The text of a value by display type and data length.
wxString FormatMemoryValue(uint32_t value, MemoryDisplayType displayType,
                           MemoryDataLength dataLength);

class MemoryGridModel {
public:
    MemoryGridModel(int cpuType, const MemoryTableSettings& settings);

    int GetRows() const { return rows_; }
    int GetColumns() const { return columns_; }
    int GetCellCount() const { return cellCount_; }
    int GetByteCount() const { return byteCount_; }
    int GetBitsPerCell() const { return bitsPerCell_; }
    const MemoryTableSettings& GetSettings() const { return settings_; }

    void SetOnline(bool online) { online_ = online; }
    bool IsOnline() const { return online_; }
    void SetHideAddress(bool hide) { hideAddress_ = hide; }
    bool GetHideAddress() const { return hideAddress_; }

    // The bytes of the image the cells show, within the memory area; false when none are.
    bool GetShownBytes(int* offset, int* count) const;
    // False for a cell at or beyond the cell count.
    bool GetCellElement(int row, int column, MemoryCellElement* out) const;
    // The cell's value, zero-extended to 32 bits; 0 without an image, outside the area or the
    // image, and for empty cells.
    uint32_t ReadCell(const IMemoryImageReader* reader, int row, int column) const;
    // Empty for empty cells; else the value text, preceded by the name and "= " unless hidden.
    wxString GetCellText(const IMemoryImageReader* reader, int row, int column) const;

private:
    int cpuType_;
    MemoryTableSettings settings_;
    int byteCount_ = 0;
    int bitsPerCell_ = 8;
    int cellCount_ = 0;
    int columns_ = 10;
    int rows_ = 0;
    int base_ = 0;       // image offset of the range's first element
    int areaOffset_ = 0; // image offset of the area's first byte
    int areaBytes_ = 0;  // bytes of the area for the CPU type
    bool online_ = false;
    bool hideAddress_ = false;
};
