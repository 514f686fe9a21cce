// Word-code back end: encodings, opcode variants, nesting and label rules.
#include <gtest/gtest.h>

#include "code_test_util.h"

using namespace comptest;

namespace {

// Checks the word code produced for the other CPU type, again by comparing the bytes that single
// lines add to the program image. Besides the encodings it covers rules that depend on earlier
// lines, such as open loops, MCS levels, steps and jumps, which the generator follows through the
// shared compile context. Some tests set the MCS and label tables of that context directly instead
// of emitting the lines that would fill them. Calling SetUp again inside a test gives a fresh
// context and main block.
class WordCode : public CodeGenFixture {
protected:
    WordCode() : CodeGenFixture(kWordCpu) {}
};

// Opcodes and addresses are 16 bits wide, low byte first. A bit is addressed as byte * 8 + bit:
// I2.3 is in byte 126, so 126 * 8 + 3 = 0x3F3 gives F3 03, and its edge forms use the byte 0x80
// higher, 0x7F3. General operands start with a tag: 00 for a constant, 01 for a direct address, 02
// for *VD and 03 for &VB. Compares end with a code for the relation, 01 for = and 06 for <>.
TEST_F(WordCode, ByteVectors) {
    // Where a row has a length byte, it counts itself and the operands behind it: EXP has 1 + 3 +
    // 3 = 07 and MOV_B with a constant 1 + 2 + 3 = 06. SC differs from SET in carrying a byte
    // address and a mask, so S0.3 becomes DC 00 and 08. MOV_R and MOV_DW give the same bytes, as
    // both copy four bytes unchanged.
    RunCases({
        {"LD I2.3", 20, kExprLoad, {Bit(OPK_I, 2, 3)}, 0, "01 00 F3 03"},
        {"ANDN I2.3", 21, kExprAnd, {Bit(OPK_I, 2, 3)}, 0, "04 00 F3 03"},
        {"OR T9", 20, kExprOr, {{OPK_T, 9}}, 0, "05 00 E9 05"},
        {"LDP I2.3", 24, kExprLoad, {Bit(OPK_I, 2, 3)}, 0, "1B 00 F3 07"},
        {"ORF I2.3", 25, kExprOr, {Bit(OPK_I, 2, 3)}, 0, "20 00 F3 07"},
        {"AND NOT", 28, kExprAnd, {}, 0, "16 00"},
        {"LDB= VB10, 90", 29, kExprLoad, {{OPK_VB, 10}, Const8(90)}, 0, "24 00 01 96 05 00 5A 01"},
        {"ANDB<> VB10, VB11", 30, kExprAnd, {{OPK_VB, 10}, {OPK_VB, 11}}, 0, "25 00 01 96 05 01 97 05 06"},
        {"ORD>= VD0, 7", 43, kExprOr, {{OPK_VD, 0}, Const32(7)}, 0, "2C 00 01 8C 05 00 07 00 00 00 05"},
        {"LDR< AC1, *VD4", 52, kExprLoad, {{OPK_AC, 1}, {OPK_IND_VD, 4}}, 0, "8D 01 01 2C 00 02 90 05 02"},
        {"ANDB", 0, kExprAndBlock, {}, 0, "17 00"},
        {"ORB", 0, kExprOrBlock, {}, 0, "18 00"},
        {"MPS", 0, kExprPush, {}, 0, "0A 00"},
        {"MPR", 0, kExprRead, {}, 0, "0B 00"},
        {"MPP", 0, kExprPop, {}, 0, "0C 00"},
        {"OUT Q0.0", 55, kExprOutput, {Bit(OPK_Q, 0, 0)}, 0, "07 00 60 04"},
        {"SET Q0.1 in MCS", 57, kExprOutput, {Bit(OPK_Q, 0, 1)}, 1, "11 00 61 04"},
        {"RST M1.0", 59, kExprOutput, {Bit(OPK_M, 1, 0)}, 0, "13 00 E8 04"},
        {"SC S0.3 in MCS", 62, kExprOutput, {Bit(OPK_S, 0, 3)}, 1, "19 00 DC 00 08"},
        {"CALL 5", 83, kExprOutput, {Const8(5)}, 0, "4A 00 05"},
        {"ATCH 2, 10", 84, kExprOutput, {Const8(2), Const8(10)}, 0, "2F 01 02 0A"},
        {"DTCH 10 in MCS", 85, kExprOutput, {Const8(10)}, 1, "30 01 0A"},
        {"TON T300, 100", 93, kExprOutput, {{OPK_T, 300}, Const16(100)}, 0, "4D 00 2C 00 64 00"},
        {"CTUD C4, VW0", 88, kExprOutput, {{OPK_C, 4}, {OPK_VW, 0}}, 0, "5C 00 04 01 8C 05"},
        {"PLS Q0.0", 91, kExprOutput, {Bit(OPK_Q, 0, 0)}, 0, "CB 01 00"},
        {"HDEF 1, 3", 89, kExprOutput, {Const8(1), Const8(3)}, 0, "C5 01 01 03"},
        {"PID VB100, 2", 175, kExprOutput, {{OPK_VB, 100}, Const8(2)}, 0, "B0 01 02 F0 05"},
        {"READ_RTC VB0", 81, kExprOutput, {{OPK_VB, 0}}, 0, "57 01 8C 05"},
        {"CLR_W VW2", 199, kExprOutput, {{OPK_VW, 2}}, 0, "10 01 8E 05"},
        {"sysRd 3, VB1", 201, kExprOutput, {Const16(3), {OPK_VB, 1}}, 0, "CC 01 03 00 8D 05"},
        {"MOV_B 90, VB3", 176, kExprOutput, {Const8(90), {OPK_VB, 3}}, 0, "2F 00 06 00 5A 01 8F 05"},
        {"MOV_W VW0, VW2 in MCS", 177, kExprOutput, {{OPK_VW, 0}, {OPK_VW, 2}}, 1, "30 00 01 8C 05 01 8E 05"},
        {"MOV_DW *VD0, VD4", 178, kExprOutput, {{OPK_IND_VD, 0}, {OPK_VD, 4}}, 0, "35 00 07 02 8C 05 01 90 05"},
        {"MOV_R *VD0, VD4", 179, kExprOutput, {{OPK_IND_VD, 0}, {OPK_VD, 4}}, 0, "35 00 07 02 8C 05 01 90 05"},
        {"MOV_DW &VB8, AC0", 178, kExprOutput, {{OPK_ADDR_VB, 8}, {OPK_AC, 0}}, 0, "35 00 07 03 94 05 01 28 00"},
        {"ROL_DW", 161, kExprOutput, {{OPK_VD, 0}, Const8(1), {OPK_VD, 0}}, 0, "01 01 09 01 8C 05 00 01 01 8C 05"},
        {"EXP", 174, kExprOutput, {{OPK_VD, 0}, {OPK_VD, 4}}, 0, "AD 01 07 01 8C 05 01 90 05"},
        {"ADD_I", 125, kExprOutput, {{OPK_VW, 0}, Const16(2), {OPK_VW, 4}}, 0, "95 00 01 8C 05 00 02 00 01 90 05"},
        {"GRAY has no code", 111, kExprOutput, {{OPK_VB, 0}, {OPK_VB, 1}}, 0, ""},
        {"subroutine call element", 400, kExprOutput, {}, 0, ""},
    });
}

TEST_F(WordCode, RefusedEverywhere) {
    EXPECT_FALSE(Emit(53, kExprLoad, {{OPK_VB, 0}, {OPK_VB, 1}}));
    EXPECT_FALSE(Emit(183, kExprOutput, {{OPK_IB, 0}, {OPK_VB, 1}}));
    EXPECT_FALSE(Emit(184, kExprOutput, {{OPK_VB, 0}, {OPK_QB, 1}}));
    // There is no Mark between the calls, so this covers all three refused lines at once.
    EXPECT_EQ("", Emitted());
}

TEST_F(WordCode, ForAndNext) {
    // Move the FOR to image position 0x240 (the main block starts at 532).
    while (GetProgramImage().GetCount() < 0x240) GetProgramImage().Add(0);
    Mark();
    int forElem = 0;
    ASSERT_TRUE(Emit(78, kExprOutput, {{OPK_VW, 32}, Const16(1), Const16(10)}, 0, &forElem));
    // The loop variable VW32 is at 0x58C + 32 = 0x5AC. The exit address follows 2 + 3 + 3 + 3 = 11
    // bytes, which places it at 0x24B.
    EXPECT_EQ("35 01 01 AC 05 00 01 00 00 0A 00 FF FF", Emitted());
    Mark();
    ASSERT_TRUE(Emit(63, kExprOutput, {}));
    // NEXT holds the address of its FOR, 0x240. Having two different nonzero bytes there makes the
    // byte order visible.
    EXPECT_EQ("36 01 40 02", Emitted());
    const uint32_t behind = static_cast<uint32_t>(GetProgramImage().GetCount());
    // FOR leaves the loop to the address behind the 4 bytes of NEXT, 0x24D + 4 = 0x251, so the
    // patch is 51 then 02.
    EXPECT_EQ(behind & 0xFF, GetProgramImage()[0x24B]);
    EXPECT_EQ(behind >> 8, GetProgramImage()[0x24C]);
    EXPECT_EQ(0, ctx.loopDepth);
    EXPECT_FALSE(Emit(63, kExprOutput, {}));  // NEXT without FOR
}

TEST_F(WordCode, NestingLimits) {
    int elems[9];
    // Each level gets a different address as its element, so the nested lines can be told apart.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Emit(78, kExprOutput, {{OPK_VW, 0}, Const16(1), Const16(2)}, 0, &elems[i]));
    const size_t before = GetProgramImage().GetCount();
    EXPECT_FALSE(Emit(78, kExprOutput, {{OPK_VW, 0}, Const16(1), Const16(2)}, 0, &elems[8]));
    // The ninth FOR must change neither the image nor the depth.
    EXPECT_EQ(before, GetProgramImage().GetCount());
    EXPECT_EQ(8, ctx.loopDepth);
    EXPECT_FALSE(Emit(71, kExprOutput, {}));  // MCS inside FOR
    // Drops the eight open loops, which would otherwise make the MCS lines fail as well.
    SetUp();
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Emit(71, kExprOutput, {}, i, &elems[i]));
    EXPECT_FALSE(Emit(71, kExprOutput, {}, 8, &elems[8]));
    Mark();
    EXPECT_TRUE(Emit(72, kExprOutput, {}, 8));
    EXPECT_EQ("0D 00", Emitted());
    // The count goes from 8 to 7, which also shows that the refused ninth MCS was not counted.
    EXPECT_EQ(7, ctx.mcsCount);
}

