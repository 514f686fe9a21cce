// Program image layout: vector tables, header slot, end codes, end marker, trailer, checksum
// and the size limits of both code families.
#include <gtest/gtest.h>

#include "code_test_util.h"

using namespace comptest;

namespace {

// Reads a low-byte-first field of the shared program image, so the bytes 4E 06 give 0x064E. The
// result is unsigned, which lets U32LE shift an upper half by 16 without signed overflow.
uint32_t U16LE(size_t at) { return GetProgramImage()[at] | (GetProgramImage()[at + 1] << 8); }
uint32_t U32LE(size_t at) { return U16LE(at) | (U16LE(at + 2) << 16); }

// An empty main block compiled and finished.
int BuildEmptyProject(CCodeGenerator& gen, int cpu) {
    gen.Init(cpu);
    // EXPECT, not ASSERT: gtest's ASSERT macros return without a value and do not compile in a
    // function that returns int.
    EXPECT_TRUE(gen.BeginBlock(1, 0));
    gen.EndBlock();
    EXPECT_TRUE(gen.ResolveJumps());
    return gen.FinishImage();
}

TEST(ProgramImage, EmptyWordCodeProject) {
    CCodeGenerator gen;
    ASSERT_EQ(kFinishOk, BuildEmptyProject(gen, kWordCpu));
    const ByteArray& image = GetProgramImage();
    ASSERT_EQ(544u, image.GetCount());
    for (size_t i = 0; i < 512; ++i) ASSERT_EQ(0, image[i]) << i;
    EXPECT_EQ("00 00 AA 55 00 00 AA 55 00 00 00 00", Hex(Tail(532)));
    // Code starts at 532 and the end code takes 2 bytes, so the marker AA 55 starts at 534 and
    // ends at 536. The 8-byte trailer brings the length to 544.
    EXPECT_EQ(534u, U32LE(512));
    EXPECT_EQ(544u, U32LE(516));
    EXPECT_EQ(536u, U32LE(520));
    EXPECT_EQ(0u, U32LE(524));
    EXPECT_EQ(0u, U16LE(528));
    // 0x064E is 534 + 544 + 536, the sum of the three non-zero header fields checked above.
    EXPECT_EQ(0x064Eu, U16LE(530));
}

TEST(ProgramImage, EmptyNativeProject) {
    CCodeGenerator gen;
    ASSERT_EQ(kFinishOk, BuildEmptyProject(gen, kNativeCpu));
    const ByteArray& image = GetProgramImage();
    ASSERT_EQ(535u, image.GetCount());
    // The native end code is one byte and nothing follows the marker: 532 + 1 + 2 = 535.
    EXPECT_EQ("22 55 AA", Hex(Tail(532)));
    EXPECT_EQ(0x02, image[512]);
    EXPECT_EQ(0x15, image[513]);
    for (size_t i = 514; i < 532; ++i) EXPECT_EQ(0xFF, image[i]) << i;
}

TEST(ProgramImage, OddWordCodeIsPaddedBeforeTheMarker) {
    CCodeGenerator gen;
    gen.Init(kWordCpu);
    ASSERT_TRUE(gen.BeginBlock(1, 0));
    CompileContext ctx;
    ctx.ClearBlockTables();
    ASSERT_TRUE(gen.EmitLine(MakeRecord(kWordCpu, 83, kExprOutput, {Const8(1)}, &ctx)));  // 3 bytes
    gen.EndBlock();
    ASSERT_EQ(kFinishOk, gen.FinishImage());
    // The code ends at 535 and the end code at 537, so the pad byte 88 moves the marker to the
    // even offset 538. Eight bytes print as 16 digits and 7 spaces, hence 23 characters.
    EXPECT_EQ("4A 00 01 00 00 88 AA 55", Hex(Tail(532)).substr(0, 23));
    EXPECT_EQ(538u, U32LE(512));
    EXPECT_EQ(0u, GetProgramImage().GetCount() % 2);
}

TEST(ProgramImage, WordCodeSizeLimit) {
    struct Case {
        size_t codeBytes;  // block code before the end code
        int result;
    };
    // After the marker: 532 + code + 2 (end code) [+ pad] + 2.
    const Case cases[] = {{65534 - 536, kFinishOk}, {65535 - 536, kFinishTooLarge}, {65536 - 536, kFinishTooLarge}};
    // With 64998 code bytes the marker ends at 65534, which passes. 64999 bytes need a pad and
    // 65000 do not, so both reach 65536 and fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codeBytes);
        CCodeGenerator gen;
        gen.Init(kWordCpu);
        ASSERT_TRUE(gen.BeginBlock(1, 0));
        GetProgramImage().Add(0x01, c.codeBytes);
        gen.EndBlock();
        EXPECT_EQ(c.result, gen.FinishImage());
        if (c.result == kFinishOk) {
            EXPECT_EQ(65534u + 8, GetProgramImage().GetCount());
        } else {
            EXPECT_EQ(0xFFu, GetProgramImage()[516]);  // slot never filled
        }
    }
}

