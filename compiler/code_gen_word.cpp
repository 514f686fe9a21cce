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
// The three limits are compared with <= in ascending order, so the operand kinds must stay grouped
// as direct, indirect, address-of and then constants. A kind added in the wrong group gets the
// wrong mode byte.
constexpr int kLastIndirectKind = OPK_IND_AC;
constexpr int kLastAddressOfKind = OPK_ADDR_AQW;
constexpr int kConst8 = OPK_CONST8;
constexpr int kConst16 = OPK_CONST16;

}  // namespace

// Gives the size of the value without its mode byte. An operand index outside the record counts as
// kind 0 instead of reading past operandKinds, and a kind that is neither address nor short
// constant takes 4 bytes.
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
    // A 16-bit constant 0x1234 becomes 00 34 12, and the direct address 0x0123 becomes 01 23 01.
    // WordBox relies on this layout of one mode byte plus WordOperandSize bytes when it computes
    // its length byte.
    program_->Add(mode);
    AppendBytesLE(*program_, static_cast<uint32_t>(r.Value(operand)), WordOperandSize(r, operand));
}

// b inside an MCS segment, b+1 inside a sequence segment, b+2 otherwise.
uint16_t CCodeGenerator::Variant(uint16_t base, const InstructionRecord& r) const {
    // MCS is tested first and wins when both segments are open. For READ_RTC with base 0x0155 the
    // results are 0x0155 in an MCS segment, 0x0156 in a sequence and 0x0157 elsewhere.
    if (r.mcsDepth > 0) return base;
    if (r.context != nullptr && r.context->seqDepth > 0) return static_cast<uint16_t>(base + 1);
    return static_cast<uint16_t>(base + 2);
}

// Block and branch operators are a bare opcode without operands. Contacts and outputs have their
// own functions, and an unknown expression kind refuses the line.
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
    // Chooses by position; whatever is neither load nor AND takes the OR opcode.
    auto pick = [&](uint16_t ld, uint16_t andOp, uint16_t orOp) {
        return pos == kExprLoad ? ld : pos == kExprAnd ? andOp : orOp;
    };
    // Bits are addressed by one number, byte * 8 + bit: byte 100, bit 3 gives 803, sent as the
    // 16-bit word 0x0323.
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
    // Edge contacts pass the bit's data address rather than its own address, and the opcode alone
    // tells rising from falling.
    case K::CONTACT_P:
        Word(pick(0x001B, 0x001C, 0x001D));
        Word(static_cast<uint16_t>(edgeAddress));
        return true;
    case K::CONTACT_N:
        Word(pick(0x001E, 0x001F, 0x0020));
        Word(static_cast<uint16_t>(edgeAddress));
        return true;
    case K::NOT:
        // In the load and OR positions NOT adds no bytes and the line is still accepted.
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
        // One row per operand type in kind order and one column each for load, AND and OR. Like
        // the relation table below, it depends on the compare kinds staying in groups of six.
        static const uint16_t ops[4][3] = {
            {0x0024, 0x0025, 0x0026}, {0x0027, 0x0028, 0x0029}, {0x002A, 0x002B, 0x002C}, {0x018D, 0x018E, 0x018F}};
        static const uint8_t relation[6] = {1, 6, 5, 3, 4, 2};
        constexpr int kRelationsPerType = 6;  // =, <>, >=, <=, >, <
        // For a loaded word >=, the kind is 8 past FIRST_COMPARE: 8 / 6 = 1 picks the row with
        // 0x0027, and 8 % 6 = 2 picks relation code 5, which follows the two operands.
        const int group = (kind - K::FIRST_COMPARE) / kRelationsPerType;
        Word(pick(ops[group][0], ops[group][1], ops[group][2]));
        WordOperand(r, 0);
        WordOperand(r, 1);
        program_->Add(relation[(kind - K::FIRST_COMPARE) % kRelationsPerType]);
        return true;
    }
    // Contact kinds left over here are accepted without code, unlike the string compares above,
    // which refuse the line.
    lastLineNoCode_ = true;
    return true;
}