TEST_F(WordCode, McsOpcodes) {
    int a = 0, b = 0;
    ASSERT_TRUE(Emit(71, kExprOutput, {}, 0, &a));
    ASSERT_TRUE(Emit(71, kExprOutput, {}, 1, &b));
    // The outermost MCS has its own opcode 0F; a nested one, emitted at depth 1, uses 0E.
    EXPECT_EQ("0F 00 0E 00", Emitted());
    EXPECT_EQ(2, ctx.mcsCount);
}

TEST_F(WordCode, SequenceSegment) {
    int step = 0;
    ASSERT_TRUE(Emit(80, kExprOutput, {Bit(OPK_S, 0, 1)}, 0, &step));
    // S0.1: bit address 220 * 8 + 1 = 0x6E1.
    EXPECT_EQ("21 00 E1 06 FF FF", Emitted());
    // Two opcode bytes and two bytes of step address come before the placeholder.
    const size_t placeholder = start + 4;
    Mark();
    ASSERT_TRUE(Emit(55, kExprOutput, {Bit(OPK_Q, 0, 0)}));
    ASSERT_TRUE(Emit(83, kExprOutput, {Const8(1)}));
    // Lines within a step use other opcodes: OUT is 09 instead of 07 and CALL is 49 instead of 4A.
    EXPECT_EQ("09 00 60 04 49 00 01", Emitted());
    EXPECT_FALSE(Emit(62, kExprOutput, {Bit(OPK_S, 0, 2)}));  // SC inside a step
    int mcs = 0;
    EXPECT_FALSE(Emit(71, kExprOutput, {}, 0, &mcs));  // MCS inside a step keeps its level
    EXPECT_EQ(1, ctx.mcsCount);
    // The refused MCS was still counted, so the count is set back by hand before the step goes on.
    ctx.mcsCount = 0;
    Mark();
    ASSERT_TRUE(Emit(65, kExprOutput, {Bit(OPK_S, 0, 2)}));
    // The transition names both steps, first the open S0.1 at 0x6E1 and then the target S0.2 at
    // 0x6E2.
    EXPECT_EQ("22 00 E1 06 E2 06", Emitted());
    const uint32_t scre = static_cast<uint32_t>(GetProgramImage().GetCount());
    Mark();
    ASSERT_TRUE(Emit(66, kExprOutput, {}));
    EXPECT_EQ("23 00", Emitted());
    // The skip address is that of the closing instruction itself, as in the native code, but with
    // the low byte first.
    EXPECT_EQ(scre & 0xFF, GetProgramImage()[placeholder]);
    EXPECT_EQ(scre >> 8, GetProgramImage()[placeholder + 1]);
    EXPECT_FALSE(Emit(66, kExprOutput, {}));
}

