// Instruction table: lookups at the table's edges, subroutine calls, mnemonics, and a
// consistency check of every row against an independent list of its operand types.
#include "model/instruction_table.h"

#include "base/text.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Operand types of every instruction kind in slot order, as the instruction set lists them.
struct OperandTypes {
    // Element kind as the lookups take it. The rows run from 20 to 202 in order, one for each
    // kind.
    int kind;
    // Number of entries of types in use. The check compares that many and ignores the rest, which
    // hold -1; kind 26 has count 0 and so nothing but -1.
    int count;
    // Parameter type of each operand in turn. Four entries are enough: kinds 121 and 190 fill them
    // all.
    int types[4];
};
// Stands apart from the library's own table, so a wrong row there shows up as a difference here. A
// new kind needs its row in this list as well. The counts add up to 363 operands.
const OperandTypes kOperandTypes[] = {
    {20, 1, {0, -1, -1, -1}},
    {21, 1, {0, -1, -1, -1}},
    {22, 1, {0, -1, -1, -1}},
    {23, 1, {0, -1, -1, -1}},
    {24, 1, {2, -1, -1, -1}},
    {25, 1, {2, -1, -1, -1}},
    {26, 0, {-1, -1, -1, -1}},
    {27, 0, {-1, -1, -1, -1}},
    {28, 0, {-1, -1, -1, -1}},
    {29, 2, {3, 3, -1, -1}},
    {30, 2, {3, 3, -1, -1}},
    {31, 2, {3, 3, -1, -1}},
    {32, 2, {3, 3, -1, -1}},
    {33, 2, {3, 3, -1, -1}},
    {34, 2, {3, 3, -1, -1}},
    {35, 2, {5, 5, -1, -1}},
    {36, 2, {5, 5, -1, -1}},
    {37, 2, {5, 5, -1, -1}},
    {38, 2, {5, 5, -1, -1}},
    {39, 2, {5, 5, -1, -1}},
    {40, 2, {5, 5, -1, -1}},
    {41, 2, {9, 9, -1, -1}},
    {42, 2, {9, 9, -1, -1}},
    {43, 2, {9, 9, -1, -1}},
    {44, 2, {9, 9, -1, -1}},
    {45, 2, {9, 9, -1, -1}},
    {46, 2, {9, 9, -1, -1}},
    {47, 2, {13, 13, -1, -1}},
    {48, 2, {13, 13, -1, -1}},
    {49, 2, {13, 13, -1, -1}},
    {50, 2, {13, 13, -1, -1}},
    {51, 2, {13, 13, -1, -1}},
    {52, 2, {13, 13, -1, -1}},
    {53, 2, {15, 15, -1, -1}},
    {54, 2, {15, 15, -1, -1}},
    {55, 1, {1, -1, -1, -1}},
    {56, 1, {1, -1, -1, -1}},
    {57, 1, {1, -1, -1, -1}},
    {58, 1, {1, -1, -1, -1}},
    {59, 1, {1, -1, -1, -1}},
    {60, 1, {1, -1, -1, -1}},
    {61, 0, {-1, -1, -1, -1}},
    {62, 1, {1, -1, -1, -1}},
    {63, 0, {-1, -1, -1, -1}},
    {64, 1, {17, -1, -1, -1}},
    {65, 1, {16, -1, -1, -1}},
    {66, 0, {-1, -1, -1, -1}},
    {67, 0, {-1, -1, -1, -1}},
    {68, 0, {-1, -1, -1, -1}},
    {69, 0, {-1, -1, -1, -1}},
    {70, 0, {-1, -1, -1, -1}},
    {71, 0, {-1, -1, -1, -1}},
    {72, 0, {-1, -1, -1, -1}},
    {73, 0, {-1, -1, -1, -1}},
    {74, 0, {-1, -1, -1, -1}},
    {75, 0, {-1, -1, -1, -1}},
    {76, 1, {1, -1, -1, -1}},
    {77, 1, {1, -1, -1, -1}},
    {78, 3, {18, 5, 5, -1}},
    {79, 1, {17, -1, -1, -1}},
    {80, 1, {16, -1, -1, -1}},
    {81, 1, {19, -1, -1, -1}},
    {82, 1, {4, -1, -1, -1}},
    {83, 1, {17, -1, -1, -1}},
    {84, 2, {17, 17, -1, -1}},
    {85, 1, {17, -1, -1, -1}},
    {86, 2, {20, 5, -1, -1}},
    {87, 2, {20, 5, -1, -1}},
    {88, 2, {20, 5, -1, -1}},
    {89, 2, {17, 17, -1, -1}},
    {90, 1, {17, -1, -1, -1}},
    {91, 1, {25, -1, -1, -1}},
    {92, 2, {21, 5, -1, -1}},
    {93, 2, {21, 5, -1, -1}},
    {94, 2, {21, 5, -1, -1}},
    {95, 2, {3, 6, -1, -1}},
    {96, 2, {5, 4, -1, -1}},
    {97, 2, {5, 10, -1, -1}},
    {98, 2, {9, 6, -1, -1}},
    {99, 2, {9, 14, -1, -1}},
    {100, 2, {7, 8, -1, -1}},
    {101, 2, {7, 8, -1, -1}},
    {102, 2, {13, 10, -1, -1}},
    {103, 2, {13, 10, -1, -1}},
    {104, 3, {5, 3, 4, -1}},
    {105, 3, {9, 3, 4, -1}},
    {106, 3, {13, 3, 4, -1}},
    {107, 2, {3, 8, -1, -1}},
    {108, 2, {8, 3, -1, -1}},
    {109, 3, {4, 3, 4, -1}},
    {110, 2, {3, 4, -1, -1}},
    {111, 2, {3, 4, -1, -1}},
    {112, 3, {4, 3, 4, -1}},
    {113, 3, {5, 3, 19, -1}},
    {114, 3, {9, 3, 19, -1}},
    {115, 3, {13, 3, 19, -1}},
    {116, 3, {19, 3, 6, -1}},
    {117, 3, {19, 3, 10, -1}},
    {118, 3, {19, 3, 14, -1}},
    {119, 2, {19, 4, -1, -1}},
    {120, 2, {19, 19, -1, -1}},
    {121, 4, {19, 3, 3, 19}},
    {122, 2, {19, 19, -1, -1}},
    {123, 3, {19, 19, 4, -1}},
    {124, 3, {19, 19, 4, -1}},
    {125, 3, {5, 5, 6, -1}},
    {126, 3, {9, 9, 10, -1}},
    {127, 3, {5, 5, 6, -1}},
    {128, 3, {9, 9, 10, -1}},
    {129, 3, {5, 5, 10, -1}},
    {130, 3, {5, 5, 6, -1}},
    {131, 3, {9, 9, 10, -1}},
    {132, 3, {5, 5, 10, -1}},
    {133, 3, {5, 5, 6, -1}},
    {134, 3, {9, 9, 10, -1}},
    {135, 2, {3, 4, -1, -1}},
    {136, 2, {5, 6, -1, -1}},
    {137, 2, {9, 10, -1, -1}},
    {138, 2, {3, 4, -1, -1}},
    {139, 2, {5, 6, -1, -1}},
    {140, 2, {9, 10, -1, -1}},
    {141, 2, {3, 4, -1, -1}},
    {142, 2, {5, 6, -1, -1}},
    {143, 2, {9, 10, -1, -1}},
    {144, 3, {3, 3, 4, -1}},
    {145, 3, {5, 5, 6, -1}},
    {146, 3, {9, 9, 10, -1}},
    {147, 3, {3, 3, 4, -1}},
    {148, 3, {5, 5, 6, -1}},
    {149, 3, {9, 9, 10, -1}},
    {150, 3, {3, 3, 4, -1}},
    {151, 3, {5, 5, 6, -1}},
    {152, 3, {9, 9, 10, -1}},
    {153, 3, {3, 3, 4, -1}},
    {154, 3, {5, 3, 6, -1}},
    {155, 3, {9, 3, 10, -1}},
    {156, 3, {3, 3, 4, -1}},
    {157, 3, {5, 3, 6, -1}},
    {158, 3, {9, 3, 10, -1}},
    {159, 3, {3, 3, 4, -1}},
    {160, 3, {5, 3, 6, -1}},
    {161, 3, {9, 3, 10, -1}},
    {162, 3, {3, 3, 4, -1}},
    {163, 3, {5, 3, 6, -1}},
    {164, 3, {9, 3, 10, -1}},
    {165, 3, {13, 13, 14, -1}},
    {166, 3, {13, 13, 14, -1}},
    {167, 3, {13, 13, 14, -1}},
    {168, 3, {13, 13, 14, -1}},
    {169, 2, {13, 14, -1, -1}},
    {170, 2, {13, 14, -1, -1}},
    {171, 2, {13, 14, -1, -1}},
    {172, 2, {13, 14, -1, -1}},
    {173, 2, {13, 14, -1, -1}},
    {174, 2, {13, 14, -1, -1}},
    {175, 2, {22, 17, -1, -1}},
    {176, 2, {3, 4, -1, -1}},
    {177, 2, {7, 8, -1, -1}},
    {178, 2, {11, 12, -1, -1}},
    {179, 2, {13, 14, -1, -1}},
    {180, 3, {4, 3, 4, -1}},
    {181, 3, {5, 3, 6, -1}},
    {182, 3, {9, 3, 10, -1}},
    {183, 2, {23, 4, -1, -1}},
    {184, 2, {3, 24, -1, -1}},
    {185, 1, {8, -1, -1, -1}},
    {186, 2, {8, 6, -1, -1}},
    {187, 2, {8, 6, -1, -1}},
    {188, 2, {5, 8, -1, -1}},
    {189, 3, {5, 3, 6, -1}},
    {190, 4, {11, 5, 8, 17}},
    {191, 2, {4, 17, -1, -1}},
    {192, 2, {4, 17, -1, -1}},
    {193, 2, {4, 17, -1, -1}},
    {194, 2, {4, 17, -1, -1}},
    {195, 2, {4, 17, -1, -1}},
    {196, 2, {4, 17, -1, -1}},
    {197, 1, {19, -1, -1, -1}},
    {198, 1, {19, -1, -1, -1}},
    {199, 1, {8, -1, -1, -1}},
    {200, 1, {12, -1, -1, -1}},
    {201, 2, {26, 22, -1, -1}},
    {202, 2, {26, 22, -1, -1}},
};