// kLayoutL puts a length byte (1 + the bytes of every operand) before a box's operands.
enum CCodeGenerator::WordLayout : uint8_t { kLayoutO, kLayoutL };

// One row per output or box kind with word code: the function that emits it, its opcodes
// (plain, inside an MCS segment, inside a sequence segment, or a base for Variant), and what
// the function needs besides.
struct CCodeGenerator::WordRow {
    int kind;
    WordEmitter emit;
    // Functions that call Variant treat this as the first of three consecutive opcodes, the one
    // for an MCS segment; the others emit it as it stands.
    uint16_t code;
    // Read by WordCoil, WordStepControl and WordMasterStart; rows for other functions leave it 0.
    uint16_t mcsCode = 0;
    // Read by WordCoil alone.
    uint16_t seqCode = 0;
    int extra = 0;  // bytes after the opcode, the block kind a return needs, or a WordLayout
};

// Linear search that returns the first match, so a kind needs just one row. Null tells WordOutput
// that the kind has no word code.
const CCodeGenerator::WordRow* CCodeGenerator::FindWordRow(int kind) {
    using G = CCodeGenerator;
    // A new row whose function uses Variant claims three opcodes: ADD_I at 0x0093 also covers
    // 0x0094 and 0x0095, and ADD_DI starts at 0x0096. MOV_DW and MOV_R share 0x0033 on purpose of
    // encoding, since both move four bytes.
    static const WordRow kRows[] = {
        {K::OUT, &G::WordCoil, 0x0007, 0x0008, 0x0009},
        {K::SET, &G::WordCoil, 0x0010, 0x0011, 0x0012},
        {K::RST, &G::WordCoil, 0x0013, 0x0014, 0x0015},
        {K::SC, &G::WordStepControl, 0x001A, 0x0019},
        {K::NEXT, &G::WordLoopEnd, 0x0136},
        {K::JMP, &G::WordJump, 0x0137},
        {K::SCRT, &G::WordSequenceStep, 0x0022},
        {K::SCRE, &G::WordSequenceEnd, 0x0023},
        {K::RET, &G::WordReturn, 0x013A, 0, 0, kCodeBlockSubroutine},
        {K::END, &G::WordReturn, 0x013B, 0, 0, kCodeBlockMain},
        {K::MCS, &G::WordMasterStart, 0x000F, 0x000E},
        {K::MCR, &G::WordMasterEnd, 0x000D},
        {K::ENI, &G::WordInterruptSwitch, 0x0126},
        {K::DISI, &G::WordInterruptSwitch, 0x0129},
        {K::RETI, &G::WordReturn, 0x012C, 0, 0, kCodeBlockInterrupt},
        {K::FOR, &G::WordLoopStart, 0x0133},
        {K::LBL, &G::WordLabel, 0},
        {K::LSCR, &G::WordSequenceStart, 0x0021},
        {K::READ_RTC, &G::WordAddressBox, 0x0155},
        {K::SET_RTC, &G::WordAddressBox, 0x0158},
        {K::CALL, &G::WordByteBox, 0x0048, 0, 0, 1},
        {K::ATCH, &G::WordByteBox, 0x012D, 0, 0, 2},
        {K::DTCH, &G::WordByteBox, 0x0130, 0, 0, 1},
        {K::CTU, &G::WordTimerCounter, 0x0054},
        {K::CTD, &G::WordTimerCounter, 0x0057},
        {K::CTUD, &G::WordTimerCounter, 0x005A},
        {K::HDEF, &G::WordByteBox, 0x01C3, 0, 0, 2},
        {K::HSC, &G::WordByteBox, 0x01C6, 0, 0, 1},
        {K::PLS, &G::WordPulse, 0x01C9},
        {K::TOF, &G::WordTimerCounter, 0x004E},
        {K::TON, &G::WordTimerCounter, 0x004B},
        {K::TONR, &G::WordTimerCounter, 0x0051},
        {K::B_I, &G::WordBox, 0x005D, 0, 0, kLayoutL},
        {K::I_B, &G::WordBox, 0x0060, 0, 0, kLayoutO},
        {K::I_DI, &G::WordBox, 0x0063, 0, 0, kLayoutO},
        {K::DI_I, &G::WordBox, 0x0066, 0, 0, kLayoutL},
        {K::DI_R, &G::WordBox, 0x01B1, 0, 0, kLayoutL},
        {K::BCD_I, &G::WordBox, 0x0069, 0, 0, kLayoutO},
        {K::I_BCD, &G::WordBox, 0x006C, 0, 0, kLayoutO},
        {K::ROUND, &G::WordBox, 0x01B4, 0, 0, kLayoutL},
        {K::TRUNC, &G::WordBox, 0x01B7, 0, 0, kLayoutL},
        {K::DECO, &G::WordBox, 0x0075, 0, 0, kLayoutL},
        {K::ENCO, &G::WordBox, 0x0078, 0, 0, kLayoutO},
        {K::SEG, &G::WordBox, 0x007E, 0, 0, kLayoutL},
        {K::ADD_I, &G::WordBox, 0x0093, 0, 0, kLayoutO},
        {K::ADD_DI, &G::WordBox, 0x0096, 0, 0, kLayoutL},
        {K::SUB_I, &G::WordBox, 0x0099, 0, 0, kLayoutO},
        {K::SUB_DI, &G::WordBox, 0x009C, 0, 0, kLayoutL},
        {K::MUL, &G::WordBox, 0x009F, 0, 0, kLayoutO},
        {K::MUL_I, &G::WordBox, 0x00A2, 0, 0, kLayoutO},
        {K::MUL_DI, &G::WordBox, 0x00A5, 0, 0, kLayoutL},
        {K::DIV, &G::WordBox, 0x00A8, 0, 0, kLayoutO},
        {K::DIV_I, &G::WordBox, 0x00AB, 0, 0, kLayoutO},
        {K::DIV_DI, &G::WordBox, 0x00AE, 0, 0, kLayoutL},
        {K::INC_B, &G::WordBox, 0x00B1, 0, 0, kLayoutL},
        {K::INC_W, &G::WordBox, 0x00B4, 0, 0, kLayoutO},
        {K::INC_DW, &G::WordBox, 0x00B7, 0, 0, kLayoutL},
        {K::DEC_B, &G::WordBox, 0x00BA, 0, 0, kLayoutL},
        {K::DEC_W, &G::WordBox, 0x00BD, 0, 0, kLayoutO},
        {K::DEC_DW, &G::WordBox, 0x00C0, 0, 0, kLayoutL},
        {K::INV_B, &G::WordBox, 0x00C3, 0, 0, kLayoutL},
        {K::INV_W, &G::WordBox, 0x00C6, 0, 0, kLayoutO},
        {K::INV_DW, &G::WordBox, 0x00C9, 0, 0, kLayoutL},
        {K::WAND_B, &G::WordBox, 0x00CC, 0, 0, kLayoutL},
        {K::WAND_W, &G::WordBox, 0x00CF, 0, 0, kLayoutO},
        {K::WAND_DW, &G::WordBox, 0x00D2, 0, 0, kLayoutL},
        {K::WOR_B, &G::WordBox, 0x00D5, 0, 0, kLayoutL},
        {K::WOR_W, &G::WordBox, 0x00D8, 0, 0, kLayoutO},
        {K::WOR_DW, &G::WordBox, 0x00DB, 0, 0, kLayoutL},
        {K::WXOR_B, &G::WordBox, 0x00DE, 0, 0, kLayoutL},
        {K::WXOR_W, &G::WordBox, 0x00E1, 0, 0, kLayoutO},
        {K::WXOR_DW, &G::WordBox, 0x00E4, 0, 0, kLayoutL},
        {K::SHL_B, &G::WordBox, 0x00E7, 0, 0, kLayoutL},
        {K::SHL_W, &G::WordBox, 0x00EA, 0, 0, kLayoutL},
        {K::SHL_DW, &G::WordBox, 0x00ED, 0, 0, kLayoutL},
        {K::SHR_B, &G::WordBox, 0x00F0, 0, 0, kLayoutL},
        {K::SHR_W, &G::WordBox, 0x00F3, 0, 0, kLayoutL},
        {K::SHR_DW, &G::WordBox, 0x00F6, 0, 0, kLayoutL},
        {K::ROL_B, &G::WordBox, 0x00F9, 0, 0, kLayoutL},
        {K::ROL_W, &G::WordBox, 0x00FC, 0, 0, kLayoutL},
        {K::ROL_DW, &G::WordBox, 0x00FF, 0, 0, kLayoutL},
        {K::ROR_B, &G::WordBox, 0x0102, 0, 0, kLayoutL},
        {K::ROR_W, &G::WordBox, 0x0105, 0, 0, kLayoutL},
        {K::ROR_DW, &G::WordBox, 0x0108, 0, 0, kLayoutL},
        {K::ADD_R, &G::WordBox, 0x0190, 0, 0, kLayoutL},
        {K::SUB_R, &G::WordBox, 0x0193, 0, 0, kLayoutL},
        {K::MUL_R, &G::WordBox, 0x0196, 0, 0, kLayoutL},
        {K::DIV_R, &G::WordBox, 0x0199, 0, 0, kLayoutL},
        {K::SQRT, &G::WordBox, 0x019C, 0, 0, kLayoutL},
        {K::SIN, &G::WordBox, 0x019F, 0, 0, kLayoutL},
        {K::COS, &G::WordBox, 0x01A2, 0, 0, kLayoutL},
        {K::TAN, &G::WordBox, 0x01A5, 0, 0, kLayoutL},
        {K::LN, &G::WordBox, 0x01A8, 0, 0, kLayoutL},
        {K::EXP, &G::WordBox, 0x01AB, 0, 0, kLayoutL},
        {K::PID, &G::WordPid, 0x01AE},
        {K::MOV_B, &G::WordBox, 0x002D, 0, 0, kLayoutL},
        {K::MOV_W, &G::WordBox, 0x0030, 0, 0, kLayoutO},
        {K::MOV_DW, &G::WordBox, 0x0033, 0, 0, kLayoutL},
        {K::MOV_R, &G::WordBox, 0x0033, 0, 0, kLayoutL},
        {K::BLKMOV_B, &G::WordBox, 0x0036, 0, 0, kLayoutL},
        {K::BLKMOV_W, &G::WordBox, 0x0039, 0, 0, kLayoutL},
        {K::BLKMOV_DW, &G::WordBox, 0x003C, 0, 0, kLayoutL},
        {K::MOV_BIR, &G::WordRefused, 0},
        {K::MOV_BIW, &G::WordRefused, 0},
        {K::SWAP, &G::WordBox, 0x003F, 0, 0, kLayoutO},
        {K::CLR_B, &G::WordAddressBox, 0x010B},
        {K::CLR_W, &G::WordAddressBox, 0x010E},
        {K::CLR_D, &G::WordAddressBox, 0x0111},
        {K::SYS_RD, &G::WordSystemData, 0x01CC},
        {K::SYS_WR, &G::WordSystemData, 0x01CD},
    };
    for (const WordRow& row : kRows)
        if (row.kind == kind) return &row;
    return nullptr;
}

