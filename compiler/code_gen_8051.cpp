// Native back end: 8051 machine code for the instruction-list lines of code families 0 and 1.
// Bit logic is inline (carry = power flow, R6 = block stack, 0x7F = branch stack, R7 = MCS
// stack, bit 0x0E = sequence step); wider work sets parameters and calls firmware routines at
// fixed code addresses.
#include "compiler/code_generator.h"
#include "compiler/compile_context.h"
#include "compiler/instruction_record.h"
#include "model/cpu_types.h"

namespace {

enum : uint8_t {
    kSlotA = 0x70,
    kSlotB = 0x74,
    kResult = 0x78,
    kAcc = 0xE0,
};

uint8_t Hi(int v) { return static_cast<uint8_t>((v >> 8) & 0xFF); }
uint8_t Lo(int v) { return static_cast<uint8_t>(v & 0xFF); }

// Firmware entries: {plain, inside an MCS segment}.
struct Entry {
    int plain;
    int mcs;
};
constexpr Entry kMoveEntry{0x101E, 0x101B};
constexpr Entry kLogicEntry{0x1024, 0x1021};
constexpr Entry kArithEntry{0x1027, 0x102A};
constexpr Entry kShiftEntry{0x102D, 0x1030};
constexpr Entry kConvEntry{0x1033, 0x1036};

// Width in bytes of a constant by the type suffix of the kind's group (B, W, DW).
int SuffixWidth(int indexInGroup) {
    static const int widths[3] = {1, 2, 4};
    return widths[indexInGroup % 3];
}

}  // namespace

void CCodeGenerator::Native(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) program_->Add(b);
}

void CCodeGenerator::NativeAddress(int address) { Native({0x90, Hi(address), Lo(address)}); }

// Parameter bytes of one operand into a slot: an address into the slot's last two bytes, a
// constant truncated to width into its last bytes, most significant first.
void CCodeGenerator::NativeParam(const InstructionRecord& r, int operand, uint8_t slot, int width) {
    const int v = r.Value(operand);
    if (r.IsConstant(operand)) {
        for (int k = 0; k < width; ++k) {
            const int shift = 8 * (width - 1 - k);
            Native({0x75, static_cast<uint8_t>(slot + 4 - width + k), static_cast<uint8_t>((static_cast<uint32_t>(v) >> shift) & 0xFF)});
        }
    } else {
        Native({0x75, static_cast<uint8_t>(slot + 2), Hi(v), 0x75, static_cast<uint8_t>(slot + 3), Lo(v)});
    }
}

void CCodeGenerator::NativeResult(const InstructionRecord& r, int operand, uint8_t at) {
    const int v = r.Value(operand);
    Native({0x75, at, Hi(v), 0x75, static_cast<uint8_t>(at + 1), Lo(v)});
}

void CCodeGenerator::NativeCall(int entry, int mcsEntry, const InstructionRecord& r) {
    const int target = r.mcsDepth > 0 ? mcsEntry : entry;
    Native({0x12, Hi(target), Lo(target)});
}

bool CCodeGenerator::Emit8051(const InstructionRecord& r) {
    switch (r.exprKind) {
    case kExprLoad:
    case kExprOr:
    case kExprAnd:
        return NativeContact(r);
    case kExprOutput:
        return NativeOutput(r);
    case kExprAndBlock:
        Native({0xCE, 0x82, 0xE0, 0x03, 0xCE});
        return true;
    case kExprOrBlock:
        Native({0xCE, 0x72, 0xE0, 0x03, 0xCE});
        return true;
    case kExprPush:
        Native({0xC5, 0x7F, 0x33, 0xA2, 0xE0, 0xC5, 0x7F});
        return true;
    case kExprPop:
        Native({0xC5, 0x7F, 0xC3, 0x13, 0xC5, 0x7F});
        return true;
    case kExprRead:
        Native({0xC5, 0x7F, 0xA2, 0xE0, 0xC5, 0x7F});
        return true;
    default:
        return false;
    }
}

