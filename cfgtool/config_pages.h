// The configuration pages and parameter blocks of the tool, one row each (config_pages.def): the
// code the device and the document know a page by, how many instances the machine description
// gives it, its block of the configuration image, the dictionary leaf that moves the block, its
// document category, and whether a page shows it. The page factories are window code: the page
// libraries read the same rows for them.
#pragma once

#include "cfgtool/doc_category.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class ConfigImage;
struct DevParamRequest;
struct MachineInfo;
struct ConfigPageRow;

// Performs one dictionary operation on the row's block; false when the leaf refuses.
using ParamLeaf = bool (*)(const ConfigPageRow& row, ConfigImage& image, DevParamRequest& request);

enum class PageCount {
    None,     // the description gives no count
    Each,     // one page (and document category) per instance
    Present,  // one page when the count is not 0
};

struct ConfigPageRow {
    const char* label;        // page label and category name
    uint32_t code;            // index << 16 | slot << 8; the instance goes in the low byte
    const char* countKey;     // description key of the count, or null
    int MachineInfo::*count;  // where the count is kept, or null
    PageCount mode;
    size_t block;             // image offset of instance 0
    size_t bytes;             // image bytes of all instances; 0: not an image block
    int instances;            // instances the image holds; the count may not pass them
    ParamLeaf leaf;           // null: not a device parameter
    DocCatFactory category;   // null: no document category
    bool hasPage;

    int Index() const { return static_cast<int>(code >> 16); }
    // Instances the description gives the row's document categories (0 for a row without one)
    // and its pages; 0 when the description disables the row's index.
    int DocumentInstances(const MachineInfo& m) const;
    int PageInstances(const MachineInfo& m) const;
};

struct ConfigPageTable {
    const ConfigPageRow* first;
    size_t count;
    const ConfigPageRow* begin() const { return first; }
    const ConfigPageRow* end() const { return first + count; }
    // The row of a code (its instance byte ignored), or null.
    const ConfigPageRow* Find(uint32_t code) const;
};

// The program's rows, in ascending code.
const ConfigPageTable& ConfigPages();

// The label of a code's row (its instance byte ignored); empty when no row has the code.
wxString ConfigPageLabel(uint32_t code);

// The enable of page index 1 to 8 (MCU to BOARD) in the description; 0 for other indexes.
int CategoryEnable(const MachineInfo& m, int index);

// A page's label with its instance number: the value's low byte is the instance, and 0x80 marks
// one of several instances, which gets the number (instance + 1) appended.
wxString PageLabelWithInstance(const wxString& label, uint32_t value, int* instance = nullptr);