// Kinds without a row (the immediate coils, STOP, WDR, string boxes, subroutine calls ...)
// have no word code and count as compiled.
bool CCodeGenerator::WordOutput(const InstructionRecord& r) {
    if (r.context == nullptr) return false;  // nesting state is needed for every output
    const WordRow* row = FindWordRow(r.elementKind);
    if (row == nullptr) {
        lastLineNoCode_ = true;
        return true;
    }
    // The row is handed to its own emitter, which is how one function serves many kinds with
    // different opcodes.
    return (this->*(row->emit))(r, *row);
}

namespace {

// Taken from the record, while the sequence and loop tests read the compile context.
bool InMcs(const InstructionRecord& r) { return r.mcsDepth > 0; }
// Like InLoop, this uses the context without a null test. It relies on WordOutput having refused
// records without one.
bool InSequence(const InstructionRecord& r) { return r.context->seqDepth > 0; }
bool InLoop(const InstructionRecord& r) { return r.context->loopDepth > 0; }
uint16_t BitAddress(const InstructionRecord& r) { return static_cast<uint16_t>(r.Value(0) * 8 + r.BitNumber(0)); }

}  // namespace

// A bare 16-bit address with no mode byte, for instructions whose operand form is fixed.
// WordOperand is the form for operands that may be constants or pointers.
void CCodeGenerator::WordAddressOf(const InstructionRecord& r, int operand) {
    Word(static_cast<uint16_t>(r.Value(operand)));
}