// The library gives a first slot and an operand count for each kind, and the operands lie in
// consecutive slots from there. The test compares these slots with the list, then turns the check
// round and looks for slots that no kind reached.
TEST(InstructionTable, RowOperandSlotsMatchOperandTypes) {
    // 202 - 20 + 1 = 183 kinds. A row lost from the list would otherwise go unnoticed for a kind
    // without operands, as it uses no slot.
    ASSERT_EQ(sizeof(kOperandTypes) / sizeof(kOperandTypes[0]), 183u);
    std::set<int> used;
    for (const OperandTypes& e : kOperandTypes) {
        SCOPED_TRACE(e.kind);
        // Stops the test on a difference, because the slot checks below step through the operands
        // by this count.
        ASSERT_EQ(GetInstructionOperandCount(e.kind), e.count);
        const int first = GetInstructionFirstParamType(e.kind);
        // Kinds without operands pass these bounds too. Their first slot may be as high as
        // kOperandSlotCount itself, since first + 0 reads nothing.
        ASSERT_GE(first, 0);
        ASSERT_LE(first + e.count, kOperandSlotCount);
        for (int i = 0; i < e.count; ++i) {
            // Kind 78, for example, has to give 18, 5 and 5 at first, first + 1 and first + 2.
            EXPECT_EQ(GetOperandSlotParamType(first + i), e.types[i]) << "operand " << i;
            // Gathered over all kinds for the reverse check after the loop.
            used.insert(first + i);
        }
    }
    // Only these slots belong to no instruction.
    std::set<int> unused;
    for (int s = 0; s < kOperandSlotCount; ++s)
        if (!used.count(s)) unused.insert(s);
    // The 363 operands and these five slots make 368. So no slot serves two instructions: a shared
    // one would leave a sixth slot in this set.
    EXPECT_EQ(unused, (std::set<int>{61, 63, 65, 67, 367}));
    // Slots without an instruction still have fixed types, so a change to the slot table that
    // touches only them is noticed as well.
    for (int s : {61, 63, 65, 67}) EXPECT_EQ(GetOperandSlotParamType(s), 17);
    EXPECT_EQ(GetOperandSlotParamType(367), 0);
}

