// Word-code back end: one 16-bit opcode (little-endian) and its operand bytes per
// instruction-list line, for code family 4; keeps the block's MCS, FOR, sequence and label
// nesting in the compile context and refuses lines that break it.
#include "compiler/code_generator.h"
#include "compiler/compile_context.h"
#include "compiler/instruction_record.h"
#include "model/operand_kind.h"

namespace {

// Operand kinds by encoding mode.
constexpr int kLastDirectKind = OPK_AC;
constexpr int kLastIndirectKind = OPK_IND_AC;
constexpr int kLastAddressOfKind = OPK_ADDR_AQW;
constexpr int kConst8 = OPK_CONST8;
constexpr int kConst16 = OPK_CONST16;

enum Layout { kLayoutO, kLayoutL };

struct BoxCode {
    int kind;
    uint16_t base;
    Layout layout;
};

const BoxCode kBoxes[] = {
    {95, 0x005D, kLayoutL},  {96, 0x0060, kLayoutO},  {97, 0x0063, kLayoutO},  {98, 0x0066, kLayoutL},
    {99, 0x01B1, kLayoutL},  {100, 0x0069, kLayoutO}, {101, 0x006C, kLayoutO}, {102, 0x01B4, kLayoutL},
    {103, 0x01B7, kLayoutL}, {107, 0x0075, kLayoutL}, {108, 0x0078, kLayoutO}, {110, 0x007E, kLayoutL},
    {125, 0x0093, kLayoutO}, {126, 0x0096, kLayoutL}, {127, 0x0099, kLayoutO}, {128, 0x009C, kLayoutL},
    {129, 0x009F, kLayoutO}, {130, 0x00A2, kLayoutO}, {131, 0x00A5, kLayoutL}, {132, 0x00A8, kLayoutO},
    {133, 0x00AB, kLayoutO}, {134, 0x00AE, kLayoutL}, {135, 0x00B1, kLayoutL}, {136, 0x00B4, kLayoutO},
    {137, 0x00B7, kLayoutL}, {138, 0x00BA, kLayoutL}, {139, 0x00BD, kLayoutO}, {140, 0x00C0, kLayoutL},
    {141, 0x00C3, kLayoutL}, {142, 0x00C6, kLayoutO}, {143, 0x00C9, kLayoutL}, {144, 0x00CC, kLayoutL},
    {145, 0x00CF, kLayoutO}, {146, 0x00D2, kLayoutL}, {147, 0x00D5, kLayoutL}, {148, 0x00D8, kLayoutO},
    {149, 0x00DB, kLayoutL}, {150, 0x00DE, kLayoutL}, {151, 0x00E1, kLayoutO}, {152, 0x00E4, kLayoutL},
    {165, 0x0190, kLayoutL}, {166, 0x0193, kLayoutL}, {167, 0x0196, kLayoutL}, {168, 0x0199, kLayoutL},
    {176, 0x002D, kLayoutL}, {177, 0x0030, kLayoutO}, {178, 0x0033, kLayoutL}, {179, 0x0033, kLayoutL},
    {180, 0x0036, kLayoutL}, {181, 0x0039, kLayoutL}, {182, 0x003C, kLayoutL}, {185, 0x003F, kLayoutO},
};

bool FindBox(int kind, BoxCode* out) {
    for (const BoxCode& b : kBoxes) {
        if (b.kind == kind) {
            *out = b;
            return true;
        }
    }
    if (kind >= 153 && kind <= 164) {  // shift and rotate group
        *out = BoxCode{kind, static_cast<uint16_t>(0x00E7 + 3 * (kind - 153)), kLayoutL};
        return true;
    }
    if (kind >= 169 && kind <= 174) {  // SQRT .. EXP
        *out = BoxCode{kind, static_cast<uint16_t>(0x019C + 3 * (kind - 169)), kLayoutL};
        return true;
    }
    return false;
}

}  // namespace