bool CCodeGenerator::NativeContact(const InstructionRecord& r) {
    const int kind = r.elementKind;
    const int pos = r.exprKind;
    const bool load = pos == kExprLoad;
    const bool orPos = pos == kExprOr;
    const int a = r.Value(0);
    const uint8_t bit = static_cast<uint8_t>(kAcc + r.BitNumber(0));
    const uint8_t push[3] = {0xCE, 0x33, 0xCE};  // XCH A,R6; RLC A; XCH A,R6
    auto pushBlock = [&] { Native({push[0], push[1], push[2]}); };
    // Edge: C = bit at d1 AND NOT bit at d2 (rising) or the reverse (falling).
    auto edge = [&](bool rising) {
        const int d1 = rising ? r.DataAddress(0) : r.DataAddress2(0);
        const int d2 = rising ? r.DataAddress2(0) : r.DataAddress(0);
        NativeAddress(d1);
        Native({0xE0, 0xA2, bit});
        NativeAddress(d2);
        Native({0xE0, 0xB0, bit});
    };
    switch (kind) {
    case 20:
        if (load) pushBlock();
        NativeAddress(a);
        Native({0xE0, static_cast<uint8_t>(load ? 0xA2 : orPos ? 0x72 : 0x82), bit});
        return true;
    case 21:
        if (load) pushBlock();
        NativeAddress(a);
        if (load)
            Native({0xE0, 0xD3, 0xB0, bit});
        else
            Native({0xE0, static_cast<uint8_t>(orPos ? 0xA0 : 0xB0), bit});
        return true;
    case 24:
    case 25:
        if (load) {
            pushBlock();
            edge(kind == 24);
        } else {
            Native({0x92, 0xD5});  // keep C in PSW.5
            edge(kind == 24);
            Native({static_cast<uint8_t>(orPos ? 0x72 : 0x82), 0xD5});
        }
        return true;
    case 28:
        if (pos == kExprAnd) Native({0xB3});  // CPL C
        return true;
    case 22:
    case 23:
    case 26:
    case 27:
    case 53:
    case 54:
        lastLineNoCode_ = true;
        return true;
    default:
        break;
    }
    if (kind >= 29 && kind <= 52) {
        const int group = (kind - 29) / 6;
        const int relation = (kind - 29) % 6;
        static const int widthCode[4] = {0, 1, 3, 5};
        static const int constWidth[4] = {1, 2, 4, 4};
        int code = relation * 32 + widthCode[group];
        if (!r.IsConstant(0)) code += 0x10;
        if (!r.IsConstant(1)) code += 0x08;
        Native({0x75, 0xF0, static_cast<uint8_t>(code)});
        NativeParam(r, 0, kSlotA, constWidth[group]);
        NativeParam(r, 1, kSlotB, constWidth[group]);
        Native({0x12, 0x10, static_cast<uint8_t>(load ? 0x12 : orPos ? 0x0F : 0x18)});
        return true;
    }
    lastLineNoCode_ = true;
    return true;
}

