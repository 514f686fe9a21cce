/*
 * Checks how a popup menu is built from a list of operands and how a command id leads back to an
 * action and an operand. Build returns the item tree and also fills the id table that Entry reads,
 * so an Entry check refers to the last Build that was given operands. Ids start at 6124 and run on
 * through the submenus. The table hands back the same operand pointers it was given, which is why
 * the fixture owns the parameters for the whole test.
 */
#include "monitor/operand_menu_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/text.h"
#include "gui/core/command_ids.h"
#include "model/element_param.h"
#include "model/operand.h"
#include "model/operand_kind.h"

namespace {

class OperandMenuTest : public testing::Test {
protected:
    // The pointer stays valid until the fixture goes. A text that does not parse marks the test as
    // failed, but the parameter is still returned and the test runs on.
    const CElementParam* Op(const char* text) {
        params_.push_back(std::make_unique<CElementParam>(kAnyOperandParamType, nullptr, text));
        EXPECT_FALSE(params_.back()->HasError()) << text;
        return params_.back().get();
    }
    // Held by unique_ptr so that growth of the vector moves only the owners; pointers handed out
    // earlier by Op keep their targets.
    std::vector<std::unique_ptr<CElementParam>> params_;
    OperandMenuModel model;
};

// Walks the tree depth first, so ids come out in the order the entries are read. A submenu adds
// only what its children hold, and a separator adds nothing.
std::vector<int> Ids(const OperandMenuItem& item) {
    std::vector<int> ids;
    for (const OperandMenuItem& c : item.children) {
        if (c.kind == OperandMenuItem::Command) ids.push_back(c.id);
        for (int id : Ids(c)) ids.push_back(id);
    }
    return ids;
}

}  // namespace

TEST_F(OperandMenuTest, BitOperandGetsFiveCommands) {
    const CElementParam* i03 = Op("I0.3");
    const auto menu = model.Build({i03});
    ASSERT_EQ(menu.size(), 5u);
    EXPECT_EQ(menu[0].id, CMD_FIND);
    EXPECT_EQ(menu[0].text, U8("查找地址(&Ctrl+F)"));
    EXPECT_EQ(menu[1].kind, OperandMenuItem::Separator);
    ASSERT_EQ(menu[2].kind, OperandMenuItem::Submenu);
    EXPECT_EQ(menu[2].text, "I0.3");
    EXPECT_EQ(menu[3].kind, OperandMenuItem::Separator);
    EXPECT_EQ(menu[4].text, U8("属性"));
    EXPECT_EQ(menu[4].id, 0);

    const OperandMenuItem& sub = menu[2];
    ASSERT_EQ(sub.children.size(), 5u);
    EXPECT_EQ(sub.children[0].text, U8("反转(NOT)(&V)"));
    EXPECT_EQ(sub.children[1].text, U8("微分(a)"));
    EXPECT_EQ(sub.children[2].text, U8("写入"));
    EXPECT_EQ(sub.children[2].id, 0);
    EXPECT_EQ(sub.children[3].kind, OperandMenuItem::Separator);
    EXPECT_EQ(sub.children[4].text, U8("微分监视器(I)"));
    // Five ids although the submenu has only four entries besides the separator: the write entry
    // has id 0 itself and holds two commands, on (6126) and off (6127).
    EXPECT_EQ(Ids(sub), (std::vector<int>{6124, 6125, 6126, 6127, 6128}));
    const int32_t actions[] = {OA_INVERT, OA_PULSE, OA_SET_ON, OA_SET_OFF, OA_EDGE_MONITOR};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(model.Entry(6124 + k).action, actions[k]);
        EXPECT_EQ(model.Entry(6124 + k).operand, i03);
    }
    // An id that was not handed out yields an entry with a null operand, so the operand tells
    // whether an id is in use.
    EXPECT_EQ(model.Entry(6129).operand, nullptr);
}

TEST_F(OperandMenuTest, KindsDecideTheEntries) {
    const auto menu = model.Build({Op("T5"), Op("VW100"), Op("AC0"), Op("VD4")});
    // find, separator, T5, VW100, VD4, separator, properties
    ASSERT_EQ(menu.size(), 7u);
    EXPECT_EQ(menu[2].text, "T5");
    ASSERT_EQ(menu[2].children.size(), 1u);
    EXPECT_EQ(menu[2].children[0].text, U8("微分监视器(I)"));
    EXPECT_EQ(menu[3].text, "VW100");
    EXPECT_EQ(menu[3].children[0].text, U8("写入VALUE"));
    EXPECT_EQ(menu[4].text, "VD4");
    // Ids run on across the operands; AC0 takes none.
    EXPECT_EQ(Ids(menu[2]), std::vector<int>{6124});
    EXPECT_EQ(Ids(menu[3]), std::vector<int>{6125});
    EXPECT_EQ(Ids(menu[4]), std::vector<int>{6126});
    // Id 6125 leads to VW100, the second operand, so the table spans the whole popup and does not
    // restart for each submenu.
    EXPECT_EQ(model.Entry(6125).action, OA_WRITE_VALUE);
    EXPECT_EQ(model.Entry(6125).operand->GetText(), "VW100");
}

TEST_F(OperandMenuTest, NoWritableOperandOrNone) {
    auto menu = model.Build({Op("AC1"), Op("HC0")});
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0].id, CMD_FIND);
    EXPECT_EQ(menu[1].kind, OperandMenuItem::Separator);
    EXPECT_EQ(menu[2].text, U8("属性"));

    // Without operands the table from the last popup stays.
    model.Build({Op("M1.0")});
    menu = model.Build({});
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].kind, OperandMenuItem::Separator);
    EXPECT_NE(model.Entry(6124).operand, nullptr);
    // A new popup with operands clears it.
    model.Build({Op("AC1")});
    // AC1 takes no ids itself, so nothing refills 6124 and the cleared entry shows.
    EXPECT_EQ(model.Entry(6124).operand, nullptr);
}

TEST_F(OperandMenuTest, StopsAddingEntriesAt6193) {
    std::vector<const CElementParam*> ops;
    // Sixteen bit operands would need 16 * 5 = 80 ids, ten more than the 70 from 6124 to 6193.
    for (int b = 0; b < 16; ++b) ops.push_back(Op(wxString::Format("M%d.0", b).c_str()));
    const auto menu = model.Build(ops);
    // 14 operands of 5 ids fill 6124..6193 exactly; the other two get no submenu.
    int submenus = 0;
    int highest = 0;
    for (const OperandMenuItem& item : menu)
        if (item.kind == OperandMenuItem::Submenu) {
            ++submenus;
            for (int id : Ids(item)) highest = std::max(highest, id);
        }
    EXPECT_EQ(submenus, 14);
    EXPECT_EQ(highest, OperandMenuModel::kLastId);
    // ops[13] is the fourteenth operand and owns the last id. Ids just outside either end of the
    // range give a null operand.
    EXPECT_EQ(model.Entry(6193).operand, ops[13]);
    EXPECT_EQ(model.Entry(6194).operand, nullptr);
    EXPECT_EQ(model.Entry(6123).operand, nullptr);
}
