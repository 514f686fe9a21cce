// The table of configuration pages and parameter blocks, built from config_pages.def.
#include "cfgtool/config_pages.h"

#include "cfgtool/config_image.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/param_leaves.h"

namespace {

// Builds a constant table of page and block rows and answers lookups on it. The row list is
// expanded through macros, and this template turns each row's category type into a factory
// function pointer. Lookups mask the instance byte off a code, while instance counts are read from
// the machine description through the row's member pointer, once the enable for the row's index
// has been checked.
template <class Category>
struct CategoryOf {
    static DocCat_page* Make(IDocumentPage* page, uint32_t id, uint32_t value) { return new Category(page, id, value); }
    static constexpr DocCatFactory kFactory = &Make;
};
// Rows naming void get a null factory, which DocumentInstances reads as no category.
template <>
struct CategoryOf<void> {
    static constexpr DocCatFactory kFactory = nullptr;
};

using C = ConfigImage;
using M = MachineInfo;
using namespace param_leaves;

// The trailing comma lets consecutive rows form the initializer list; the page and block macros
// drop the name argument and differ in the final flag.
#define CONFIG_ROW(label, code, key, count, mode, block, bytes, instances, leaf, category, page) \
    {label, code, key, count, PageCount::mode, block, bytes, instances, leaf, CategoryOf<category>::kFactory, page},
#define CONFIG_PAGE(name, label, code, key, count, mode, block, bytes, instances, leaf, category, page) \
    CONFIG_ROW(label, code, key, count, mode, block, bytes, instances, leaf, category, true)
#define CONFIG_BLOCK(name, label, code, key, count, mode, block, bytes, instances, leaf, category) \
    CONFIG_ROW(label, code, key, count, mode, block, bytes, instances, leaf, category, false)
const ConfigPageRow kRows[] = {
#include "cfgtool/config_pages.def"
};
#undef CONFIG_BLOCK
#undef CONFIG_PAGE
#undef CONFIG_ROW

const ConfigPageTable kTable{kRows, sizeof kRows / sizeof kRows[0]};

}  // namespace

int ConfigPageRow::DocumentInstances(const MachineInfo& m) const {
    // The null test on count must come before the member pointer is used below.
    if (!category || !count || mode != PageCount::Each || CategoryEnable(m, Index()) <= 0) return 0;
    return m.*count;
}

int ConfigPageRow::PageInstances(const MachineInfo& m) const {
    if (!count || CategoryEnable(m, Index()) <= 0) return 0;
    // With a count of 3, Each gives 3 pages and Present gives 1.
    switch (mode) {
    case PageCount::Each: return m.*count;
    case PageCount::Present: return m.*count > 0 ? 1 : 0;
    case PageCount::None: break;
    }
    return 0;
}

const ConfigPageRow* ConfigPageTable::Find(uint32_t code) const {
    // 0x00020103 is looked up as 0x00020100, so a row's own code must have a zero low byte to be
    // found.
    const uint32_t key = code & ~0xFFu;
    for (const ConfigPageRow& row : *this)
        if (row.code == key) return &row;
    return nullptr;
}

const ConfigPageTable& ConfigPages() { return kTable; }

wxString ConfigPageLabel(uint32_t code) {
    const ConfigPageRow* row = kTable.Find(code);
    return row ? wxString::FromUTF8(row->label) : wxString();
}

int CategoryEnable(const MachineInfo& m, int index) {
    const int enables[] = {m.MCU_EN, m.PUBLIC_EN, m.COMM_EN, m.EMAIL_EN, m.SOE_EN, m.DLOGFS_EN, m.IO_EN, m.BOARD_EN};
    // Index 1 reads the first entry, so the order of the array is the index order.
    return index >= 1 && index <= 8 ? enables[index - 1] : 0;
}

wxString PageLabelWithInstance(const wxString& label, uint32_t value, int* instance) {
    int item = static_cast<int>(value & 0xFF);
    wxString text = label;
    if (item > 0) {
        // 0x80 is nonzero before the mask, so instance 0 of several is numbered 1; 0x82 gives
        // instance 2 and the number 3, while 0 adds nothing.
        item &= 0x7F;
        text += wxString::Format("%d", item + 1);
    }
    if (instance) *instance = item;
    return text;
}
