// Registrations of the settings pages: one static PageInfo per page class links itself into one
// list ordered by type id, and the page book creates pages through the first registration of a
// type id. The factory's classes are window classes; this header only names them.
#pragma once

#include <wx/string.h>

#include <cstdint>

class WidgetsPage;
class wxImageList;
class wxTreebook;

// (page book, image list, value, extra) → a new page, or null.
using PageFactory = WidgetsPage* (*)(wxTreebook* book, wxImageList* images, uint32_t value, int extra);

struct PageInfo {
    // Fills the record and links it behind every record with a smaller or equal type id.
    PageInfo(PageFactory factory, const char* label, uint32_t typeId, int flags = 2);
    ~PageInfo();
    PageInfo(const PageInfo&) = delete;
    PageInfo& operator=(const PageInfo&) = delete;

    wxString label;
    uint32_t typeId;  // index << 16 | sub-index << 8
    int flags;
    PageFactory factory;
    PageInfo* next = nullptr;
};

// The list head, in ascending type id; null when nothing registered.
const PageInfo* FirstPageInfo();
// The first registration with the type id, or null.
const PageInfo* FindPageInfo(uint32_t typeId);

// A page's label with its instance number: the value's low byte is the instance, and 0x80 marks
// one of several instances, which gets the number (instance + 1) appended.
wxString PageLabelWithInstance(const wxString& label, uint32_t value, int* instance = nullptr);
