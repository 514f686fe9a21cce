// What the page book shows for the current machine description: the category images, and per
// category the pages to create (page row, value passed to the factory, label), in order.
// The main window creates the pages from the plan; the plan itself needs no window.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

struct ConfigPageRow;
struct ConfigPageTable;

enum class CategoryImage { Application, Folder, Other };

struct PagePlanEntry {
    const ConfigPageRow* row = nullptr;
    uint32_t value = 0;   // factory argument: type id | instance | 0x80 when the type has several
    uint32_t pageId = 0;  // the page's id: value without the 0x80 mark
    wxString label;       // the row's label with its instance number
};

struct PagePlanCategory {
    int index = 0;  // 1 to 7
    wxString text;  // node text (not translated)
    std::vector<PagePlanEntry> pages;
};

struct PageBookPlan {
    // One image per enabled category of the description, in the order MCU to BOARD.
    std::vector<CategoryImage> categoryImages;
    // Categories with at least one page, in display order.
    std::vector<PagePlanCategory> categories;
    size_t PageCount() const;
};

// Node text of category 1 to 8; empty for others.
wxString PageCategoryText(int index);

// The plan for GetMachineInfo() over the rows with a page (ConfigPages() in the program), in the
// rows' order within categories 1 to 7.
PageBookPlan PlanPageBook(const ConfigPageTable& rows);