void CCodeGenerator::WordByteOf(const InstructionRecord& r, int operand) {
    program_->Add(static_cast<uint8_t>(r.Value(operand) & 0xFF));
}

bool CCodeGenerator::WordCoil(const InstructionRecord& r, const WordRow& row) {
    // The MCS form wins over the sequence form, as in Variant, but the three opcodes come from the
    // row because their order differs: plain, MCS, sequence.
    Word(InMcs(r) ? row.mcsCode : InSequence(r) ? row.seqCode : row.code);
    Word(BitAddress(r));
    return true;
}

bool CCodeGenerator::WordStepControl(const InstructionRecord& r, const WordRow& row) {
    // Refused inside a sequence segment before anything is emitted, so there is no sequence opcode
    // in the row.
    if (InSequence(r)) return false;
    Word(InMcs(r) ? row.mcsCode : row.code);
    WordAddressOf(r, 0);
    // The bit is sent as a mask beside the byte address, so bit 3 becomes 0x08.
    program_->Add(static_cast<uint8_t>(1u << r.BitNumber(0)));
    return true;
}

// The instruction stays even when the label rules refuse the line.
bool CCodeGenerator::WordJump(const InstructionRecord& r, const WordRow& row) {
    Word(Variant(row.code, r));
    // Must run before the placeholder is appended, because Length() is then the position of the
    // operand to be filled in.
    AddJump(static_cast<int>(Length()), r.Value(0));
    Word(0xFFFF);
    return JumpToLabel(r);
}