// Checks the columns that follow from the kind number alone, so a row put in the wrong place
// breaks at least the range it lands in when the ranges differ.
TEST(InstructionTable, RowsFollowTheirKindRanges) {
    for (int kind = 20; kind <= 202; ++kind) {
        SCOPED_TRACE(kind);
        const InstructionRow* row = GetInstructionRow(kind);
        // Has to stop the test on null, since the row is read through the pointer below.
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(GetElementKindName(kind).empty());
        EXPECT_FALSE(GetElementKindDescription(kind).empty());
        // Kinds 20 to 54 have shape 1, 55 to 75 shape 2 and 76 to 202 shape 4. The value 3 does
        // not occur.
        const int shape = kind <= 54 ? 1 : kind <= 75 ? 2 : 4;
        EXPECT_EQ(row->shape, shape);
        // The high byte of the browse code follows the shape: 1, 2 and 4 go with 0, 1 and 2. Kind
        // 76 has 514 = 2 * 256 + 2, so its high byte is 2.
        EXPECT_EQ(row->browseCode >> 8, shape == 1 ? 0 : shape == 2 ? 1 : 2);
        EXPECT_TRUE(row->level >= 1 && (row->level <= 6 || row->level == 13));
        // One input is the rule; the kinds named here are the exceptions, with two inputs, or
        // three for kind 88.
        const int inputs = (kind == 76 || kind == 77 || kind == 86 || kind == 87 || kind == 94 ||
                            kind == 198) ? 2 : kind == 88 ? 3 : 1;
        EXPECT_EQ(row->inputCount, inputs);
        if (kind <= 54) {
            EXPECT_EQ(row->placement, Placement::CONTACT);
        }
    }
    // Placement has no rule by range above 54, so single kinds are sampled instead.
    for (int kind : {63, 66, 72, 79, 80}) EXPECT_EQ(GetInstructionPlacement(kind), Placement::RAIL_ONLY);
    EXPECT_EQ(GetInstructionPlacement(61), Placement::FREE);
}

