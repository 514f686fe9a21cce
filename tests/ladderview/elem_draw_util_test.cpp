// The drawing kit: shades, settings, box widths and the strokes of the element painters.
#include "ladderview/elem_draw_util.h"

#include "ladderview/recording_painter.h"
#include "model/instruction_table.h"
#include "model/ladder_settings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool Has(const RecordingPainter& p, const std::string& op) {
    const std::vector<std::string> all = p.Find(op);
    return std::find(all.begin(), all.end(), op) != all.end();
}

// The first box kind of a size class, or 0.
int KindOfSizeClass(int sizeClass) {
    for (int k = ElementKind::FIRST_BOX; k <= ElementKind::LAST_BOX; ++k)
        if (GetInstructionSizeClass(k) == sizeClass) return k;
    return 0;
}

// From 0 to 100 percent a channel is scaled down and truncated: 201 at 50 gives 100. Above 100 it
// moves towards 255 by the excess: 100 at 150 gives 100 + 155 * 50 / 100 = 177. Percentages below
// 0 act as 0 and those above 200 as 200, so black and white are the limits.
TEST(ShadeColour, Table) {
    struct Case {
        RsColour in;
        int percent;
        RsColour out;
    } cases[] = {
        {{10, 100, 200}, 100, {10, 100, 200}},   {{10, 100, 200}, 0, {0, 0, 0}},
        {{10, 100, 200}, -20, {0, 0, 0}},        {{10, 100, 200}, 200, {255, 255, 255}},
        {{10, 100, 200}, 350, {255, 255, 255}},  {{10, 100, 201}, 50, {5, 50, 100}},
        {{0, 100, 255}, 150, {127, 177, 255}},   {{0, 255, 0}, 160, {153, 255, 153}},
        {{0, 255, 0}, 60, {0, 153, 0}},
    };
    for (const Case& c : cases) {
        const RsColour got = ShadeColour(c.in, c.percent);
        EXPECT_EQ(got, c.out) << c.percent << ": " << int(got.red) << "," << int(got.green) << "," << int(got.blue);
    }
}

TEST(DrawKit, ApplySettingsDerivesColoursAndPublishesWidths) {
    CElemDrawUtil kit;
    kit.colours[COLOR_ID_Flow_Debug] = RsColour(0, 200, 0);
    kit.colours[COLOR_ID_Error] = RsColour(1, 2, 3);
    // An odd colour in one slot, so that the loop below shows ApplySettings overwriting the
    // backgrounds with the window colour instead of keeping what was set.
    kit.backgrounds[4] = RsColour(9, 9, 9);
    kit.widths[CElemDrawUtil::CONTACT_WIDTH] = 61;
    kit.widths[CElemDrawUtil::BOX_WIDTH] = 141;
    kit.ApplySettings();
    EXPECT_EQ(kit.errorText, RsColour(1, 2, 3));
    // Pen 0 is the lighter shade and pen 2 the darker one. By the arithmetic of the ShadeColour
    // table, (0, 200, 0) becomes (153, 233, 153) at 160 percent and (0, 120, 0) at 60.
    EXPECT_EQ(kit.highlightPens[0].colour, ShadeColour(RsColour(0, 200, 0), 160));
    EXPECT_EQ(kit.highlightPens[2].colour, ShadeColour(RsColour(0, 200, 0), 60));
    for (const RsColour& b : kit.backgrounds) EXPECT_EQ(b, kit.system.window);
    EXPECT_EQ(GetLadderDrawSettings().contactWidth, 61);
    EXPECT_EQ(GetLadderDrawSettings().boxWidth, 141);

    // showSymbolNames starts as the opposite of showSymbol, so the false expected below has to
    // come from LoadShowOptions.
    kit.showSymbol = false;
    kit.showSymbolNames = true;
    kit.LoadShowOptions();
    EXPECT_FALSE(kit.showSymbolNames);
}

