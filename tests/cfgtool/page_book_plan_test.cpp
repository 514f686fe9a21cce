// Finding rows of a page table, page labels, and the page book's plan for a machine description.
#include "cfg_test_support.h"
#include "cfgtool/page_book_plan.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/machine_info.h"

#include <gtest/gtest.h>

namespace {

// A five-row page table is checked against machine descriptions written by the tests: row lookup
// by page code, numbered labels, and the plan of categories and pages. A loaded description lands
// in state shared by the program, which this accessor reads, so a description must be loaded
// before page counts are asked for. The planner then combines that state with the table it is
// handed. Label lookups go to the program's own page table instead.
const MachineInfo& M() { return GetMachineInfo(); }

// A table of a test: rows with and without a page, counted by fields of the description.
const ConfigPageRow kRows[] = {
    {"mcu", 0x10000, nullptr, &MachineInfo::mcuEn, PageCount::Each, 0, 0, 0, nullptr, nullptr, true},
    {"inputfillter", 0x10200, nullptr, &MachineInfo::infillter, PageCount::Each, 0, 0, 0, nullptr, nullptr, false},
    {"chnuart", 0x30000, nullptr, &MachineInfo::uartCount, PageCount::Each, 0, 0, 0, nullptr, nullptr, true},
    {"RouterTableCross", 0x30500, nullptr, &MachineInfo::routerTbls, PageCount::Present, 0, 0, 0, nullptr, nullptr, true},
    {"welcome", 0xFF0100, nullptr, nullptr, PageCount::None, 0, 0, 0, nullptr, nullptr, true},
};
// The second member is the row count, taken from the array so that a new row is included by
// itself.
const ConfigPageTable kTable{kRows, sizeof kRows / sizeof kRows[0]};

// The low byte of a page value carries the instance, so 0x30085 finds the row of 0x30000. All
// higher bits must match: 0x30100 and 0x1030000 find nothing.
TEST(PageTable, FindsARowByCodeWithoutItsInstance) {
    EXPECT_EQ(kTable.Find(0x30000), &kRows[2]);
    EXPECT_EQ(kTable.Find(0x30085), &kRows[2]);
    EXPECT_EQ(kTable.Find(0x30100), nullptr);
    EXPECT_EQ(kTable.Find(0x1030000), nullptr);
    EXPECT_EQ(ConfigPageLabel(0x10301), "outputfreeze");
    EXPECT_EQ(ConfigPageLabel(0x10500), "");
}

// Bit 7 of the value asks for a numbered label, and the bits below it hold the instance from 0.
// The label counts from 1: 0x30085 gives instance 5 and "chnuart6", while plain 0x30000 keeps the
// bare name.
TEST(PageTable, InstanceNumbersGoIntoTheLabel) {
    const struct {
        uint32_t value;
        const char* label;
        int instance;
    } cases[] = {{0x30000, "chnuart", 0}, {0x30080, "chnuart1", 0}, {0x30081, "chnuart2", 1}, {0x30085, "chnuart6", 5}};
    for (const auto& c : cases) {
        int instance = -1;
        EXPECT_EQ(PageLabelWithInstance("chnuart", c.value, &instance), c.label);
        EXPECT_EQ(instance, c.instance);
    }
}

class PagePlan : public ::testing::Test {
protected:
    // The caller's lines are appended last, so they fall into the [COMM] section. A failed
    // assertion here leaves only this helper, not the test that called it.
    void Load(const std::string& comm) {
        box.WriteList("T");
        box.WriteDescription("T",
                             "[MACHINE]\nMCU_EN=1\nCOMM_EN=1\nSOE_EN=0\nBOARD_EN=1\n[MCU]\nmcuEn=1\ninfillter=1\nstate=1\n"
                             "[COMM]\nrouterTbls=2\n" + comm);
        ASSERT_EQ(LoadMachineDescription("T"), kMachineLoaded);
    }
    std::vector<wxString> Labels(const PagePlanCategory& c) {
        std::vector<wxString> out;
        for (const auto& p : c.pages) out.push_back(p.label);
        return out;
    }
    cfgtest::MachineSandbox box;
};

// PageCount::Each gives a page per counted item and PageCount::Present a single one, so
// routerTbls=2 still yields one RouterTableCross page. Two UARTs get values with bit 7 set, a lone
// one the plain code. BOARD has an image but no pages, hence three images and two categories.
TEST_F(PagePlan, ChannelsGetNumberedPagesAndRowsWithoutAPageNone) {
    // infillter is listed but has no page; the MCU state page has no row in this table.
    const struct {
        const char* comm;
        std::vector<wxString> commLabels;
        std::vector<uint32_t> values;
    } cases[] = {
        {"uartCount=2\nuart0=0|COM1|mbs\nuart1=1|COM2|mbs\n", {"chnuart1", "chnuart2", "RouterTableCross"},
         {0x30080, 0x30081, 0x30500}},
        {"uartCount=1\nuart0=0|COM1|mbs\n", {"chnuart", "RouterTableCross"}, {0x30000, 0x30500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comm);
        Load(c.comm);
        const PageBookPlan plan = PlanPageBook(kTable);
        // MCU (application image), COMM (folder), BOARD (other); SOE disabled.
        EXPECT_EQ(plan.categoryImages,
                  (std::vector<CategoryImage>{CategoryImage::Application, CategoryImage::Folder, CategoryImage::Other}));
        ASSERT_EQ(plan.categories.size(), 2u);
        EXPECT_EQ(plan.categories[0].index, 1);
        EXPECT_EQ(plan.categories[0].text, "MCU");
        EXPECT_EQ(Labels(plan.categories[0]), std::vector<wxString>{"mcu"});
        EXPECT_EQ(plan.categories[1].text, "Communication");
        EXPECT_EQ(Labels(plan.categories[1]), c.commLabels);
        std::vector<uint32_t> values;
        for (const auto& p : plan.categories[1].pages) {
            values.push_back(p.value);
            // Only the numbering bit is removed, so the instance stays in the id: 0x30081 becomes
            // 0x30001.
            EXPECT_EQ(p.pageId, p.value & ~0x80u);
            EXPECT_EQ(p.row, kTable.Find(p.value));
        }
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(plan.PageCount(), 1 + c.values.size());
    }
}

// The enable flag of the section wins over the counts: mcuEn=1 gives nothing under MCU_EN=0. COMM
// is enabled, but zero router tables make no page, and a category without pages is left out.
TEST_F(PagePlan, ADisabledIndexHasNoPagesWhateverItsCounts) {
    box.WriteList("T");
    box.WriteDescription("T", "[MACHINE]\nMCU_EN=0\nCOMM_EN=1\n[MCU]\nmcuEn=1\n[COMM]\nrouterTbls=0\n");
    ASSERT_EQ(LoadMachineDescription("T"), kMachineLoaded);
    EXPECT_EQ(kRows[0].PageInstances(M()), 0);
    EXPECT_EQ(ConfigPages().Find(0x10000)->DocumentInstances(M()), 0);
    EXPECT_EQ(kRows[3].PageInstances(M()), 0);
    EXPECT_TRUE(PlanPageBook(kTable).categories.empty());
}

TEST_F(PagePlan, AnEmptyTableGivesAnEmptyBook) {
    Load("uartCount=1\nuart0=0|COM1|mbs\n");
    // The machine loaded here would have pages, so the row count of 0 alone empties the book.
    const PageBookPlan plan = PlanPageBook(ConfigPageTable{kRows, 0});
    EXPECT_TRUE(plan.categories.empty());
    EXPECT_EQ(plan.PageCount(), 0u);
}

}  // namespace
