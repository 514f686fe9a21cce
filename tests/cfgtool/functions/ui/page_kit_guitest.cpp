// The program's page kit against the page table: every row with a page has its factory, each
// factory makes a page under its row's label and the value it was given, and the pages' menu
// commands are there.
#include "cfgtool/config_pages.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/pages/config_tool_pages.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/ui/widgets_page.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/treebook.h>

namespace {

TEST(ConfigToolPages, EveryPageRowHasAFactoryMakingItsPage) {
    // Channel pages take their channel's name from the loaded machine: with none loaded, every
    // page has its row's label, whatever an earlier test of this program loaded.
    const MachineInfo loaded = GetMachineInfo();
    GetMachineInfo() = MachineInfo();
    const ConfigToolPageKit& kit = ConfigToolPages();
    auto* window = new wxFrame(nullptr, wxID_ANY, "pages", wxDefaultPosition, wxSize(400, 300));
    auto* book = new wxTreebook(window, wxID_ANY);
    auto* images = new wxImageList(32, 32, true, 1);
    size_t pages = 0;
    for (const ConfigPageRow& row : ConfigPages()) {
        const PageFactory factory = kit.FindPage(row.code);
        EXPECT_EQ(factory != nullptr, row.hasPage) << row.label;
        if (!factory) continue;
        ++pages;
        WidgetsPage* page = factory(book, images, row.code | 2, 0);
        ASSERT_NE(page, nullptr) << row.label;
        EXPECT_EQ(page->value, row.code | 2) << row.label;
        EXPECT_EQ(page->instance, 2) << row.label;
        EXPECT_EQ(page->label, wxString::FromUTF8(row.label) + "3") << row.label;
        page->Destroy();
    }
    EXPECT_EQ(kit.pageCount, pages);
    EXPECT_EQ(kit.FindPage(0x10500), nullptr);  // a code without a row gets no page
    book->AssignImageList(images);
    window->Destroy();
    GetMachineInfo() = loaded;
}

TEST(ConfigToolPages, PagesCarryTheirMenuCommands) {
    const ConfigToolPageKit& kit = ConfigToolPages();
    for (int id : {kToolSyncTime, kToolReadSoe, kToolDlogListUpdate, kToolDirection}) {
        const ToolPageCommand* command = kit.FindCommand(id);
        ASSERT_NE(command, nullptr) << id;
        EXPECT_NE(command->run, nullptr) << id;
    }
    for (int id : {kToolType, kToolSave}) EXPECT_EQ(kit.FindCommand(id), nullptr) << id;
}

}  // namespace