// BoxElementWidth gets only the kind, so a new box width reaches it through the settings that
// ApplySettings publishes; changing kit.widths alone is not enough. Classes 8 to 11 expect 1, 1.5,
// 2 and 2.5 times the width, truncated: 141 * 3 / 2 = 211 and 141 * 5 / 2 = 352. Classes 5 and 2
// expect 140.
TEST(DrawKit, BoxElementWidthFollowsTheBoxWidth) {
    CElemDrawUtil kit;
    kit.widths[CElemDrawUtil::BOX_WIDTH] = 141;
    kit.ApplySettings();
    struct Case {
        int sizeClass, width;
    } cases[] = {{8, 141}, {9, 211}, {10, 282}, {11, 352}, {5, 140}, {2, 140}};
    for (const Case& c : cases) {
        const int kind = KindOfSizeClass(c.sizeClass);
        if (kind == 0) {
            continue;  // the table has no box of that class
        }
        EXPECT_EQ(BoxElementWidth(kind), c.width) << "size class " << c.sizeClass;
    }
    EXPECT_EQ(BoxElementWidth(ElementKind::FIRST_CALL), 25);
    kit.widths[CElemDrawUtil::BOX_WIDTH] = 200;
    kit.ApplySettings();
    if (int kind = KindOfSizeClass(5)) {
        EXPECT_EQ(BoxElementWidth(kind), 140);
    }
    // The published settings outlive this kit, so the width goes back to 140 before the test ends.
    kit.widths[CElemDrawUtil::BOX_WIDTH] = 140;
    kit.ApplySettings();
}

TEST(DrawKit, KindsWithoutASymbolDrawNothing) {
    CElemDrawUtil kit;
    // 399 and 656 lie just outside the subroutine calls, 400 to 655. A false result alone proves
    // little, since those calls return false too and still draw a name; hence the check for an
    // empty op list.
    for (int kind : {0, 2, 3, 17, 18, 19, 203, 300, 399, 656}) {
        RecordingPainter p;
        EXPECT_FALSE(kit.DrawElementSymbol(p, kind, 60, 0, 50, 50, false));
        EXPECT_TRUE(p.Ops().empty()) << kind;
    }
}

TEST(DrawKit, NormallyOpenContactStrokes) {
    CElemDrawUtil kit;
    RecordingPainter p;
    kit.DrawElementSymbol(p, ElementKind::CONTACT_NO, 60, 0, 50, 50, false);
    // cx 85, cy 25: leads to the bars 10 pixels either side, relief shifted down.
    for (const char* op : {"line 63,25 75,25", "line 63,26 75,26", "line 63,27 75,27", "line 97,25 110,25",
                           "line 75,17 75,33", "line 76,17 76,33", "line 77,17 77,33", "line 95,17 95,33"})
        EXPECT_TRUE(Has(p, op)) << op << "\n" << p.Dump();
    EXPECT_EQ(p.Find("text").size(), 0u);
    EXPECT_EQ(p.CurrentPen(), RsPen::None());
    // Relief pens: light, middle, dark.
    EXPECT_EQ(p.Ops()[0].pen, kit.normalPens[0]);
    EXPECT_EQ(p.Ops()[1].pen, kit.normalPens[1]);
    EXPECT_EQ(p.Ops()[2].pen, kit.normalPens[2]);
}

TEST(DrawKit, HighlightUsesTheFlowPensButNotForRelationSigns) {
    CElemDrawUtil kit;
    RecordingPainter p;
    kit.DrawContact(p, ElementKind::CMP_EQ_S, 60, 0, 120, 50, true);
    // cx 120, cy 25, sign centred on 116.
    bool signNormal = false, barHighlighted = false;
    for (const RecordedOp& op : p.Ops()) {
        const std::string d = op.Describe();
        // Both flags start false, so a missing stroke fails the test just as a stroke in the wrong
        // pen does. Only pen 0 is compared, because the coordinates named here belong to the first
        // of the relief strokes.
        if (d == "line 111,21 122,21") signNormal = op.pen == kit.normalPens[0];
        if (d == "line 105,17 105,33") barHighlighted = op.pen == kit.highlightPens[0];
    }
    EXPECT_TRUE(signNormal) << p.Dump();
    EXPECT_TRUE(barHighlighted) << p.Dump();
    EXPECT_TRUE(Has(p, "line 111,28 122,28"));  // the lower stroke of "="
    const auto texts = p.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "S");
    // Mark text: x + (w - 7) / 2 + 9, y + (h - 14) / 2 + 1.
    EXPECT_EQ(texts[0]->points[0], (RsPoint{60 + 56 + 9, 19}));
}