TEST(ProgramImage, NativeImagePastAddressSpaceIsRefused) {
    struct Case {
        size_t total;  // image length after the marker
        int result;
    };
    const Case cases[] = {{0x10000, kFinishOk}, {0x10001, kFinishTooLarge}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        CCodeGenerator gen;
        gen.Init(kNativeCpu);
        ASSERT_TRUE(gen.BeginBlock(1, 0));
        // Subtracts the 532 bytes in front of the code, the one-byte end code and the two-byte
        // marker, so the finished length is exactly the case's total.
        GetProgramImage().Add(0x00, c.total - 532 - 3);
        gen.EndBlock();
        EXPECT_EQ(c.result, gen.FinishImage());
        // The refused image keeps its full length; only the result tells the two cases apart.
        EXPECT_EQ(c.total, GetProgramImage().GetCount());
    }
}

TEST(ProgramImage, BlockVectors) {
    struct Case {
        int cpu;
        int kind;
        size_t vector;
        const char* bytes;
    };
    // An entry takes two bytes, so block 5 lies 10 bytes into its table: kind 3 counts from offset
    // 0, kind 2 from 256. The block start 0x300 has two different bytes, which makes the byte
    // order visible.
    const Case cases[] = {
        {kNativeCpu, 2, 256 + 10, "03 00"},
        {kWordCpu, 2, 256 + 10, "00 03"},
        {kNativeCpu, 3, 10, "03 00"},
        {kWordCpu, 3, 10, "00 03"},
    };
    for (const Case& c : cases) {
        CCodeGenerator gen;
        gen.Init(c.cpu);
        ASSERT_TRUE(gen.BeginBlock(1, 0));
        while (GetProgramImage().GetCount() < 0x300) GetProgramImage().Add(0x11);
        ASSERT_TRUE(gen.BeginBlock(c.kind, 5));
        EXPECT_EQ(c.bytes, Hex({GetProgramImage()[c.vector], GetProgramImage()[c.vector + 1]}));
    }
}

TEST(ProgramImage, BlockNumbersOutsideTheirTablesGetNoVector) {
    for (int kind : {2, 3}) {
        CCodeGenerator gen;
        gen.Init(kWordCpu);
        ASSERT_TRUE(gen.BeginBlock(1, 0));
        const std::vector<uint8_t> before = Tail(0);
        // Tables hold numbers 0 to 127. Entry 128 of kind 3 would land at 256, in the table of
        // kind 2, and entry 128 of kind 2 at 512, in the header.
        EXPECT_FALSE(gen.BeginBlock(kind, 128));
        EXPECT_FALSE(gen.BeginBlock(kind, -1));
        EXPECT_EQ(before, Tail(0));
    }
}

TEST(ProgramImage, ProgramStartOnNonEmptyImageIsRefused) {
    CCodeGenerator gen;
    gen.Init(kWordCpu);
    ASSERT_TRUE(gen.BeginBlock(1, 0));
    EXPECT_FALSE(gen.BeginBlock(1, 0));
    EXPECT_EQ(532u, GetProgramImage().GetCount());
}

TEST(ProgramImage, ByteHelpersStayInsideTheArray) {
    ByteArray a;
    a.Add(0, 4);
    PutBytesBE(a, 2, 0x11223344, 4);
    EXPECT_EQ(0x11, a[2]);  // only the bytes that fit
    EXPECT_EQ(0x22, a[3]);
    PutBytesLE(a, 4, 0xFFFF, 2);
    EXPECT_EQ(4u, a.GetCount());
    // Six bytes of 0x1234 are 00 00 00 00 12 34. The four that fit are zeros and overwrite the 11
    // 22 left by the first call.
    PutBytesBE(a, 0, 0x1234, 6);
    EXPECT_EQ(0, a[0]);
    EXPECT_EQ(0, a[1]);
    EXPECT_EQ(0, a[2]);
    EXPECT_EQ(0, a[3]);
    const uint8_t rec[3] = {7, 8, 9};
    PutRecordBytes(a, 3, rec, 3);
    EXPECT_EQ(7, a[3]);
    EXPECT_EQ(4u, a.GetCount());
}

}  // namespace
