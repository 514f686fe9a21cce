// The page book's plan from the machine description and the page registrations.
#include "cfgtool/page_book_plan.h"

#include "cfgtool/machine_info.h"
#include "cfgtool/page_registry.h"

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

PageBookPlan PlanPageBook() {
    const MachineInfo& m = GetMachineInfo();
    PageBookPlan plan;
    const int enables[] = {m.MCU_EN, m.PUBLIC_EN, m.COMM_EN, m.EMAIL_EN, m.SOE_EN, m.DLOGFS_EN, m.IO_EN, m.BOARD_EN};
    for (int i = 0; i < 8; ++i) {
        if (enables[i] <= 0) continue;
        plan.categoryImages.push_back(i == 0 ? CategoryImage::Application
                                             : i < 6 ? CategoryImage::Folder : CategoryImage::Other);
    }
    // Board has pages in no description the tool reads; it never gets a node.
    for (int index = 1; index <= 7; ++index) {
        CategoryGroup groups[16];
        if (!GetPageGroups(index, groups)) continue;
        PagePlanCategory category;
        category.index = index;
        category.text = PageCategoryText(index);
        for (const CategoryGroup& g : groups) {
            if (g.count <= 0) continue;
            const PageInfo* info = FindPageInfo(g.id);
            if (!info) continue;
            // Instances live in the id's low 7 bits.
            const int count = g.count < 0x80 ? g.count : 0x7F;
            for (int j = 0; j < count; ++j) {
                PagePlanEntry e;
                e.info = info;
                e.value = g.id | static_cast<uint32_t>(j) | (count > 1 ? 0x80u : 0u);
                e.pageId = e.value & ~0x80u;
                e.label = PageLabelWithInstance(info->label, e.value);
                category.pages.push_back(e);
            }
        }
        if (!category.pages.empty()) plan.categories.push_back(std::move(category));
    }
    return plan;
}
