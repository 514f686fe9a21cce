// 8051 back end: byte patterns of contacts, compares, outputs, boxes and sequence control, and
// the lines it refuses.
#include <gtest/gtest.h>

#include "code_test_util.h"

using namespace comptest;

namespace {

// Feeds single instruction lines to the generator for the native CPU and checks the machine code
// they add to the shared program image. The fixture opens a main block before each test, and the
// byte table reopens one for each row. The segment and jump tests instead emit several lines into
// one block, because a forward address stays FF FF until a later step fills it in. Refusal tests
// rely on the return value, on the block kind chosen with BeginBlock and on the MCS depth passed
// with the line.
class NativeCode : public CodeGenFixture {
protected:
    NativeCode() : CodeGenFixture(kNativeCpu) {}
};

// The power flow is held in the carry flag: AND I0.3 points DPTR at 0x007C, reads the byte with
// MOVX and ends in ANL C,ACC.3 (82 E3). Edge contacts use two more copies of the byte, 0x80 and
// 0x100 higher: LDP needs the bit set at 0x00FC and clear at 0x017C, and a falling edge swaps the
// two. ANDP and ORF first save the carry in F0 (92 D5), because reading the bit overwrites it, and
// merge it back last.
TEST_F(NativeCode, ByteVectors) {
    // R6, R7 and RAM byte 7F serve as bit stacks for LD, MCS and MPS, rotated left to push and
    // right to pop. Constants are stored high byte first, so 300 = 0x012C becomes 01 and 2C. Skip
    // distances must match the code behind them: SET Q2.1 in MCS jumps over 3 + 1 + 2 + 1 = 07
    // bytes. An empty byte string means the line is accepted but adds nothing.
    RunCases({
        {"LD I0.3", 20, kExprLoad, {Bit(OPK_I, 0, 3)}, 0, "CE 33 CE 90 00 7C E0 A2 E3"},
        {"AND I0.3", 20, kExprAnd, {Bit(OPK_I, 0, 3)}, 0, "90 00 7C E0 82 E3"},
        {"OR I0.3", 20, kExprOr, {Bit(OPK_I, 0, 3)}, 0, "90 00 7C E0 72 E3"},
        {"LDN I0.3", 21, kExprLoad, {Bit(OPK_I, 0, 3)}, 0, "CE 33 CE 90 00 7C E0 D3 B0 E3"},
        {"ORN I0.3", 21, kExprOr, {Bit(OPK_I, 0, 3)}, 0, "90 00 7C E0 A0 E3"},
        {"ANDN I0.3", 21, kExprAnd, {Bit(OPK_I, 0, 3)}, 0, "90 00 7C E0 B0 E3"},
        {"LDP I0.3", 24, kExprLoad, {Bit(OPK_I, 0, 3)}, 0, "CE 33 CE 90 00 FC E0 A2 E3 90 01 7C E0 B0 E3"},
        {"ORF I0.3", 25, kExprOr, {Bit(OPK_I, 0, 3)}, 0, "92 D5 90 01 7C E0 A2 E3 90 00 FC E0 B0 E3 72 D5"},
        {"ANDP I0.3", 24, kExprAnd, {Bit(OPK_I, 0, 3)}, 0, "92 D5 90 00 FC E0 A2 E3 90 01 7C E0 B0 E3 82 D5"},
        {"AND NOT", 28, kExprAnd, {}, 0, "B3"},
        {"OR NOT", 28, kExprOr, {}, 0, ""},
        {"LDB= VB10, 90", 29, kExprLoad, {{OPK_VB, 10}, Const8(90)}, 0, "75 F0 10 75 72 05 75 73 96 75 77 5A 12 10 12"},
        {"LDB= 90, VB10", 29, kExprLoad, {Const8(90), {OPK_VB, 10}}, 0, "75 F0 08 75 73 5A 75 76 05 75 77 96 12 10 12"},
        {"ORW<> VW0, 300", 36, kExprOr, {{OPK_VW, 0}, Const16(300)}, 0, "75 F0 31 75 72 05 75 73 8C 75 76 01 75 77 2C 12 10 0F"},
        {"ANDD< VD0, VD4", 46, kExprAnd, {{OPK_VD, 0}, {OPK_VD, 4}}, 0, "75 F0 BB 75 72 05 75 73 8C 75 76 05 75 77 90 12 10 18"},
        {"ANDD= VD0, 16#01020304", 41, kExprAnd, {{OPK_VD, 0}, Const32(0x01020304)}, 0,
         "75 F0 13 75 72 05 75 73 8C 75 74 01 75 75 02 75 76 03 75 77 04 12 10 18"},
        {"ANDB", 0, kExprAndBlock, {}, 0, "CE 82 E0 03 CE"},
        {"ORB", 0, kExprOrBlock, {}, 0, "CE 72 E0 03 CE"},
        {"MPS", 0, kExprPush, {}, 0, "C5 7F 33 A2 E0 C5 7F"},
        {"MPP", 0, kExprPop, {}, 0, "C5 7F C3 13 C5 7F"},
        {"MPR", 0, kExprRead, {}, 0, "C5 7F A2 E0 C5 7F"},
        {"OUT Q0.0", 55, kExprOutput, {Bit(OPK_Q, 0, 0)}, 0, "90 00 8C E0 92 E0 F0"},
        {"SET Q2.1 in MCS", 57, kExprOutput, {Bit(OPK_Q, 2, 1)}, 1, "EF 82 E0 50 07 90 00 8E E0 D2 E1 F0"},
        {"RST M0.7", 59, kExprOutput, {Bit(OPK_M, 0, 7)}, 0, "50 07 90 00 9C E0 C2 E7 F0"},
        {"SC S1.2", 62, kExprOutput, {Bit(OPK_S, 1, 2)}, 0, "50 06 90 00 DD 74 04 F0"},
        {"END", 68, kExprOutput, {}, 0, "22"},
        {"MCS outer", 71, kExprOutput, {}, 0, "CF 33 CF"},
        {"MCS nested", 71, kExprOutput, {}, 1, "CF 82 E0 33 CF"},
        {"MCR", 72, kExprOutput, {}, 1, "CF 03 CF"},
        {"CALL 7", 83, kExprOutput, {Const8(7)}, 0, "75 F0 07 12 10 8D"},
        {"CALL 7 in MCS", 83, kExprOutput, {Const8(7)}, 1, "75 F0 07 12 10 8A"},
        {"CTU C3, 10", 86, kExprOutput, {{OPK_C, 3}, Const16(10)}, 0, "75 70 03 75 71 00 75 72 00 75 73 0A 12 10 09"},
        {"TON T5, VW2 in MCS", 93, kExprOutput, {{OPK_T, 5}, {OPK_VW, 2}}, 1, "75 70 05 75 71 01 75 72 05 75 73 8E 12 10 00"},
        {"CLR_B VB0", 197, kExprOutput, {{OPK_VB, 0}}, 0, "50 05 90 05 8C E4 F0"},
        {"CLR_W VW0", 199, kExprOutput, {{OPK_VW, 0}}, 0, "50 07 90 05 8C E4 F0 A3 F0"},
        {"CLR_D VD0 in MCS", 200, kExprOutput, {{OPK_VD, 0}}, 1, "EF 82 E0 50 0B 90 05 8C E4 F0 A3 F0 A3 F0 A3 F0"},
        {"MOV_B 5, VB3", 176, kExprOutput, {Const8(5), {OPK_VB, 3}}, 0, "75 F0 00 75 73 05 90 05 8F 12 10 1E"},
        {"MOV_B VB1, VB3", 176, kExprOutput, {{OPK_VB, 1}, {OPK_VB, 3}}, 0, "75 F0 80 90 05 8D 7A 05 7B 8F 12 10 1E"},
        {"MOV_W in MCS", 177, kExprOutput, {Const16(0x1234), {OPK_VW, 0}}, 1, "75 F0 01 75 72 12 75 73 34 90 05 8C 12 10 1B"},
        {"BLKMOV_B const count", 180, kExprOutput, {{OPK_VB, 0}, Const8(4), {OPK_VB, 10}}, 0,
         "75 F0 04 7A 05 7B 96 75 73 04 90 05 8C 12 10 1E"},
        {"BLKMOV_W memory count", 181, kExprOutput, {{OPK_VW, 0}, {OPK_VB, 20}, {OPK_VW, 10}}, 0,
         "75 F0 85 7A 05 7B 96 90 05 A0 75 72 05 75 73 8C 12 10 1E"},
        {"SWAP VW4", 185, kExprOutput, {{OPK_VW, 4}}, 0, "75 F0 07 90 05 90 12 10 1E"},
        {"ADD_I VW0, 5, VW2", 125, kExprOutput, {{OPK_VW, 0}, Const16(5), {OPK_VW, 2}}, 0,
         "75 F0 20 75 72 05 75 73 8C 75 76 00 75 77 05 75 78 05 75 79 8E 12 10 27"},
        {"DEC_DW in MCS", 140, kExprOutput, {{OPK_VD, 0}, {OPK_VD, 4}}, 1,
         "75 F0 2F 75 72 05 75 73 8C 75 76 05 75 77 90 12 10 2A"},
        {"INV_W", 142, kExprOutput, {{OPK_VW, 0}, {OPK_VW, 2}}, 0, "75 F0 11 75 72 05 75 73 8C 75 76 05 75 77 8E 12 10 24"},
        {"WOR_B 1, 2, VB0", 147, kExprOutput, {Const8(1), Const8(2), {OPK_VB, 0}}, 0,
         "75 F0 06 75 73 01 75 77 02 75 78 05 75 79 8C 12 10 24"},
        {"ROL_DW VD0, 3, VD0", 161, kExprOutput, {{OPK_VD, 0}, Const8(3), {OPK_VD, 0}}, 0,
         "75 F0 28 75 72 05 75 73 8C 75 77 03 75 78 05 75 79 8C 12 10 2D"},
        {"SEG 5, QB0", 110, kExprOutput, {Const8(5), {OPK_QB, 0}}, 0, "75 F0 00 75 73 05 75 76 00 75 77 8C 12 10 33"},
        {"DI_R in MCS", 99, kExprOutput, {{OPK_VD, 0}, {OPK_VD, 4}}, 1, "75 F0 19 75 72 05 75 73 8C 75 76 05 75 77 90 12 10 36"},
        {"TOF has no code", 92, kExprOutput, {{OPK_T, 1}, Const16(5)}, 0, ""},
        {"PID has no code", 175, kExprOutput, {{OPK_VB, 0}, Const8(0)}, 0, ""},
    });
}

TEST_F(NativeCode, CallFromInterruptRoutine) {
    ASSERT_TRUE(gen.BeginBlock(3, 0));
    Mark();
    // Block kind and MCS depth together select the routine called: a main block uses 0x108D, or
    // 0x108A in MCS, while an interrupt block uses 0x1093, or 0x1090 in MCS.
    EXPECT_TRUE(Emit(83, kExprOutput, {Const8(7)}, 1));
    EXPECT_EQ("75 F0 07 12 10 90", Emitted());
    Mark();
    EXPECT_TRUE(Emit(83, kExprOutput, {Const8(7)}, 0));
    EXPECT_EQ("75 F0 07 12 10 93", Emitted());
}

TEST_F(NativeCode, SequenceSegment) {
    int lscr = 0;
    // With power on, the body runs only if S1.2 is set in both bytes; otherwise the LJMP skips it.
    // When power goes off, JBC clears the step bit and lets the body run one more time. RAM bit 0E
    // receives the carry, so it is 0 during that last pass.
    ASSERT_TRUE(Emit(80, kExprOutput, {Bit(OPK_S, 1, 2)}, 0, &lscr));
    // S1.2: byte 221 (0xDD), data byte 221 + 0x80 = 0x15D.
    EXPECT_EQ("90 00 DD E0 A2 E2 90 01 5D E0 40 09 10 E2 09 92 E2 F0 02 FF FF 30 E2 F7 F0 92 0E", Emitted());
    // The LJMP opcode 02 is byte 18 of the segment start, so its address begins at 19. The sum is
    // taken now because start moves with the next Mark.
    const size_t placeholder = start + 19;
    Mark();
    ASSERT_TRUE(Emit(55, kExprOutput, {Bit(OPK_Q, 0, 0)}));
    // Inside a segment the output is first ANDed with bit 0E (82 0E), which switches it off in the
    // closing pass.
    EXPECT_EQ("82 0E 90 00 8C E0 92 E0 F0", Emitted());
    // SC, MCS, MCR, JMP and LBL are all refused while a step is open, and a refused line must
    // leave the image length alone.
    for (int kind : {62, 71, 72, 64, 79}) {
        SCOPED_TRACE(kind);
        const size_t before = GetProgramImage().GetCount();
        EXPECT_FALSE(Emit(kind, kExprOutput, {kind == 62 ? Bit(OPK_S, 0, 0) : Const8(1)}));
        EXPECT_EQ(before, GetProgramImage().GetCount());
    }
    Mark();
    ASSERT_TRUE(Emit(65, kExprOutput, {Bit(OPK_S, 2, 0)}));
    // The transition clears the open step S1.2, sets S2.0 in byte 0xDE and clears the copy of S2.0
    // at 0x15E, so the new segment does not run its body at its first entry. Each part takes 7
    // bytes, hence the skip of 21 = 0x15.
    EXPECT_EQ("82 0E 50 15 90 00 DD E0 C2 E2 F0 90 00 DE E0 D2 E0 F0 90 01 5E E0 C2 E0 F0", Emitted());
    const uint32_t scre = static_cast<uint32_t>(GetProgramImage().GetCount());
    // Takes the place of Mark, since the address is needed as a number as well.
    start = scre;
    ASSERT_TRUE(Emit(66, kExprOutput, {}));
    EXPECT_EQ("C2 0E", Emitted());
    // The skip lands on the closing CLR 0E itself, not behind it, so the bit is cleared for the
    // following code even when the body was skipped. LJMP takes its address high byte first.
    EXPECT_EQ(scre >> 8, GetProgramImage()[placeholder]);
    EXPECT_EQ(scre & 0xFF, GetProgramImage()[placeholder + 1]);
    EXPECT_EQ(0, ctx.seqDepth);
}

TEST_F(NativeCode, SequenceRefusals) {
    EXPECT_FALSE(Emit(80, kExprOutput, {Bit(OPK_S, 0, 0)}, 1));  // inside MCS
    EXPECT_FALSE(Emit(65, kExprOutput, {Bit(OPK_S, 0, 0)}));     // no open step
    EXPECT_FALSE(Emit(66, kExprOutput, {}));
    // Steps are accepted in the main block only; kinds 2 and 3 are a subroutine and an interrupt
    // routine.
    ASSERT_TRUE(gen.BeginBlock(2, 0));
    EXPECT_FALSE(Emit(80, kExprOutput, {Bit(OPK_S, 0, 0)}));
    ASSERT_TRUE(gen.BeginBlock(3, 0));
    EXPECT_FALSE(Emit(80, kExprOutput, {Bit(OPK_S, 0, 0)}));
}

TEST_F(NativeCode, JumpsAndLabels) {
    EXPECT_FALSE(Emit(64, kExprOutput, {Const8(1)}, 1));  // JMP inside MCS
    EXPECT_FALSE(Emit(79, kExprOutput, {Const8(1)}, 1));
    ASSERT_TRUE(Emit(64, kExprOutput, {Const8(3)}));
    // JNC skips the 3-byte LJMP when there is no power, which puts the address to be patched at
    // start + 3.
    EXPECT_EQ("50 03 02 FF FF", Emitted());
    ASSERT_EQ(1u, gen.GetJumps().size());
    EXPECT_EQ(static_cast<int>(start + 3), gen.GetJumps()[0].position);
    // Puts code between jump and label, so the label cannot be confused with the end of the jump.
    Emit(55, kExprOutput, {Bit(OPK_Q, 0, 0)});
    const int label = static_cast<int>(GetProgramImage().GetCount());
    // The test sets the definition count by hand; a count of 1 lets the label through, and the 2
    // further down makes it a duplicate.
    ctx.labelDefinitions[3] = 1;
    ASSERT_TRUE(Emit(79, kExprOutput, {Const8(3)}));
    EXPECT_EQ(label, gen.GetLabel(3));
    ctx.labelDefinitions[3] = 2;  // a second LBL 3 in the block
    EXPECT_FALSE(Emit(79, kExprOutput, {Const8(3)}));
    // The jump list must outlive the end of the block, because the addresses are patched only
    // afterwards.
    gen.EndBlock();
    ASSERT_TRUE(gen.ResolveJumps());
    EXPECT_EQ(label >> 8, GetProgramImage()[start + 3]);
    EXPECT_EQ(label & 0xFF, GetProgramImage()[start + 4]);
    EXPECT_TRUE(gen.GetJumps().empty());
}

// A line without code still returns true, so the flag is the way to notice it. It describes the
// last line only: the OUT in between resets it.
TEST_F(NativeCode, InstructionsWithoutCodeAreFlagged) {
    EXPECT_TRUE(Emit(78, kExprOutput, {{OPK_VW, 0}, Const16(1), Const16(2)}));  // FOR
    EXPECT_TRUE(gen.LastLineHadNoCode());
    EXPECT_TRUE(Emit(55, kExprOutput, {Bit(OPK_Q, 0, 0)}));
    EXPECT_FALSE(gen.LastLineHadNoCode());
    EXPECT_TRUE(Emit(400, kExprOutput, {}));
    EXPECT_TRUE(gen.LastLineHadNoCode());
}

}  // namespace
