// The page registrations and the page book's plan for a machine description.
#include "cfg_test_support.h"
#include "cfgtool/page_book_plan.h"
#include "cfgtool/page_registry.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

WidgetsPage* FirstFactory(wxTreebook*, wxImageList*, uint32_t, int) { return nullptr; }
WidgetsPage* SecondFactory(wxTreebook*, wxImageList*, uint32_t, int) { return nullptr; }

// Registrations of a test, removed again when it ends.
struct Registrations {
    void Add(PageFactory f, const char* label, uint32_t id) { infos.push_back(std::make_unique<PageInfo>(f, label, id)); }
    std::vector<std::unique_ptr<PageInfo>> infos;
};

TEST(PageRegistry, KeepsIdOrderAndTheFirstOfAnIdWins) {
    Registrations r;
    r.Add(FirstFactory, "inputfillter", 0x10200);
    r.Add(FirstFactory, "mcu", 0x10000);
    r.Add(FirstFactory, "soeai", 0x50100);
    r.Add(SecondFactory, "mcuAgain", 0x10000);
    uint32_t last = 0;
    for (const PageInfo* p = FirstPageInfo(); p; p = p->next) {
        EXPECT_GE(p->typeId, last);
        last = p->typeId;
    }
    const PageInfo* mcu = FindPageInfo(0x10000);
    ASSERT_NE(mcu, nullptr);
    EXPECT_EQ(mcu->label, "mcu");
    EXPECT_EQ(mcu->factory, &FirstFactory);
    ASSERT_NE(mcu->next, nullptr);
    EXPECT_EQ(mcu->next->label, "mcuAgain");
    EXPECT_EQ(mcu->flags, 2);
    EXPECT_EQ(FindPageInfo(0x30000), nullptr);
    r.infos.clear();
    EXPECT_EQ(FindPageInfo(0x10000), nullptr);
}

TEST(PageRegistry, InstanceNumbersGoIntoTheLabel) {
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
    Registrations r;
};

TEST_F(PagePlan, ChannelsGetNumberedPagesAndUnregisteredTypesNone) {
    r.Add(FirstFactory, "mcu", 0x10000);
    r.Add(FirstFactory, "chnuart", 0x30000);
    r.Add(SecondFactory, "chnuart", 0x30000);  // a second registration of the id is never used
    r.Add(FirstFactory, "RouterTableCross", 0x30500);
    // infillter (0x10200) and the MCU state page are listed but not registered.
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
        const PageBookPlan plan = PlanPageBook();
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
            EXPECT_EQ(p.pageId, p.value & ~0x80u);
            EXPECT_EQ(p.info->factory, &FirstFactory);
        }
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(plan.PageCount(), 1 + c.values.size());
    }
}

TEST_F(PagePlan, NoRegistrationsGiveAnEmptyBook) {
    Load("uartCount=1\nuart0=0|COM1|mbs\n");
    const PageBookPlan plan = PlanPageBook();
    EXPECT_TRUE(plan.categories.empty());
    EXPECT_EQ(plan.PageCount(), 0u);
}

}  // namespace