// Rows exist past the last instruction: kinds 203 to 222 give a row that is not null, while 19 and
// 223 give null. Callers therefore cannot take a row that is not null for a real instruction.
TEST(InstructionTable, KindPastTheLastInstructionReadsAnEmptyRow) {
    EXPECT_EQ(GetInstructionBrowseCode(203), 0);
    EXPECT_EQ(GetInstructionLevel(203), 0);
    EXPECT_TRUE(GetElementKindName(203).empty());
    // This lookup counts rows from 0, and row 0 is kind 20, so row 183 is kind 203.
    EXPECT_TRUE(GetInstructionSymbolAt(183).empty());
    int found = 0;
    // Tries 184 kinds and expects 183 hits. As 203 has browse code 0, each kind from 20 to 202
    // must have one other than 0.
    for (int kind = 20; kind <= 203; ++kind)
        if (GetInstructionBrowseCode(kind) != 0) ++found;
    EXPECT_EQ(found, 183);
    for (int kind = 203; kind <= 222; ++kind) ASSERT_NE(GetInstructionRow(kind), nullptr);
    EXPECT_EQ(GetInstructionRow(223), nullptr);
    EXPECT_EQ(GetInstructionRow(19), nullptr);
}

TEST(InstructionTable, LookupsOutsideTheTableAnswerEmpty) {
    // Holds the neighbours of both valid ranges: 19 and 223 around the rows, 399 and 656 around
    // the subroutine calls. The others lie further out or, like 300, between the two.
    for (int kind : {-5, 0, 1, 17, 19, 223, 300, 399, 656, 100000}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(GetInstructionOperandCount(kind), 0);
        EXPECT_EQ(GetInstructionBrowseCode(kind), 0);
        EXPECT_EQ(GetInstructionShape(kind), 0);
        EXPECT_TRUE(GetElementKindDescription(kind).empty());
        // An unknown kind counts as having one input here, not 0 as in the other lookups.
        EXPECT_EQ(GetElementInputCountChecked(kind), 1);
    }
    EXPECT_EQ(GetOperandSlotParamType(-1), 0);
    // One past the last slot, which is 367.
    EXPECT_EQ(GetOperandSlotParamType(368), 0);
    EXPECT_TRUE(GetInstructionSymbolAt(-1).empty());
    // Row 203 would be kind 223, the first kind without a row.
    EXPECT_TRUE(GetInstructionSymbolAt(203).empty());
}