// A label adds no bytes; its row exists so that the line reaches DefineLabel, whose answer decides
// whether it is accepted.
bool CCodeGenerator::WordLabel(const InstructionRecord& r, const WordRow&) { return DefineLabel(r); }

bool CCodeGenerator::WordSequenceStart(const InstructionRecord& r, const WordRow& row) {
    CompileContext* c = r.context;
    // A sequence may open only in the main block and outside loops, MCS segments and other
    // sequences. All tests come before the first change, so a refused line leaves the context as
    // it was.
    if (InLoop(r) || !IsMainBlock() || InMcs(r) || InSequence(r)) return false;
    c->seqDepth = 1;
    c->seqElement = r.element;
    // WordSequenceStep reads this address and bit later to name the step being left.
    c->seqByteAddress = r.Value(0);
    c->seqBit = r.BitNumber(0);
    Word(row.code);
    Word(BitAddress(r));
    // Remembers where the two 0xFF bytes start, so that WordSequenceEnd can overwrite them with
    // the segment's end address.
    c->seqPlaceholder = static_cast<int>(Length());
    Word(0xFFFF);
    return true;
}

bool CCodeGenerator::WordSequenceStep(const InstructionRecord& r, const WordRow& row) {
    const CompileContext* c = r.context;
    // The mirror of the test in WordSequenceStart: here an open sequence is required.
    if (InLoop(r) || !IsMainBlock() || InMcs(r) || !InSequence(r)) return false;
    Word(row.code);
    // The step being left comes first, taken from the context, then the step to enter, taken from
    // this line. A step at byte 10, bit 2 is sent as 10 * 8 + 2 = 82.
    Word(static_cast<uint16_t>(c->seqByteAddress * 8 + c->seqBit));
    Word(BitAddress(r));
    return true;
}

