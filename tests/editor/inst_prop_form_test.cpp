// Properties dialog form: field layout by size class and saving changed operands only.
#include "editor/inst_prop_form.h"

#include "model/element.h"
#include "model/instruction_table.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/rung.h"

#include <gtest/gtest.h>

namespace {

// A block with one fresh network, of which the tests use the cell in row 0, column 1. The block
// and element pointers lead into what the manager member holds, so they are good only as long as
// this Cell lives.
struct Cell {
    Cell() {
        block = manager.CreateBlock(kBlockMain);
        block->CreateLadder();
        element = block->GetLadder()->GetRung(0)->GetElementAt(0, 1);
    }
    CElement* Make(int kind, int width) {
        element->SetKind(kind);
        element->ResetParams();
        element->SetColumnWidth(width);
        return element;
    }
    CladderManager manager{nullptr};
    CladderInfo* block;
    CElement* element;
};

}  // namespace

TEST(InstPropForm, FieldLayoutBySizeClass) {
    const InstPropMetrics m{200, 100, 20, 13, 24};
    struct Case {
        int kind;
        int width;
        std::vector<InstPropField> fields;
        int previewTop;
    };
    const Case cases[] = {
        {ElementKind::CONTACT_NO, 120, {{8, 28, 184}}, 51},
        {ElementKind::OUT, 120, {{8, 28, 184}}, 51},
        {ElementKind::CMP_EQ_B, 120, {{4, 28, 95}, {104, 28, 95}}, 51},
        {ElementKind::CTU, 120, {{11, 39, 184}, {11, 67, 184}}, 20},
        {ElementKind::EU, 120, {}, 21},
    };
    // Each case gets its own Cell, so no kind inherits operands or a width from the one before.
    // For a dialog 200 wide a single field is 184, which leaves 8 on either side. A compare has
    // two fields of 95 starting at 4 and 104, one in each half of 100. The counter's two fields
    // are stacked 28 apart, and EU has no operand and therefore no field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Cell cell;
        InstPropForm form(cell.Make(c.kind, c.width));
        const InstPropLayout l = form.Layout(m);
        ASSERT_EQ(c.fields.size(), l.fields.size());
        for (size_t i = 0; i < c.fields.size(); ++i) {
            EXPECT_EQ(c.fields[i].x, l.fields[i].x);
            EXPECT_EQ(c.fields[i].y, l.fields[i].y);
            EXPECT_EQ(c.fields[i].width, l.fields[i].width);
        }
        EXPECT_EQ(c.previewTop, l.previewTop);
    }
}

TEST(InstPropForm, FourOperandBoxAndDialogWidth) {
    Cell cell;
    int kind = 0;
    // The first box of size class BOX_4 that has four operands is looked up in the instruction
    // table instead of being fixed here. The loop stops at the first match, and the assertion
    // after it catches a table without one.
    for (int k = ElementKind::FIRST_BOX; k <= ElementKind::LAST_BOX && kind == 0; ++k)
        if (GetInstructionSizeClass(k) == SizeClass::BOX_4 && GetInstructionOperandCount(k) == 4) kind = k;
    ASSERT_NE(0, kind);
    CElement* e = cell.Make(kind, 300);
    InstPropForm form(e);
    const InstPropLayout l = form.Layout({300, 100, 20, 13, 24});
    ASSERT_EQ(4u, l.fields.size());
    EXPECT_EQ(75, l.fields[3].y);
    EXPECT_EQ(10 + 3 * ((e->GetWidth() - 20) / 4), l.fields[3].x);
    // A box 300 wide.
    const std::vector<InstPropField> row = InstPropForm::BottomRow(300, 4, 100);
    const int xs[] = {10, 80, 150, 220};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(xs[i], row[i].x);
        EXPECT_EQ(68, row[i].width);
    }
    Cell narrow;
    CElement* contact = narrow.Make(ElementKind::CONTACT_NO, 60);
    // The dialog follows the element's width but never goes below 100. A form without an element
    // is allowed too and simply has no fields.
    EXPECT_EQ(std::max(100, contact->GetWidth()), InstPropForm(contact).DialogWidth());
    EXPECT_TRUE(InstPropForm(nullptr).Layout({200, 100, 20, 13, 24}).fields.empty());
}

// Laid out at the width asked for a field width, every field over the symbol is that wide; the
// fields along the bottom and an element without operands ask for nothing.
TEST(InstPropForm, WidthForFieldsGivesEachFieldItsWidth) {
    const struct {
        int kind;
        int expected;
    } cases[] = {{ElementKind::CONTACT_NO, 86}, {ElementKind::OUT, 86},      {ElementKind::CMP_EQ_B, 150},
                 {ElementKind::CTU, 86},        {ElementKind::EU, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Cell cell;
        InstPropForm form(cell.Make(c.kind, 120));
        // This is the layout calculation turned round. One field of 70 needs 70 + 16 = 86, and two
        // side by side need 2 * (70 + 5) = 150. Stacked counter fields share one width and so need
        // 86 as well. The loop below lays the form out at the returned width to prove that the two
        // calculations agree; if only one of them changes, it fails.
        const int width = form.WidthForFields(70);
        EXPECT_EQ(c.expected, width);
        for (const InstPropField& f : form.Layout({width, 100, 20, 13, 24}).fields) EXPECT_EQ(70, f.width);
    }
    Cell cell;
    int kind = 0;
    for (int k = ElementKind::FIRST_BOX; k <= ElementKind::LAST_BOX && kind == 0; ++k)
        if (GetInstructionSizeClass(k) == SizeClass::BOX_4) kind = k;
    EXPECT_EQ(0, InstPropForm(cell.Make(kind, 300)).WidthForFields(70));
    EXPECT_EQ(0, InstPropForm(nullptr).WidthForFields(70));
}

TEST(InstPropForm, SaveChangesStoresOnlyChangedTexts) {
    Cell cell;
    CElement* e = cell.Make(ElementKind::CMP_EQ_W, 120);
    e->GetParam(0)->SetText("vw0");
    e->GetParam(1)->SetText("5");
    InstPropForm form(e);
    // SaveChanges compares the given texts with the stored ones in operand order and returns
    // whether it stored something. Equal texts leave the form unmodified, a difference in case
    // alone is a change, and in the last call only the second operand differs.
    EXPECT_FALSE(form.SaveChanges({"vw0", "5"}));
    EXPECT_FALSE(form.IsModified());
    EXPECT_TRUE(form.SaveChanges({"VW0", "5"}));  // case counts
    wxString t;
    e->GetParamText(0, &t);
    EXPECT_EQ("VW0", t);
    EXPECT_TRUE(form.SaveChanges({"VW0", "nonsense"}));  // stored with its error flag
    e->GetParamText(1, &t);
    EXPECT_EQ("nonsense", t);
}