bool CCodeGenerator::NativeOutput(const InstructionRecord& r) {
    CompileContext* c = r.context;
    const bool inSeq = c != nullptr && c->seqDepth > 0;
    const bool inMcs = r.mcsDepth > 0;
    const int a = r.Value(0);
    const uint8_t bit = static_cast<uint8_t>(kAcc + r.BitNumber(0));
    auto seqPrefix = [&] {
        if (inSeq) Native({0x82, 0x0E});  // ANL C,0Eh
    };
    auto mcsPrefix = [&] {
        if (inMcs) Native({0xEF, 0x82, 0xE0});  // MOV A,R7; ANL C,ACC.0
    };
    switch (r.elementKind) {
    case 55:  // OUT
        seqPrefix();
        mcsPrefix();
        NativeAddress(a);
        Native({0xE0, 0x92, bit, 0xF0});
        return true;
    case 57:  // SET
    case 59:  // RST
        seqPrefix();
        mcsPrefix();
        Native({0x50, 0x07});
        NativeAddress(a);
        Native({0xE0, static_cast<uint8_t>(r.elementKind == 57 ? 0xD2 : 0xC2), bit, 0xF0});
        return true;
    case 62:  // SC
        if (inSeq) return false;
        mcsPrefix();
        Native({0x50, 0x06});
        NativeAddress(a);
        Native({0x74, static_cast<uint8_t>(1u << r.BitNumber(0)), 0xF0});
        return true;
    case 68:  // END
        Native({0x22});
        return true;
    case 71:  // MCS
        if (inSeq) return false;
        if (inMcs)
            Native({0xCF, 0x82, 0xE0, 0x33, 0xCF});
        else
            Native({0xCF, 0x33, 0xCF});
        return true;
    case 72:  // MCR
        if (inSeq) return false;
        Native({0xCF, 0x03, 0xCF});
        return true;
    case 64: {  // JMP
        if (inSeq || inMcs) return false;
        Native({0x50, 0x03, 0x02});
        AddJump(static_cast<int>(Length()), r.Value(0));
        Native({0xFF, 0xFF});
        return true;
    }
    case 79: {  // LBL
        if (inSeq || inMcs) return false;
        const int n = r.Value(0);
        SetLabel(n, static_cast<int>(Length()));
        return c == nullptr || n < 0 || n >= CompileContext::kLabels || c->labelDefinitions[n] <= 1;
    }
    case 83: {  // CALL
        seqPrefix();
        Native({0x75, 0xF0, Lo(r.Value(0))});
        const bool isr = IsInterruptBlock();
        const uint8_t target = isr ? (inMcs ? 0x90 : 0x93) : (inMcs ? 0x8A : 0x8D);
        Native({0x12, 0x10, target});
        return true;
    }
    case 80: {  // LSCR
        if (!IsMainBlock() || inMcs || inSeq || c == nullptr) return false;
        const uint8_t n = static_cast<uint8_t>(kAcc + r.BitNumber(0));
        const int data = GetSBitDataAddress(cpuType_, r.RawValue(0));
        c->seqDepth = 1;
        c->seqElement = r.element;
        c->seqByteAddress = a;
        c->seqBit = r.BitNumber(0);
        c->seqDataAddress = data;
        NativeAddress(a);
        Native({0xE0, 0xA2, n});
        NativeAddress(data);
        Native({0xE0, 0x40, 0x09, 0x10, n, 0x09, 0x92, n, 0xF0, 0x02});
        c->seqPlaceholder = static_cast<int>(Length());
        Native({0xFF, 0xFF, 0x30, n, 0xF7, 0xF0, 0x92, 0x0E});
        return true;
    }
    case 65: {  // SCRT
        if (!IsMainBlock() || inMcs || !inSeq) return false;
        const uint8_t cur = static_cast<uint8_t>(kAcc + c->seqBit);
        const uint8_t t = static_cast<uint8_t>(kAcc + r.BitNumber(0));
        seqPrefix();
        Native({0x50, 0x15});
        NativeAddress(c->seqByteAddress);
        Native({0xE0, 0xC2, cur, 0xF0});
        NativeAddress(a);
        Native({0xE0, 0xD2, t, 0xF0});
        NativeAddress(GetSBitDataAddress(cpuType_, r.RawValue(0)));
        Native({0xE0, 0xC2, t, 0xF0});
        return true;
    }
    case 66:  // SCRE
        if (!IsMainBlock() || inMcs || !inSeq) return false;
        PutBytesBE(*program_, static_cast<size_t>(c->seqPlaceholder), Base() + Length(), 2);
        c->ClearSequence();
        Native({0xC2, 0x0E});
        return true;
    case 86:  // CTU
    case 93: {  // TON
        const int v = r.Value(1);
        Native({0x75, 0x70, Lo(r.RawValue(0)), 0x75, 0x71, static_cast<uint8_t>(r.IsConstant(1) ? 0 : 1), 0x75, 0x72, Hi(v), 0x75, 0x73, Lo(v)});
        seqPrefix();
        const bool ctu = r.elementKind == 86;
        Native({0x12, 0x10, static_cast<uint8_t>(ctu ? (inMcs ? 0x06 : 0x09) : (inMcs ? 0x00 : 0x03))});
        return true;
    }
    case 197:  // CLR_B
        seqPrefix();
        mcsPrefix();
        Native({0x50, 0x05});
        NativeAddress(a);
        Native({0xE4, 0xF0});
        return true;
    case 199:  // CLR_W
        seqPrefix();
        mcsPrefix();
        Native({0x50, 0x07});
        NativeAddress(a);
        Native({0xE4, 0xF0, 0xA3, 0xF0});
        return true;
    case 200:  // CLR_D
        seqPrefix();
        mcsPrefix();
        Native({0x50, 0x0B});
        NativeAddress(a);
        Native({0xE4, 0xF0, 0xA3, 0xF0, 0xA3, 0xF0, 0xA3, 0xF0});
        return true;
    default:
        return NativeBox(r);
    }
}