TEST(DrawKit, CompareContactLettersAndSigns) {
    CElemDrawUtil kit;
    struct Case {
        int kind;
        const char* letter;
        const char* stroke;  // one stroke of the sign at cx 120, cy 25 (sx 116)
    } cases[] = {
        {ElementKind::CMP_NE_S, "S", "line 111,31 122,17"}, {ElementKind::CMP_GE_B, "B", "line 121,30 111,30"},
        {ElementKind::CMP_GT_R, "R", "line 121,22 111,17"}, {ElementKind::CMP_LT_W, "I", "line 111,25 121,20"},
        {ElementKind::CMP_LE_D, "D", "line 121,33 111,33"}, {ElementKind::CMP_EQ_B, "B", "line 111,21 122,21"},
    };
    // The painter is new in each case, so strokes of an earlier sign cannot satisfy a later check.
    // The letter does not simply repeat the end of the constant's name: CMP_LT_W expects "I".
    for (const Case& c : cases) {
        RecordingPainter p;
        kit.DrawContactSymbol(p, c.kind, 60, 0, 120, 50, false);
        ASSERT_EQ(p.Texts().size(), 1u);
        EXPECT_EQ(p.Texts()[0]->text, c.letter) << c.kind;
        EXPECT_TRUE(Has(p, c.stroke)) << c.kind << "\n" << p.Dump();
    }
}

TEST(DrawKit, NotContactIsOneLinkCrossedByASlash) {
    CElemDrawUtil kit;
    RecordingPainter p;
    kit.DrawContact(p, ElementKind::NOT, 60, 0, 50, 50, false);
    EXPECT_TRUE(Has(p, "line 63,25 85,25"));
    EXPECT_TRUE(Has(p, "line 87,25 110,25"));
    EXPECT_TRUE(Has(p, "line 70,31 102,17"));
    EXPECT_EQ(p.Find("line 75,17").size(), 0u);  // no bars
}

TEST(DrawKit, EdgeContactsShiftTheirMarkDownRight) {
    CElemDrawUtil kit;
    RecordingPainter p;
    kit.DrawContactSymbol(p, ElementKind::CONTACT_P, 60, 0, 50, 50, false);
    // The relief copies of this mark move one pixel right and one down each time, unlike the
    // horizontal leads, which move only down, and the bars, which move only right.
    EXPECT_TRUE(Has(p, "lines 81,31 85,31 85,17 89,17"));
    EXPECT_TRUE(Has(p, "lines 82,32 86,32 86,18 90,18"));
    EXPECT_TRUE(Has(p, "lines 83,33 87,33 87,19 91,19"));
}

TEST(DrawKit, CoilNameBracketsAndLead) {
    CElemDrawUtil kit;
    RecordingPainter p;  // "OUT" is 21 x 14
    kit.DrawCoilElement(p, ElementKind::OUT, 200, 0, 100, 50, false);
    // l = (100 - 21 - 10) / 2 = 34.
    EXPECT_TRUE(Has(p, "line 203,25 234,25")) << p.Dump();
    EXPECT_TRUE(Has(p, "text 'OUT' 239,18"));
    // The left bracket starts where the lead ends, at 200 + 34 = 234, and the text stands 5 pixels
    // further on at 239. The right bracket mirrors it from 264, 4 pixels past the end of the text
    // at 260. Its last copy is the same outline moved 2 pixels right.
    EXPECT_TRUE(Has(p, "lines 234,17 233,18 232,19 232,21 231,22 231,27 232,28 232,30 233,31 235,33"));
    EXPECT_TRUE(Has(p, "lines 264,17 265,18 266,19 266,21 267,22 267,27 266,28 266,30 265,31 263,33"));
    EXPECT_TRUE(Has(p, "lines 266,17 267,18 268,19 268,21 269,22 269,27 268,28 268,30 267,31 265,33"));
}

