// The options dialog's forms and its sample network.
#include "editor/option_model.h"

#include "ladderview/recording_painter.h"

#include <gtest/gtest.h>

namespace {

// The form edits its own copies: Load reads them from the kit, the setters change them, and only
// Apply writes them back, so the kit is checked both before and after Apply.
TEST(OptionColours, WorkingCopiesReachTheKitOnlyOnApply) {
    CElemDrawUtil kit;
    kit.colours[3] = RsColour(1, 2, 3);
    OptionColoursForm form;
    form.Load(&kit);
    EXPECT_EQ(form.GetSelection(), 0);
    form.SelectCategory(3);
    EXPECT_EQ(form.Foreground(), RsColour(1, 2, 3));
    EXPECT_EQ(form.Background(), kit.system.window);
    form.SetForeground(RsColour(9, 8, 7));
    form.SetBackground(RsColour(5, 5, 5));
    EXPECT_EQ(kit.colours[3], RsColour(1, 2, 3));  // cancel would leave the kit as it was
    form.Apply(&kit);
    EXPECT_EQ(kit.colours[3], RsColour(9, 8, 7));
    EXPECT_EQ(kit.backgrounds[3], RsColour(5, 5, 5));
    // ApplySettings sets the background back to the window colour, so the (5, 5, 5) just stored by
    // Apply does not survive it.
    kit.ApplySettings();
    EXPECT_EQ(kit.backgrounds[3], kit.system.window);
}

TEST(OptionColours, ResetAllRestoresTheDefaults) {
    CElemDrawUtil kit;
    // This colour is in none of the defaults, so a category that ResetAll skipped would show up as
    // (7, 7, 7).
    for (RsColour& c : kit.colours) c = RsColour(7, 7, 7);
    OptionColoursForm form;
    form.Load(&kit);
    form.ResetAll();
    form.Apply(&kit);
    // Defaults in category order. The loop below runs to kKitColourCount, so a new category needs
    // its entry here too.
    const RsColour expected[] = {{0, 0, 0},   {0, 128, 0},  {0, 0, 0},     {128, 128, 255}, {0, 0, 0},
                                 {128, 128, 64}, {255, 0, 0}, {0, 128, 192}, {255, 128, 0},   {0, 128, 0},
                                 {255, 0, 255}, {0, 255, 0}, {255, 0, 0}};
    for (int i = 0; i < kKitColourCount; ++i) EXPECT_EQ(kit.colours[i], expected[i]) << i;
    EXPECT_EQ(OptionColoursForm::CategoryName(11), wxString::FromUTF8("Flow(Debug) 电流"));
}

TEST(OptionLadder, KindSelectionRangesAndWidths) {
    CElemDrawUtil kit;
    // Both widths lie inside the ranges of their kinds, 50 to 90 and 140 to 200, so the spin value
    // shows them unchanged.
    kit.widths[0] = 70;
    kit.widths[3] = 180;
    kit.showSymbol = false;
    OptionLadderForm form;
    form.Load(&kit);
    EXPECT_EQ(form.SymbolChoice(), 0);
    EXPECT_EQ(form.SpinMin(), 50);
    EXPECT_EQ(form.SpinMax(), 90);
    EXPECT_EQ(form.SpinValue(), 70);
    form.SelectKind(3);
    EXPECT_EQ(form.SpinMin(), 140);
    EXPECT_EQ(form.SpinMax(), 200);
    EXPECT_EQ(form.SpinValue(), 180);
    // The width belongs to the selected kind alone: kind 0 still shows 70, and 190 is there again
    // on return to kind 3.
    form.SetWidth(190);
    form.SelectKind(0);
    EXPECT_EQ(form.SpinValue(), 70);
    form.SelectKind(3);
    EXPECT_EQ(form.SpinValue(), 190);
    // Resetting covers every kind but keeps the selection. Kinds 0 and 3 fall back to the lower
    // ends of their ranges, 50 and 140.
    form.ResetAll();
    EXPECT_EQ(form.GetKind(), 3);
    form.Apply(&kit);
    EXPECT_EQ(kit.widths[0], 50);
    EXPECT_EQ(kit.widths[1], 120);
    EXPECT_EQ(kit.widths[2], 100);
    EXPECT_EQ(kit.widths[3], 140);
    EXPECT_TRUE(kit.showSymbol);
}

TEST(OptionPreview, CellsFollowTheWidthsAndTheSymbolSwitch) {
    CElemDrawUtil kit;
    kit.widths[0] = 90;
    kit.widths[1] = 170;
    kit.widths[2] = 130;
    kit.widths[3] = 200;
    OptionLadderForm form;
    form.Load(&kit);
    OptionPreviewLayout l = OptionPreviewLayout::Compute(form);
    EXPECT_EQ(l.top, 18);
    EXPECT_EQ(l.cells[2].x + l.cells[2].width, 400);  // inside the 460-pixel preview
    // Each row has an 18-pixel symbol strip above its 50-pixel cells: 18 + 50 + 18 = 86. Without
    // symbols both strips go, which leaves 50.
    EXPECT_EQ(l.cells[3].y, 2 * 18 + 50);
    EXPECT_EQ(l.cells[5].kind, 177);

    form.SetSymbolChoice(0);
    l = OptionPreviewLayout::Compute(form);
    EXPECT_EQ(l.top, 0);
    EXPECT_EQ(l.cells[3].y, 50);
    RecordingPainter p;
    PaintOptionPreview(p, kit, l);
    for (const RecordedOp* t : p.Texts()) EXPECT_FALSE(t->text.StartsWith("Symbol")) << t->text;
    // The frame of the selected kind (contact: cell 4).
    EXPECT_FALSE(p.Find("rect 10,50 94x54").empty()) << p.Dump();

    form.SetSymbolChoice(1);
    form.SelectKind(3);
    l = OptionPreviewLayout::Compute(form);
    RecordingPainter q;
    PaintOptionPreview(q, kit, l);
    int symbols = 0;
    for (const RecordedOp* t : q.Texts()) symbols += t->text.StartsWith("Symbol") ? 1 : 0;
    EXPECT_EQ(symbols, 2);
    // The frame takes in the symbol strip, so it starts at 86 - 18 = 68 and is 18 + 50 + 4 = 72
    // high; its width is the box's 200 + 4.
    EXPECT_FALSE(q.Find("rect 190,68 204x72").empty()) << q.Dump();
    EXPECT_FALSE(q.Find("line 8,0 8,150").empty());
}

}  // namespace