// Firmware-routine boxes: S, function code, parameter bytes, call of the family's entry.
bool CCodeGenerator::NativeBox(const InstructionRecord& r) {
    const int kind = r.elementKind;
    const bool inSeq = r.context != nullptr && r.context->seqDepth > 0;
    auto begin = [&](int code) {
        if (inSeq) Native({0x82, 0x0E});
        Native({0x75, 0xF0, static_cast<uint8_t>(code)});
    };
    auto flag = [&](int operand, int bits) { return r.IsConstant(operand) ? 0 : bits; };

    // Conversion family.
    struct Conv {
        int kind, function, width;
    };
    static const Conv conv[] = {{110, 0, 1}, {107, 1, 1}, {108, 2, 2}, {100, 3, 2}, {101, 4, 2}, {95, 5, 1},
                                {96, 6, 2},  {97, 7, 2},  {98, 8, 4},  {99, 9, 4},  {102, 10, 4}, {103, 11, 4}};
    for (const Conv& cv : conv) {
        if (cv.kind != kind) continue;
        begin(cv.function | flag(0, 0x10));
        NativeParam(r, 0, kSlotA, cv.width);
        NativeResult(r, 1, 0x76);
        NativeCall(kConvEntry.plain, kConvEntry.mcs, r);
        return true;
    }
    // Arithmetic with three operands.
    struct Arith {
        int kind, function, width;
    };
    static const Arith arith3[] = {{125, 0, 2}, {127, 1, 2}, {130, 2, 2}, {133, 3, 2}, {126, 4, 4},
                                   {128, 5, 4}, {131, 6, 4}, {134, 7, 4}, {129, 8, 2}, {132, 9, 2}};
    for (const Arith& ar : arith3) {
        if (ar.kind != kind) continue;
        begin(ar.function | flag(0, 0x20) | flag(1, 0x10));
        NativeParam(r, 0, kSlotA, ar.width);
        NativeParam(r, 1, kSlotB, ar.width);
        NativeResult(r, 2, kResult);
        NativeCall(kArithEntry.plain, kArithEntry.mcs, r);
        return true;
    }
    if (kind >= 135 && kind <= 140) {  // INC_B .. DEC_DW
        begin((10 + kind - 135) | flag(0, 0x20));
        NativeParam(r, 0, kSlotA, SuffixWidth(kind - 135));
        NativeResult(r, 1, 0x76);
        NativeCall(kArithEntry.plain, kArithEntry.mcs, r);
        return true;
    }
    if (kind >= 141 && kind <= 143) {  // INV_B .. INV_DW
        begin((kind - 141) | flag(0, 0x10));
        NativeParam(r, 0, kSlotA, SuffixWidth(kind - 141));
        NativeResult(r, 1, 0x76);
        NativeCall(kLogicEntry.plain, kLogicEntry.mcs, r);
        return true;
    }
    if (kind >= 144 && kind <= 152) {  // WAND_B .. WXOR_DW
        const int w = SuffixWidth(kind - 144);
        begin((3 + kind - 144) | flag(0, 0x20) | flag(1, 0x10));
        NativeParam(r, 0, kSlotA, w);
        NativeParam(r, 1, kSlotB, w);
        NativeResult(r, 2, kResult);
        NativeCall(kLogicEntry.plain, kLogicEntry.mcs, r);
        return true;
    }
    if (kind >= 153 && kind <= 164) {  // SHL_B .. ROR_DW
        begin((kind - 153) | flag(0, 0x20) | flag(1, 0x10));
        NativeParam(r, 0, kSlotA, SuffixWidth(kind - 153));
        NativeParam(r, 1, kSlotB, 1);
        NativeResult(r, 2, kResult);
        NativeCall(kShiftEntry.plain, kShiftEntry.mcs, r);
        return true;
    }
    // Moves: MOV_B, MOV_W, MOV_DW, MOV_R, MOV_BIR, MOV_BIW.
    struct Move {
        int kind, function, width;
    };
    static const Move moves[] = {{176, 0, 1}, {177, 1, 2}, {178, 2, 4}, {179, 3, 4}, {183, 8, 1}, {184, 9, 1}};
    for (const Move& mv : moves) {
        if (mv.kind != kind) continue;
        begin(mv.function | flag(0, 0x80));
        if (r.IsConstant(0)) {
            NativeParam(r, 0, kSlotA, mv.width);
            NativeAddress(r.Value(1));
        } else {
            const int d = r.Value(1);
            NativeAddress(r.Value(0));
            Native({0x7A, Hi(d), 0x7B, Lo(d)});
        }
        NativeCall(kMoveEntry.plain, kMoveEntry.mcs, r);
        return true;
    }
    if (kind >= 180 && kind <= 182) {  // BLKMOV_B .. BLKMOV_DW
        const int d = r.Value(2);
        const int s = r.Value(0);
        begin((4 + kind - 180) | flag(1, 0x80));
        Native({0x7A, Hi(d), 0x7B, Lo(d)});
        if (r.IsConstant(1)) {
            Native({0x75, 0x73, Lo(r.Value(1))});
            NativeAddress(s);
        } else {
            NativeAddress(r.Value(1));
            Native({0x75, 0x72, Hi(s), 0x75, 0x73, Lo(s)});
        }
        NativeCall(kMoveEntry.plain, kMoveEntry.mcs, r);
        return true;
    }
    if (kind == 185) {  // SWAP
        begin(7);
        NativeAddress(r.Value(0));
        NativeCall(kMoveEntry.plain, kMoveEntry.mcs, r);
        return true;
    }
    // Everything else has no native code and counts as compiled.
    lastLineNoCode_ = true;
    return true;
}
