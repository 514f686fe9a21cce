// Word-code back end: one 16-bit opcode (little-endian) and its operand bytes per
// instruction-list line, for code family 4; keeps the block's MCS, FOR, sequence and label
// nesting in the compile context and refuses lines that break it.
#include "compiler/code_generator.h"
#include "compiler/compile_context.h"
#include "compiler/instruction_record.h"
#include "model/instruction_table.h"
#include "model/operand_kind.h"

namespace K = ElementKind;

namespace {

// Operand kinds by encoding mode.
constexpr int kLastDirectKind = OPK_AC;
constexpr int kLastIndirectKind = OPK_IND_AC;
constexpr int kLastAddressOfKind = OPK_ADDR_AQW;
constexpr int kConst8 = OPK_CONST8;
constexpr int kConst16 = OPK_CONST16;

// kLayoutL puts a length byte (1 + the bytes of every operand) before the operands.
enum Layout { kLayoutO, kLayoutL };

struct BoxCode {
    int kind;
    uint16_t base;
    Layout layout;
};

// One row per box with word code: opcode base and operand layout.
const BoxCode kBoxes[] = {
    {K::B_I, 0x005D, kLayoutL},          {K::I_B, 0x0060, kLayoutO},
    {K::I_DI, 0x0063, kLayoutO},         {K::DI_I, 0x0066, kLayoutL},
    {K::DI_R, 0x01B1, kLayoutL},         {K::BCD_I, 0x0069, kLayoutO},
    {K::I_BCD, 0x006C, kLayoutO},        {K::ROUND, 0x01B4, kLayoutL},
    {K::TRUNC, 0x01B7, kLayoutL},        {K::DECO, 0x0075, kLayoutL},
    {K::ENCO, 0x0078, kLayoutO},         {K::SEG, 0x007E, kLayoutL},
    {K::ADD_I, 0x0093, kLayoutO},        {K::ADD_DI, 0x0096, kLayoutL},
    {K::SUB_I, 0x0099, kLayoutO},        {K::SUB_DI, 0x009C, kLayoutL},
    {K::MUL, 0x009F, kLayoutO},          {K::MUL_I, 0x00A2, kLayoutO},
    {K::MUL_DI, 0x00A5, kLayoutL},       {K::DIV, 0x00A8, kLayoutO},
    {K::DIV_I, 0x00AB, kLayoutO},        {K::DIV_DI, 0x00AE, kLayoutL},
    {K::INC_B, 0x00B1, kLayoutL},        {K::INC_W, 0x00B4, kLayoutO},
    {K::INC_DW, 0x00B7, kLayoutL},       {K::DEC_B, 0x00BA, kLayoutL},
    {K::DEC_W, 0x00BD, kLayoutO},        {K::DEC_DW, 0x00C0, kLayoutL},
    {K::INV_B, 0x00C3, kLayoutL},        {K::INV_W, 0x00C6, kLayoutO},
    {K::INV_DW, 0x00C9, kLayoutL},       {K::WAND_B, 0x00CC, kLayoutL},
    {K::WAND_W, 0x00CF, kLayoutO},       {K::WAND_DW, 0x00D2, kLayoutL},
    {K::WOR_B, 0x00D5, kLayoutL},        {K::WOR_W, 0x00D8, kLayoutO},
    {K::WOR_DW, 0x00DB, kLayoutL},       {K::WXOR_B, 0x00DE, kLayoutL},
    {K::WXOR_W, 0x00E1, kLayoutO},       {K::WXOR_DW, 0x00E4, kLayoutL},
    {K::SHL_B, 0x00E7, kLayoutL},        {K::SHL_W, 0x00EA, kLayoutL},
    {K::SHL_DW, 0x00ED, kLayoutL},       {K::SHR_B, 0x00F0, kLayoutL},
    {K::SHR_W, 0x00F3, kLayoutL},        {K::SHR_DW, 0x00F6, kLayoutL},
    {K::ROL_B, 0x00F9, kLayoutL},        {K::ROL_W, 0x00FC, kLayoutL},
    {K::ROL_DW, 0x00FF, kLayoutL},       {K::ROR_B, 0x0102, kLayoutL},
    {K::ROR_W, 0x0105, kLayoutL},        {K::ROR_DW, 0x0108, kLayoutL},
    {K::ADD_R, 0x0190, kLayoutL},        {K::SUB_R, 0x0193, kLayoutL},
    {K::MUL_R, 0x0196, kLayoutL},        {K::DIV_R, 0x0199, kLayoutL},
    {K::SQRT, 0x019C, kLayoutL},         {K::SIN, 0x019F, kLayoutL},
    {K::COS, 0x01A2, kLayoutL},          {K::TAN, 0x01A5, kLayoutL},
    {K::LN, 0x01A8, kLayoutL},           {K::EXP, 0x01AB, kLayoutL},
    {K::MOV_B, 0x002D, kLayoutL},        {K::MOV_W, 0x0030, kLayoutO},
    {K::MOV_DW, 0x0033, kLayoutL},       {K::MOV_R, 0x0033, kLayoutL},
    {K::BLKMOV_B, 0x0036, kLayoutL},     {K::BLKMOV_W, 0x0039, kLayoutL},
    {K::BLKMOV_DW, 0x003C, kLayoutL},    {K::SWAP, 0x003F, kLayoutO},
};

const BoxCode* FindBox(int kind) {
    for (const BoxCode& b : kBoxes)
        if (b.kind == kind) return &b;
    return nullptr;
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
    case K::CONTACT_NO:
        Word(pick(0x0001, 0x0003, 0x0005));
        Word(static_cast<uint16_t>(bitAddress));
        return true;
    case K::CONTACT_NC:
        Word(pick(0x0002, 0x0004, 0x0006));
        Word(static_cast<uint16_t>(bitAddress));
        return true;
    case K::CONTACT_P:
        Word(pick(0x001B, 0x001C, 0x001D));
        Word(static_cast<uint16_t>(edgeAddress));
        return true;
    case K::CONTACT_N:
        Word(pick(0x001E, 0x001F, 0x0020));
        Word(static_cast<uint16_t>(edgeAddress));
        return true;
    case K::NOT:
        if (pos == kExprAnd) Word(0x0016);
        return true;
    case K::CONTACT_NO_I:
    case K::CONTACT_NC_I:
    case K::EU:
    case K::ED:
        lastLineNoCode_ = true;
        return true;
    case K::CMP_EQ_S:
    case K::CMP_NE_S:
        return false;  // string compares have no word code
    default:
        break;
    }
    if (kind >= K::FIRST_COMPARE && kind <= K::LAST_COMPARE) {
        static const uint16_t ops[4][3] = {
            {0x0024, 0x0025, 0x0026}, {0x0027, 0x0028, 0x0029}, {0x002A, 0x002B, 0x002C}, {0x018D, 0x018E, 0x018F}};
        static const uint8_t relation[6] = {1, 6, 5, 3, 4, 2};
        constexpr int kRelationsPerType = 6;  // =, <>, >=, <=, >, <
        const int group = (kind - K::FIRST_COMPARE) / kRelationsPerType;
        Word(pick(ops[group][0], ops[group][1], ops[group][2]));
        WordOperand(r, 0);
        WordOperand(r, 1);
        program_->Add(relation[(kind - K::FIRST_COMPARE) % kRelationsPerType]);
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
    case K::OUT:
        Word(threeWay(0x0007, 0x0008, 0x0009));
        Word(static_cast<uint16_t>(bitAddress));
        return true;
    case K::SET:
        Word(threeWay(0x0010, 0x0011, 0x0012));
        Word(static_cast<uint16_t>(bitAddress));
        return true;
    case K::RST:
        Word(threeWay(0x0013, 0x0014, 0x0015));
        Word(static_cast<uint16_t>(bitAddress));
        return true;
    case K::SC:
        if (inSeq) return false;
        Word(inMcs ? 0x0019 : 0x001A);
        address(0);
        program_->Add(static_cast<uint8_t>(1u << r.BitNumber(0)));
        return true;
    case K::JMP: {  // the instruction stays even when the label rules refuse the line
        Word(Variant(0x0137, r));
        AddJump(static_cast<int>(Length()), r.Value(0));
        Word(0xFFFF);
        return JumpToLabel(r);
    }
    case K::LBL:
        return DefineLabel(r);
    case K::SCRT:
        if (inLoop || !IsMainBlock() || inMcs || !inSeq) return false;
        Word(0x0022);
        Word(static_cast<uint16_t>(c->seqByteAddress * 8 + c->seqBit));
        Word(static_cast<uint16_t>(bitAddress));
        return true;
    case K::SCRE:
        if (inLoop || !IsMainBlock() || inMcs || !inSeq) return false;
        PutBytesLE(*program_, static_cast<size_t>(c->seqPlaceholder), Base() + Length(), 2);
        c->ClearSequence();
        Word(0x0023);
        return true;
    case K::LSCR:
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
    case K::RET:
        if (inLoop || inSeq || inMcs || !IsSubroutineBlock()) return false;
        Word(0x013A);
        return true;
    case K::END:
        if (inLoop || inSeq || inMcs || GetBlockKind() != kCodeBlockMain) return false;
        Word(0x013B);
        return true;
    case K::RETI:
        if (inLoop || inSeq || inMcs || !IsInterruptBlock()) return false;
        Word(0x012C);
        return true;
    case K::MCS:
        if (inLoop || c->mcsCount >= CompileContext::kMaxNesting) return false;
        c->mcsElements[c->mcsCount++] = r.element;
        if (inSeq) return false;
        Word(inMcs ? 0x000E : 0x000F);
        return true;
    case K::MCR:
        if (inLoop || c->mcsCount <= 0) return false;
        c->mcsElements[--c->mcsCount] = nullptr;
        if (inSeq) return false;
        Word(0x000D);
        return true;
    case K::ENI:
    case K::DISI:
        if (IsInterruptBlock()) return false;
        Word(Variant(r.elementKind == K::ENI ? 0x0126 : 0x0129, r));
        return true;
    case K::FOR: {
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
    case K::NEXT: {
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
    case K::READ_RTC:
    case K::SET_RTC:
        Word(Variant(r.elementKind == K::READ_RTC ? 0x0155 : 0x0158, r));
        address(0);
        return true;
    case K::CALL:
        Word(Variant(0x0048, r));
        byteOf(0);
        return true;
    case K::ATCH:
        Word(Variant(0x012D, r));
        byteOf(0);
        byteOf(1);
        return true;
    case K::DTCH:
        Word(Variant(0x0130, r));
        byteOf(0);
        return true;
    case K::CTU:
    case K::CTD:
    case K::CTUD:
    case K::TOF:
    case K::TON:
    case K::TONR: {
        uint16_t base = 0;
        switch (r.elementKind) {
        case K::CTU: base = 0x0054; break;
        case K::CTD: base = 0x0057; break;
        case K::CTUD: base = 0x005A; break;
        case K::TOF: base = 0x004E; break;
        case K::TON: base = 0x004B; break;
        default: base = 0x0051; break;
        }
        Word(Variant(base, r));
        rawByteOf(0);
        WordOperand(r, 1);
        return true;
    }
    case K::HDEF:
        Word(Variant(0x01C3, r));
        byteOf(0);
        byteOf(1);
        return true;
    case K::HSC:
        Word(Variant(0x01C6, r));
        byteOf(0);
        return true;
    case K::PLS:
        Word(Variant(0x01C9, r));
        rawByteOf(0);
        return true;
    case K::PID:  // loop number, then table address
        Word(Variant(0x01AE, r));
        byteOf(1);
        address(0);
        return true;
    case K::CLR_B:
    case K::CLR_W:
    case K::CLR_D:
        Word(Variant(r.elementKind == K::CLR_B ? 0x010B : r.elementKind == K::CLR_W ? 0x010E : 0x0111, r));
        address(0);
        return true;
    case K::SYS_RD:
    case K::SYS_WR:
        if (IsInterruptBlock() || inLoop || inSeq || inMcs) return false;
        Word(r.elementKind == K::SYS_RD ? 0x01CC : 0x01CD);
        address(0);
        address(1);
        return true;
    case K::MOV_BIR:
    case K::MOV_BIW:
        return false;  // MOV_BIR and MOV_BIW have no word code
    default:
        return WordBox(r);
    }
}

bool CCodeGenerator::WordBox(const InstructionRecord& r) {
    const BoxCode* found = FindBox(r.elementKind);
    if (found == nullptr) {
        lastLineNoCode_ = true;
        return true;
    }
    const BoxCode& box = *found;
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
