// The page registration list.
#include "cfgtool/page_registry.h"

namespace {
// Constant-initialised, so registrations made by static objects of any file find it ready.
PageInfo* g_first = nullptr;
}  // namespace

PageInfo::PageInfo(PageFactory f, const char* text, uint32_t id, int fl)
    : label(wxString::FromUTF8(text)), typeId(id), flags(fl), factory(f) {
    // Walking the address of each link lets one assignment insert at the head, middle or end.
    // Passing equal ids keeps them in registration order, which is why FindPageInfo returns the
    // earliest one.
    PageInfo** at = &g_first;
    while (*at && (*at)->typeId <= typeId) at = &(*at)->next;
    next = *at;
    *at = this;
}

PageInfo::~PageInfo() {
    for (PageInfo** at = &g_first; *at; at = &(*at)->next)
        if (*at == this) {
            *at = next;
            break;
        }
}

const PageInfo* FirstPageInfo() { return g_first; }

const PageInfo* FindPageInfo(uint32_t typeId) {
    for (const PageInfo* p = g_first; p; p = p->next)
        if (p->typeId == typeId) return p;
    return nullptr;
}

wxString PageLabelWithInstance(const wxString& label, uint32_t value, int* instance) {
    int item = static_cast<int>(value & 0xFF);
    wxString text = label;
    // 0x82 becomes 2 and prints 3; 0x80 is above zero too, so the first of several instances
    // prints 1, while a plain 0 leaves the label bare.
    if (item > 0) {
        item &= 0x7F;
        text += wxString::Format("%d", item + 1);
    }
    if (instance) *instance = item;
    return text;
}