bool CCodeGenerator::WordSequenceEnd(const InstructionRecord& r, const WordRow& row) {
    CompileContext* c = r.context;
    if (InLoop(r) || !IsMainBlock() || InMcs(r) || !InSequence(r)) return false;
    // Done before the opcode is added, so the stored address is that of this end instruction and
    // not of the one after it. It must also precede ClearSequence, because the position comes from
    // the sequence state.
    PutBytesLE(*program_, static_cast<size_t>(c->seqPlaceholder), Base() + Length(), 2);
    c->ClearSequence();
    Word(row.code);
    return true;
}

// RET, END and RETI: only in their own block kind, outside every loop and segment.
bool CCodeGenerator::WordReturn(const InstructionRecord& r, const WordRow& row) {
    // The row's extra value is the block kind the instruction belongs to, which lets one function
    // serve RET, END and RETI.
    if (InLoop(r) || InSequence(r) || InMcs(r) || GetBlockKind() != row.extra) return false;
    Word(row.code);
    return true;
}

bool CCodeGenerator::WordMasterStart(const InstructionRecord& r, const WordRow& row) {
    CompileContext* c = r.context;
    // Besides loops, this refuses a segment once mcsCount reaches kMaxNesting, which keeps the
    // write to mcsElements inside the array.
    if (InLoop(r) || c->mcsCount >= CompileContext::kMaxNesting) return false;
    // Counted before the sequence test below, so an MCS refused there still has an entry for its
    // MCR to remove and the pairs stay matched.
    c->mcsElements[c->mcsCount++] = r.element;
    if (InSequence(r)) return false;
    // The opcode follows the record's own mcsDepth, not the count just raised: an MCS inside
    // another segment takes the nested form.
    Word(InMcs(r) ? row.mcsCode : row.code);
    return true;
}

bool CCodeGenerator::WordMasterEnd(const InstructionRecord& r, const WordRow& row) {
    CompileContext* c = r.context;
    if (InLoop(r) || c->mcsCount <= 0) return false;
    // Removes the entry before the sequence test, matching the order in WordMasterStart.
    c->mcsElements[--c->mcsCount] = nullptr;
    if (InSequence(r)) return false;
    Word(row.code);
    return true;
}

bool CCodeGenerator::WordInterruptSwitch(const InstructionRecord& r, const WordRow& row) {
    // Enabling or disabling interrupts is refused within an interrupt block; elsewhere the opcode
    // follows the surrounding segment.
    if (IsInterruptBlock()) return false;
    Word(Variant(row.code, r));
    return true;
}

bool CCodeGenerator::WordLoopStart(const InstructionRecord& r, const WordRow& row) {
    CompileContext* c = r.context;
    if (c->loopDepth >= CompileContext::kMaxNesting) return false;
    // The start of the FOR is saved before its opcode is written. WordLoopEnd needs it twice, as
    // the address to return to and as the base for finding the exit placeholder.
    c->loopPositions[c->loopDepth] = static_cast<int>(Length());
    c->loopElements[c->loopDepth] = r.element;
    ++c->loopDepth;
    Word(Variant(row.code, r));
    WordOperand(r, 0);
    WordOperand(r, 1);
    WordOperand(r, 2);
    // The exit address is unknown until the NEXT. The placeholder sits 11 bytes in when each
    // operand takes 3 bytes: 2 for the opcode plus 3 * 3. Operands with 1-byte or 4-byte values
    // would move it, so that offset and this layout belong together.
    Word(0xFFFF);
    return true;
}