int CCodeGenerator::WordOperandSize(const InstructionRecord& r, int operand) const {
    const int kind = operand >= 0 && operand < r.operandCount && operand < InstructionRecord::kMaxOperands ? r.operandKinds[operand] : 0;
    if (kind <= kLastAddressOfKind) return 2;
    if (kind == kConst8) return 1;
    if (kind == kConst16) return 2;
    return 4;
}

// Mode byte and value: 1 direct, 2 through a pointer, 3 address of, 0 constant.
void CCodeGenerator::WordOperand(const InstructionRecord& r, int operand) {
    const int kind = operand >= 0 && operand < r.operandCount && operand < InstructionRecord::kMaxOperands ? r.operandKinds[operand] : 0;
    uint8_t mode = 0;
    if (kind <= kLastDirectKind)
        mode = 1;
    else if (kind <= kLastIndirectKind)
        mode = 2;
    else if (kind <= kLastAddressOfKind)
        mode = 3;
    program_->Add(mode);
    AppendBytesLE(*program_, static_cast<uint32_t>(r.Value(operand)), WordOperandSize(r, operand));
}

// b inside an MCS segment, b+1 inside a sequence segment, b+2 otherwise.
uint16_t CCodeGenerator::Variant(uint16_t base, const InstructionRecord& r) const {
    if (r.mcsDepth > 0) return base;
    if (r.context != nullptr && r.context->seqDepth > 0) return static_cast<uint16_t>(base + 1);
    return static_cast<uint16_t>(base + 2);
}

bool CCodeGenerator::EmitWordCode(const InstructionRecord& r) {
    switch (r.exprKind) {
    case kExprLoad:
    case kExprOr:
    case kExprAnd:
        return WordContact(r);
    case kExprOutput:
        return WordOutput(r);
    case kExprAndBlock:
        Word(0x0017);
        return true;
    case kExprOrBlock:
        Word(0x0018);
        return true;
    case kExprPush:
        Word(0x000A);
        return true;
    case kExprPop:
        Word(0x000C);
        return true;
    case kExprRead:
        Word(0x000B);
        return true;
    default:
        return false;
    }
}

bool CCodeGenerator::WordContact(const InstructionRecord& r) {
    const int kind = r.elementKind;
    const int pos = r.exprKind;
    auto pick = [&](uint16_t ld, uint16_t andOp, uint16_t orOp) {
        return pos == kExprLoad ? ld : pos == kExprAnd ? andOp : orOp;
    };
    const uint32_t bitAddress = static_cast<uint32_t>(r.Value(0) * 8 + r.BitNumber(0));
    const uint32_t edgeAddress = static_cast<uint32_t>(r.DataAddress(0) * 8 + r.BitNumber(0));
    switch (kind) {
    case 20:
        Word(pick(0x0001, 0x0003, 0x0005));
        Word(static_cast<uint16_t>(bitAddress));
        return true;
    case 21:
        Word(pick(0x0002, 0x0004, 0x0006));
        Word(static_cast<uint16_t>(bitAddress));
        return true;
    case 24:
        Word(pick(0x001B, 0x001C, 0x001D));
        Word(static_cast<uint16_t>(edgeAddress));
        return true;
    case 25:
        Word(pick(0x001E, 0x001F, 0x0020));
        Word(static_cast<uint16_t>(edgeAddress));
        return true;
    case 28:
        if (pos == kExprAnd) Word(0x0016);
        return true;
    case 22:
    case 23:
    case 26:
    case 27:
        lastLineNoCode_ = true;
        return true;
    case 53:
    case 54:
        return false;  // string compares have no word code
    default:
        break;
    }
    if (kind >= 29 && kind <= 52) {
        static const uint16_t ops[4][3] = {
            {0x0024, 0x0025, 0x0026}, {0x0027, 0x0028, 0x0029}, {0x002A, 0x002B, 0x002C}, {0x018D, 0x018E, 0x018F}};
        static const uint8_t relation[6] = {1, 6, 5, 3, 4, 2};
        const int group = (kind - 29) / 6;
        Word(pick(ops[group][0], ops[group][1], ops[group][2]));
        WordOperand(r, 0);
        WordOperand(r, 1);
        program_->Add(relation[(kind - 29) % 6]);
        return true;
    }
    lastLineNoCode_ = true;
    return true;
}

