// The page book's plan from the machine description and the page table.
#include "cfgtool/page_book_plan.h"

#include "cfgtool/config_pages.h"
#include "cfgtool/machine_info.h"

// Works out which images and pages the page book shows, without creating any page. PlanPageBook
// draws on the machine description in two ways: CategoryEnable decides the images, while each
// row's instance count decides the pages. The two lists of the plan are therefore filled
// independently and need not have the same length. PageCount sums over the finished categories.
size_t PageBookPlan::PageCount() const {
    size_t n = 0;
    for (const auto& c : categories) n += c.pages.size();
    return n;
}

wxString PageCategoryText(int index) {
    static const char* const kTexts[] = {"MCU", "Public Set", "Communication", "eMail",
                                         "SOE", "Dataloger and file save", "IO", "Board"};
    if (index < 1 || index > 8) return wxString();
    return kTexts[index - 1];
}

PageBookPlan PlanPageBook(const ConfigPageTable& rows) {
    const MachineInfo& m = GetMachineInfo();
    PageBookPlan plan;
    for (int i = 1; i <= 8; ++i) {
        if (CategoryEnable(m, i) <= 0) continue;
        plan.categoryImages.push_back(i == 1 ? CategoryImage::Application
                                             : i < 7 ? CategoryImage::Folder : CategoryImage::Other);
    }
    // Board has pages in no description the tool reads; it never gets a node.
    for (int index = 1; index <= 7; ++index) {
        PagePlanCategory category;
        category.index = index;
        category.text = PageCategoryText(index);
        for (const ConfigPageRow& row : rows) {
            if (!row.hasPage || row.Index() != index) continue;
            const int instances = row.PageInstances(m);
            if (instances <= 0) continue;
            // Instances live in the id's low 7 bits.
            const int count = instances < 0x80 ? instances : 0x7F;
            for (int j = 0; j < count; ++j) {
                PagePlanEntry e;
                // The entry points into the caller's table, so rows must outlive the plan.
                e.row = &row;
                // With three instances the low byte runs 0x80, 0x81, 0x82, labelled 1 to 3; a
                // single instance adds nothing to the row's code and gets no number when the low
                // byte is zero.
                e.value = row.code | static_cast<uint32_t>(j) | (count > 1 ? 0x80u : 0u);
                e.pageId = e.value & ~0x80u;
                e.label = PageLabelWithInstance(wxString::FromUTF8(row.label), e.value);
                category.pages.push_back(e);
            }
        }
        if (!category.pages.empty()) plan.categories.push_back(std::move(category));
    }
    return plan;
}