// Patches the FOR's exit address (11 bytes into its code) with the address after the NEXT.
bool CCodeGenerator::WordLoopEnd(const InstructionRecord& r, const WordRow& row) {
    CompileContext* c = r.context;
    if (c->loopDepth <= 0) return false;
    // The innermost open loop is the one closed, so nested loops must end in reverse order.
    const int level = c->loopDepth - 1;
    const int forPos = c->loopPositions[level];
    Word(row.code);
    // With Base() 0x100 and the FOR at 20, the NEXT carries 0x114. If the NEXT itself starts at
    // 60, it ends at 64, and the FOR's exit becomes 0x140.
    Word(static_cast<uint16_t>(Base() + static_cast<uint32_t>(forPos)));
    // Must follow both words of the NEXT, since Length() has to point past them.
    PutBytesLE(*program_, static_cast<size_t>(forPos + 11), Base() + Length(), 2);
    c->loopPositions[level] = 0;
    c->loopElements[level] = nullptr;
    --c->loopDepth;
    return true;
}

bool CCodeGenerator::WordAddressBox(const InstructionRecord& r, const WordRow& row) {
    Word(Variant(row.code, r));
    // The instruction is 4 bytes long: opcode and address, with no mode byte.
    WordAddressOf(r, 0);
    return true;
}

// The low byte of each of the row's first `extra` operands.
bool CCodeGenerator::WordByteBox(const InstructionRecord& r, const WordRow& row) {
    Word(Variant(row.code, r));
    // ATCH has extra 2 and sends two bytes after its opcode, CALL has extra 1 and sends one.
    for (int i = 0; i < row.extra; ++i) WordByteOf(r, i);
    return true;
}

// Timer or counter number as parsed, then the preset.
bool CCodeGenerator::WordTimerCounter(const InstructionRecord& r, const WordRow& row) {
    Word(Variant(row.code, r));
    // Uses RawValue where the other operands use Value, so the number itself is sent; the preset
    // then gets a mode byte because it may be a constant or an address.
    program_->Add(static_cast<uint8_t>(r.RawValue(0) & 0xFF));
    WordOperand(r, 1);
    return true;
}

bool CCodeGenerator::WordPulse(const InstructionRecord& r, const WordRow& row) {
    Word(Variant(row.code, r));
    program_->Add(static_cast<uint8_t>(r.RawValue(0) & 0xFF));
    return true;
}

// Loop number, then table address.
bool CCodeGenerator::WordPid(const InstructionRecord& r, const WordRow& row) {
    Word(Variant(row.code, r));
    // The operands go out in reverse order, the second one before the first.
    WordByteOf(r, 1);
    WordAddressOf(r, 0);
    return true;
}

bool CCodeGenerator::WordSystemData(const InstructionRecord& r, const WordRow& row) {
    // Since all the nested places are refused, the row needs no variants and its opcode is emitted
    // unchanged.
    if (IsInterruptBlock() || InLoop(r) || InSequence(r) || InMcs(r)) return false;
    Word(row.code);
    WordAddressOf(r, 0);
    WordAddressOf(r, 1);
    return true;
}

// Kinds without a row count as compiled, so a kind that must be refused needs a row pointing here.
bool CCodeGenerator::WordRefused(const InstructionRecord&, const WordRow&) { return false; }

bool CCodeGenerator::WordBox(const InstructionRecord& r, const WordRow& row) {
    Word(Variant(row.code, r));
    // operandCount may exceed what the record can hold, so it is cut to the size of the operand
    // arrays.
    const int count = r.operandCount < InstructionRecord::kMaxOperands ? r.operandCount : InstructionRecord::kMaxOperands;
    if (row.extra == kLayoutL) {
        int length = 1;
        // The length byte counts itself. ADD_DI with a direct address, a 4-byte constant and a
        // direct result gives 1 + 3 + 5 + 3 = 12. The loop must cover the same operands as the one
        // that emits them.
        for (int i = 0; i < count; ++i) length += 1 + WordOperandSize(r, i);
        program_->Add(static_cast<uint8_t>(length));
    }
    for (int i = 0; i < count; ++i) WordOperand(r, i);
    return true;
}