bool CCodeGenerator::WordOutput(const InstructionRecord& r) {
    CompileContext* c = r.context;
    if (c == nullptr) return false;  // nesting state is needed for every output
    const bool inMcs = r.mcsDepth > 0;
    const bool inSeq = c->seqDepth > 0;
    const bool inLoop = c->loopDepth > 0;
    const uint32_t bitAddress = static_cast<uint32_t>(r.Value(0) * 8 + r.BitNumber(0));
    auto byteOf = [&](int i) { program_->Add(static_cast<uint8_t>(r.Value(i) & 0xFF)); };
    auto rawByteOf = [&](int i) { program_->Add(static_cast<uint8_t>(r.RawValue(i) & 0xFF)); };
    auto address = [&](int i) { Word(static_cast<uint16_t>(r.Value(i))); };
    auto threeWay = [&](uint16_t plain, uint16_t mcs, uint16_t seq) { return inMcs ? mcs : inSeq ? seq : plain; };

    switch (r.elementKind) {
    case 55:
        Word(threeWay(0x0007, 0x0008, 0x0009));
        Word(static_cast<uint16_t>(bitAddress));
        return true;
    case 57:
        Word(threeWay(0x0010, 0x0011, 0x0012));
        Word(static_cast<uint16_t>(bitAddress));
        return true;
    case 59:
        Word(threeWay(0x0013, 0x0014, 0x0015));
        Word(static_cast<uint16_t>(bitAddress));
        return true;
    case 62:  // SC
        if (inSeq) return false;
        Word(inMcs ? 0x0019 : 0x001A);
        address(0);
        program_->Add(static_cast<uint8_t>(1u << r.BitNumber(0)));
        return true;
    case 64: {  // JMP: the instruction stays even when the label rules refuse the line
        Word(Variant(0x0137, r));
        AddJump(static_cast<int>(Length()), r.Value(0));
        Word(0xFFFF);
        return JumpToLabel(r);
    }
    case 79:  // LBL
        return DefineLabel(r);
    case 65:  // SCRT
        if (inLoop || !IsMainBlock() || inMcs || !inSeq) return false;
        Word(0x0022);
        Word(static_cast<uint16_t>(c->seqByteAddress * 8 + c->seqBit));
        Word(static_cast<uint16_t>(bitAddress));
        return true;
    case 66:  // SCRE
        if (inLoop || !IsMainBlock() || inMcs || !inSeq) return false;
        PutBytesLE(*program_, static_cast<size_t>(c->seqPlaceholder), Base() + Length(), 2);
        c->ClearSequence();
        Word(0x0023);
        return true;
    case 80:  // LSCR
        if (inLoop || !IsMainBlock() || inMcs || inSeq) return false;
        c->seqDepth = 1;
        c->seqElement = r.element;
        c->seqByteAddress = r.Value(0);
        c->seqBit = r.BitNumber(0);
        Word(0x0021);
        Word(static_cast<uint16_t>(bitAddress));
        c->seqPlaceholder = static_cast<int>(Length());
        Word(0xFFFF);
        return true;
    case 67:  // RET
        if (inLoop || inSeq || inMcs || !IsSubroutineBlock()) return false;
        Word(0x013A);
        return true;
    case 68:  // END
        if (inLoop || inSeq || inMcs || GetBlockKind() != kCodeBlockMain) return false;
        Word(0x013B);
        return true;
    case 75:  // RETI
        if (inLoop || inSeq || inMcs || !IsInterruptBlock()) return false;
        Word(0x012C);
        return true;
    case 71:  // MCS
        if (inLoop || c->mcsCount >= CompileContext::kMaxNesting) return false;
        c->mcsElements[c->mcsCount++] = r.element;
        if (inSeq) return false;
        Word(inMcs ? 0x000E : 0x000F);
        return true;
    case 72:  // MCR
        if (inLoop || c->mcsCount <= 0) return false;
        c->mcsElements[--c->mcsCount] = nullptr;
        if (inSeq) return false;
        Word(0x000D);
        return true;
    case 73:  // ENI
    case 74:  // DISI
        if (IsInterruptBlock()) return false;
        Word(Variant(r.elementKind == 73 ? 0x0126 : 0x0129, r));
        return true;
    case 78: {  // FOR
        if (c->loopDepth >= CompileContext::kMaxNesting) return false;
        c->loopPositions[c->loopDepth] = static_cast<int>(Length());
        c->loopElements[c->loopDepth] = r.element;
        ++c->loopDepth;
        Word(Variant(0x0133, r));
        WordOperand(r, 0);
        WordOperand(r, 1);
        WordOperand(r, 2);
        Word(0xFFFF);
        return true;
    }
    case 63: {  // NEXT
        if (c->loopDepth <= 0) return false;
        const int level = c->loopDepth - 1;
        const int forPos = c->loopPositions[level];
        Word(0x0136);
        Word(static_cast<uint16_t>(Base() + static_cast<uint32_t>(forPos)));
        PutBytesLE(*program_, static_cast<size_t>(forPos + 11), Base() + Length(), 2);
        c->loopPositions[level] = 0;
        c->loopElements[level] = nullptr;
        --c->loopDepth;
        return true;
    }
    case 81:
    case 82:
        Word(Variant(r.elementKind == 81 ? 0x0155 : 0x0158, r));
        address(0);
        return true;
    case 83:
        Word(Variant(0x0048, r));
        byteOf(0);
        return true;
    case 84:
        Word(Variant(0x012D, r));
        byteOf(0);
        byteOf(1);
        return true;
    case 85:
        Word(Variant(0x0130, r));
        byteOf(0);
        return true;
    case 86:
    case 87:
    case 88:
    case 92:
    case 93:
    case 94: {
        uint16_t base = 0;
        switch (r.elementKind) {
        case 86: base = 0x0054; break;
        case 87: base = 0x0057; break;
        case 88: base = 0x005A; break;
        case 92: base = 0x004E; break;
        case 93: base = 0x004B; break;
        default: base = 0x0051; break;
        }
        Word(Variant(base, r));
        rawByteOf(0);
        WordOperand(r, 1);
        return true;
    }
    case 89:
        Word(Variant(0x01C3, r));
        byteOf(0);
        byteOf(1);
        return true;
    case 90:
        Word(Variant(0x01C6, r));
        byteOf(0);
        return true;
    case 91:
        Word(Variant(0x01C9, r));
        rawByteOf(0);
        return true;
    case 175:  // PID: loop number, then table address
        Word(Variant(0x01AE, r));
        byteOf(1);
        address(0);
        return true;
    case 197:
    case 199:
    case 200:
        Word(Variant(r.elementKind == 197 ? 0x010B : r.elementKind == 199 ? 0x010E : 0x0111, r));
        address(0);
        return true;
    case 201:
    case 202:
        if (IsInterruptBlock() || inLoop || inSeq || inMcs) return false;
        Word(r.elementKind == 201 ? 0x01CC : 0x01CD);
        address(0);
        address(1);
        return true;
    case 183:
    case 184:
        return false;  // MOV_BIR and MOV_BIW have no word code
    default:
        return WordBox(r);
    }
}

bool CCodeGenerator::WordBox(const InstructionRecord& r) {
    BoxCode box{};
    if (!FindBox(r.elementKind, &box)) {
        lastLineNoCode_ = true;
        return true;
    }
    Word(Variant(box.base, r));
    const int count = r.operandCount < InstructionRecord::kMaxOperands ? r.operandCount : InstructionRecord::kMaxOperands;
    if (box.layout == kLayoutL) {
        int length = 1;
        for (int i = 0; i < count; ++i) length += 1 + WordOperandSize(r, i);
        program_->Add(static_cast<uint8_t>(length));
    }
    for (int i = 0; i < count; ++i) WordOperand(r, i);
    return true;
}