// Subroutine calls have no row in the table. Kinds 400 to 655 are worked out from the number
// instead: kind 400 + n is the call named SBR followed by n.
TEST(InstructionTable, SubroutineCallsHaveFixedProperties) {
    EXPECT_EQ(GetElementKindName(400), "SBR0");
    EXPECT_EQ(GetElementKindName(655), "SBR255");
    EXPECT_FALSE(IsSubroutineCallKind(399));
    EXPECT_FALSE(IsSubroutineCallKind(656));
    EXPECT_TRUE(IsSubroutineCallKind(400));
    // 417 - 400 = 17.
    EXPECT_EQ(GetSubroutineNumber(417), 17);
    EXPECT_EQ(GetInstructionLevel(450), 1);
    EXPECT_EQ(GetInstructionOperandCount(450), 0);
    // The two input counts differ for a call: the instruction lookup answers 0, the element lookup
    // 1. HasSeveralInputs is true all the same, so it cannot be replaced by a test for a count
    // above 1.
    EXPECT_EQ(GetInstructionInputCount(450), 0);
    EXPECT_EQ(GetElementInputCount(450), 1);
    EXPECT_TRUE(HasSeveralInputs(450));
    EXPECT_EQ(GetInstructionPlacement(450), 0);
    EXPECT_EQ(GetInstructionShape(450), 0);
    EXPECT_EQ(GetInstructionSizeClass(450), 0);
    EXPECT_EQ(GetInstructionFirstParamType(450), 0);
}

TEST(InstructionTable, InputCountsAndGroups) {
    EXPECT_EQ(GetInstructionOperandCount(1), 0);
    EXPECT_EQ(GetElementInputCountChecked(300), 1);
    EXPECT_EQ(GetElementInputCountChecked(88), 3);
    EXPECT_TRUE(HasSeveralInputs(88));
    EXPECT_FALSE(HasSeveralInputs(20));
    EXPECT_FALSE(HasSeveralInputs(3));
    EXPECT_EQ(GetInstructionGroup(21), 1);
    // 258 = 1 * 256 + 2: high byte 1 for shape 2, low byte 2.
    EXPECT_EQ(GetInstructionBrowseCode(55), 258);
    EXPECT_EQ(GetInstructionBrowseCode(76), 2 * 256 + 2);
    EXPECT_TRUE(IsContinuationCellKind(2));
    EXPECT_TRUE(IsContinuationCellKind(3));
    EXPECT_FALSE(IsContinuationCellKind(1));
}

TEST(InstructionTable, TextsAndDescriptions) {
    EXPECT_EQ(GetElementKindName(ElementKind::OUT), "OUT");
    EXPECT_EQ(GetElementKindName(24), U8("-|↑|-"));
    EXPECT_EQ(GetElementKindName(201), "sysRd");
    EXPECT_EQ(GetInstructionSymbolAt(0), "-| |-");
    EXPECT_EQ(GetElementKindDescription(20), U8("-| |- 常开触点"));
    // Nine characters are the bracketed symbol with its dash and the space after it; the text
    // behind them is not checked.
    EXPECT_EQ(GetElementKindDescription(202).Left(9), "-[sysWR] ");
}

TEST(InstructionTable, ContactMnemonics) {
    struct Case {
        // Position selects the form of the mnemonic: 1 gives the LD forms, 2 the AND forms and 3
        // the OR forms. Kinds 26 and 28 have names of their own instead, and kind 26 is plain EU
        // only in position 2.
        int position, kind;
        const char* mnemonic;
    };
    // The null entries cover positions 0 and 4, kinds 19 and 55 on either side of the contacts,
    // and kinds 53 and 54, which are contacts without a mnemonic.
    const Case cases[] = {
        {1, 26, "EU_Err"}, {2, 26, "EU"},      {3, 26, "EU_Err"}, {1, 20, "LD"},
        {2, 21, "ANDN"},   {3, 23, "ORNI"},    {1, 29, "LDB="},   {3, 52, "ORR<"},
        {2, 28, "INV"},    {1, 40, "LDI<"},    {2, 53, nullptr},  {1, 54, nullptr},
        {4, 20, nullptr},  {0, 20, nullptr},   {1, 19, nullptr},  {1, 55, nullptr},
        {2, 52, "ANDR<"},  {3, 21, "ORN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << "/" << c.kind);
        const char* m = GetContactMnemonic(c.position, c.kind);
        if (!c.mnemonic) {
            EXPECT_EQ(m, nullptr);
        } else {
            EXPECT_STREQ(m, c.mnemonic);
        }
    }
    const char* const* block = GetBlockMnemonicTable();
    const char* expected[] = {"ANDB", "ORB", "MPS", "MPR", "MPP"};
    // The bound is the library's count, so expected has to hold an entry for each mnemonic up to
    // kBlockMnemonicCount, in the same order.
    for (int i = 0; i < kBlockMnemonicCount; ++i) EXPECT_STREQ(block[i], expected[i]);
}

}  // namespace
