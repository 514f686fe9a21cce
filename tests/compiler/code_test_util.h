// Helpers for the code generator tests: hand-made instruction records and byte-vector checks.
#pragma once

#include <cstdint>
#include <initializer_list>

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "compiler/byte_array.h"
#include "compiler/code_generator.h"
#include "compiler/compile_context.h"
#include "compiler/instruction_record.h"
#include "model/operand_kind.h"

namespace comptest {

// Builds instruction records by hand, passes them to the generator and turns the resulting bytes
// into hex text for comparison. The generator appends to one global program image, so the fixture
// remembers a start position and reads from there to the end. A test therefore calls Mark before
// the line it wants to see alone; without it, Emitted also returns the lines since the last mark.
constexpr int kNativeCpu = 0;  // Brisk-14, native 8051 code
constexpr int kWordCpu = 3;    // Brisk-40, word code

struct Operand {
    int kind;
    int value;
};

// Packs byte and bit into one number, so I2.3 becomes 2 * 8 + 3 = 19. The bit must be 0 to 7, or
// it runs into the next byte.
inline Operand Bit(int kind, int byte, int bit) { return Operand{kind, byte * 8 + bit}; }
inline Operand Const8(int v) { return Operand{OPK_CONST8, v}; }
inline Operand Const16(int v) { return Operand{OPK_CONST16, v}; }
inline Operand Const32(int v) { return Operand{OPK_CONST32, v}; }

// Operands are copied in order without a bounds check, so the list must fit the arrays of the
// record. The element may be any address, and then it must serve as an identity only.
inline InstructionRecord MakeRecord(int cpu, int kind, int expr, const std::vector<Operand>& ops,
                                    CompileContext* ctx, int mcsDepth = 0, const void* element = nullptr) {
    InstructionRecord r;
    r.cpuType = cpu;
    r.elementKind = kind;
    r.exprKind = expr;
    r.context = ctx;
    r.mcsDepth = mcsDepth;
    r.element = static_cast<const CElement*>(element);
    int i = 0;
    for (const Operand& op : ops) {
        r.operandKinds[i] = op.kind;
        r.operandValues[i] = op.value;
        ++i;
    }
    r.operandCount = i;
    return r;
}

inline std::vector<uint8_t> Tail(size_t from) {
    const ByteArray& image = GetProgramImage();
    std::vector<uint8_t> out;
    for (size_t i = from; i < image.GetCount(); ++i) out.push_back(image[i]);
    return out;
}

// No bytes give an empty string, which is how rows without code are matched.
inline std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (uint8_t b : bytes) {
        if (!s.empty()) s += ' ';
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// One line and the bytes it must produce.
struct CodeCase {
    const char* name;
    int kind;
    int expr;
    std::vector<Operand> ops;
    int mcsDepth;
    // Must match the format of Hex exactly: upper-case digit pairs with single blanks between
    // them.
    const char* bytes;
};

// A code generator started on the main block of one CPU type, with a compile context.
class CodeGenFixture : public ::testing::Test {
protected:
    explicit CodeGenFixture(int cpu) : cpu_(cpu) {}
    void SetUp() override {
        gen.Init(cpu_);
        // Assigned in place, so the context keeps the address that Emit puts into each record.
        ctx = CompileContext();
        ctx.cpuType = cpu_;
        ctx.ClearBlockTables();
        ASSERT_TRUE(gen.BeginBlock(1, 0));
        // Comes after BeginBlock, so anything the block start adds is left out of the comparison.
        Mark();
    }
    bool Emit(int kind, int expr, const std::vector<Operand>& ops, int mcs = 0, const void* element = nullptr) {
        return gen.EmitLine(MakeRecord(cpu_, kind, expr, ops, &ctx, mcs, element));
    }
    std::string Emitted() const { return Hex(Tail(start)); }
    void Mark() { start = GetProgramImage().GetCount(); }
    // Each case on a fresh main block: accepted, with exactly its bytes.
    void RunCases(const std::vector<CodeCase>& cases) {
        for (const CodeCase& c : cases) {
            SCOPED_TRACE(c.name);
            SetUp();
            EXPECT_TRUE(Emit(c.kind, c.expr, c.ops, c.mcsDepth));
            EXPECT_EQ(c.bytes, Emitted());
        }
    }

    CCodeGenerator gen;
    CompileContext ctx;
    size_t start = 0;

private:
    int cpu_;
};

}  // namespace comptest