TEST(DrawKit, BoxOutlineNameAndInputLead) {
    CElemDrawUtil kit;
    RecordingPainter p;
    kit.DrawBox(p, 177, 60, 3, 140, 44, true);
    EXPECT_TRUE(Has(p, "lines 69,3 197,3 197,47 69,47 69,3")) << p.Dump();
    EXPECT_TRUE(Has(p, "lines 68,2 196,2 196,46 68,46 68,2"));
    EXPECT_TRUE(Has(p, "lines 67,1 195,1 195,45 67,45 67,1"));
    EXPECT_TRUE(Has(p, "line 63,25 68,25"));
    const auto texts = p.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, GetElementKindName(177));
    EXPECT_EQ(texts[0]->points[0], (RsPoint{72, 3}));
    // The outline keeps the normal pens; the input lead is highlighted.
    for (const RecordedOp& op : p.Ops()) {
        if (op.kind == RecordedOp::Lines) {
            EXPECT_NE(op.pen, kit.highlightPens[0]);
        }
        if (op.Describe() == "line 63,25 68,25") {
            EXPECT_EQ(op.pen, kit.highlightPens[0]);
        }
    }
}

TEST(DrawKit, SubroutineCallsDrawABoxNamedAfterTheSubroutine) {
    CElemDrawUtil kit;
    for (int kind : {400, 655}) {
        RecordingPainter p;
        EXPECT_FALSE(kit.DrawElementSymbol(p, kind, 60, 0, 100, 50, false));
        ASSERT_EQ(p.Texts().size(), 1u);
        EXPECT_EQ(p.Texts()[0]->text, wxString::Format("SBR%d", kind - 400));
    }
    RecordingPainter frame;
    kit.DrawBoxFrame(frame, 402, 60, 3, 100, 94, false);  // "SBR2" is 28 wide: centred
    ASSERT_EQ(frame.Texts().size(), 1u);
    EXPECT_EQ(frame.Texts()[0]->points[0], (RsPoint{60 + 9 + (100 - 9 - 28) / 2, 3}));
    // The box is 94 high here, against 44 in the DrawBox test, yet the lead stays at y 25: it is
    // placed 22 pixels below the top of the box, not at half its height.
    EXPECT_TRUE(Has(frame, "line 63,25 68,25"));
}

}  // namespace

namespace {

TEST(DrawKit, StoresLoadedSettingsAndPublishesThemBack) {
    LadderDrawSettings loaded;
    loaded.contactWidth = 77;
    loaded.boxWidth = 190;
    loaded.colours[COLOR_ID_Symbols] = RsColour(1, 2, 3).ToBgr();
    loaded.showSymbol = false;
    CElemDrawUtil kit;
    // StoreSettings has to come first: ApplySettings derives symbolText and the published widths
    // from what the kit holds, and LoadShowOptions derives showSymbolNames from the kit's
    // showSymbol.
    kit.StoreSettings(loaded);
    kit.ApplySettings();
    kit.LoadShowOptions();
    EXPECT_EQ(kit.symbolText, RsColour(1, 2, 3));
    EXPECT_FALSE(kit.showSymbolNames);
    EXPECT_EQ(GetLadderDrawSettings().contactWidth, 77);
    EXPECT_EQ(GetLadderDrawSettings().colours[COLOR_ID_Symbols], loaded.colours[COLOR_ID_Symbols]);
    EXPECT_FALSE(GetLadderDrawSettings().showSymbol);
    CElemDrawUtil defaults;  // puts the published defaults back for the other tests
}

}  // namespace