TEST_F(WordCode, BlockKindRules) {
    struct Case {
        const char* name;
        // 1 is the main block, 2 a subroutine and 3 an interrupt routine.
        int blockKind;
        int kind;
        bool ok;
    };
    const Case cases[] = {
        {"END in main", 1, 68, true},      {"END in subroutine", 2, 68, false}, {"RET in main", 1, 67, false},
        {"RET in subroutine", 2, 67, true}, {"RETI in main", 1, 75, false},     {"RETI in interrupt", 3, 75, true},
        {"ENI in interrupt", 3, 73, false}, {"ENI in main", 1, 73, true},       {"DISI in interrupt", 3, 74, false},
        {"LSCR in subroutine", 2, 80, false}, {"LSCR in interrupt", 3, 80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // SetUp has already opened a main block, so only the other kinds need a new one.
        if (c.blockKind != 1) {
            ASSERT_TRUE(gen.BeginBlock(c.blockKind, 0));
        }
        EXPECT_EQ(c.ok, Emit(c.kind, kExprOutput, {Bit(OPK_S, 0, 0)}));
    }
    SetUp();
    EXPECT_FALSE(Emit(68, kExprOutput, {}, 1));  // END inside MCS
    ASSERT_TRUE(gen.BeginBlock(3, 1));
    // The byte table accepts the same instruction in a main block, so the refusal comes from the
    // interrupt routine.
    EXPECT_FALSE(Emit(201, kExprOutput, {Const16(1), {OPK_VB, 0}}));
}

TEST_F(WordCode, JumpIntoMcsSegmentFromOutsideIsRefused) {
    int mcs = 0;
    // The cast goes through void because int and CElement are unrelated types. Only the address
    // matters as the identity of the open MCS; there is no CElement behind it to read.
    ctx.mcsElements[0] = static_cast<const CElement*>(static_cast<const void*>(&mcs));
    ctx.mcsCount = 1;
    ASSERT_TRUE(Emit(64, kExprOutput, {Const8(4)}, 1));
    ctx.mcsCount = 0;
    const size_t before = GetProgramImage().GetCount();
    // Label 4 was first jumped to from inside the MCS, so a later jump from outside conflicts with
    // it.
    EXPECT_FALSE(Emit(64, kExprOutput, {Const8(4)}, 0));
    EXPECT_EQ(before + 4, GetProgramImage().GetCount());  // the refused jump keeps its bytes
    // The refused jump also stays in the list, along with its opcode and placeholder.
    EXPECT_EQ(2u, gen.GetJumps().size());
}

TEST_F(WordCode, JumpOutsideThenInsideCompilesAndLabelCheckFails) {
    int mcs = 0;
    ASSERT_TRUE(Emit(64, kExprOutput, {Const8(4)}, 0));
    ctx.mcsElements[0] = static_cast<const CElement*>(static_cast<const void*>(&mcs));
    ctx.mcsCount = 1;
    // In this order, outside first, both jumps are accepted, so the conflict is left for
    // CheckLabels to report.
    ASSERT_TRUE(Emit(64, kExprOutput, {Const8(4)}, 1));
    ctx.mcsCount = 0;
    ctx.labelUsed[4] = 1;
    ctx.labelDefinitions[4] = 1;
    ASSERT_TRUE(Emit(79, kExprOutput, {Const8(4)}));
    EXPECT_FALSE(ctx.CheckLabels());
}

TEST_F(WordCode, LabelInsideLoopMustMatchItsJumps) {
    int loop = 0;
    ASSERT_TRUE(Emit(64, kExprOutput, {Const8(2)}));
    ASSERT_TRUE(Emit(78, kExprOutput, {{OPK_VW, 0}, Const16(1), Const16(2)}, 0, &loop));
    // Exactly one definition, so the refusal does not come from a duplicate label but from the
    // earlier jump outside the loop.
    ctx.labelDefinitions[2] = 1;
    EXPECT_FALSE(Emit(79, kExprOutput, {Const8(2)}));
}

TEST_F(WordCode, JumpsPatchedLittleEndianAndUndefinedLabelIsBase) {
    ASSERT_TRUE(Emit(64, kExprOutput, {Const8(1)}));
    ASSERT_TRUE(Emit(64, kExprOutput, {Const8(9)}));
    // Each jump has a 2-byte opcode and a 2-byte placeholder, so the addresses to patch are at
    // start + 2 and start + 6.
    EXPECT_EQ("39 01 FF FF 39 01 FF FF", Emitted());
    ctx.labelDefinitions[1] = 1;
    const uint32_t label = static_cast<uint32_t>(GetProgramImage().GetCount());
    ASSERT_TRUE(Emit(79, kExprOutput, {Const8(1)}));
    // Label 9 is never defined, yet resolving succeeds and writes address 0 for it.
    ASSERT_TRUE(gen.ResolveJumps());
    EXPECT_EQ(label & 0xFF, GetProgramImage()[start + 2]);
    EXPECT_EQ(label >> 8, GetProgramImage()[start + 3]);
    EXPECT_EQ(0, GetProgramImage()[start + 6]);
    EXPECT_EQ(0, GetProgramImage()[start + 7]);
}

}  // namespace
