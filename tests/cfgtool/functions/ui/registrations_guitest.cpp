// The device function pages' registrations: one per page class, under its label and type id, in
// ascending order with every other registration of the program.
#include "cfgtool/page_registry.h"

#include <gtest/gtest.h>

namespace {

TEST(FunctionPageRegistrations, EveryPageUnderItsIdAndLabel) {
    const struct {
        uint32_t id;
        const char* label;
    } rows[] = {
        {0x10000, "mcu"},          {0x10100, "retentiverange"}, {0x10200, "inputfillter"},
        {0x10300, "outputfreeze"}, {0x10600, "SecretProtect"},  {0x10F00, "McuState"},
        {0x20000, "DataArea"},     {0x20100, "DataCenter"},     {0x30F00, "CommunicationState"},
        {0x40000, "emailsend"},    {0x40F00, "eMailState"},     {0x50000, "soedi"},
        {0x50100, "soeai"},        {0x50F00, "SoeState"},
    };
    for (const auto& r : rows) {
        const PageInfo* info = FindPageInfo(r.id);
        ASSERT_NE(info, nullptr) << std::hex << r.id;
        EXPECT_EQ(info->label, r.label);
        EXPECT_EQ(info->flags, 2);
        EXPECT_NE(info->factory, nullptr);
    }
    EXPECT_EQ(FindPageInfo(0x10500), nullptr);  // a type nobody registers gets no page
    uint32_t last = 0;
    for (const PageInfo* p = FirstPageInfo(); p; p = p->next) {
        EXPECT_GE(p->typeId, last) << p->label;
        last = p->typeId;
        if (p->next) { EXPECT_NE(p->typeId, p->next->typeId) << p->label; }  // no two share an id
    }
}

}  // namespace
