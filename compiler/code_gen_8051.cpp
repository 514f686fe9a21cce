// Native back end: 8051 machine code for the instruction-list lines of code families 0 and 1.
// Bit logic is inline (carry = power flow, R6 = block stack, 0x7F = branch stack, R7 = MCS
// stack, bit 0x0E = sequence step); wider work sets parameters and calls firmware routines at
// fixed code addresses.
#include "compiler/code_generator.h"
#include "compiler/compile_context.h"
#include "compiler/instruction_record.h"
#include "model/cpu_types.h"
#include "model/instruction_table.h"

namespace K = ElementKind;

namespace {

// Turns one instruction-list record at a time into 8051 bytes appended to program_. Emit8051 picks
// the path by expression kind: block and branch operators become short inline sequences, contacts
// go to NativeContact, and outputs go to NativeOutput, which hands kinds it has no case for to
// NativeBox. The carry holds the logic result between lines, so the instructions that load
// addresses and parameters must leave it alone. LSCR opens a sequence segment in the compile
// context, and later lines read that state until SCRE closes it.
enum : uint8_t {
    // First source: a constant sits right-aligned in 0x70..0x73, an address in 0x72 and 0x73.
    kSlotA = 0x70,
    kSlotB = 0x74,
    kResult = 0x78,
    // As a bit address this is ACC.0, so adding a bit number 0..7 names that accumulator bit: 0xE0
    // + 3 = 0xE3 is ACC.3. Where 0xE0 stands as an opcode in the sequences below, it is MOVX
    // A,@DPTR.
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

// How a firmware-routine box passes its operands: the source operands into the parameter
// slots, the result address, and the routine family it calls.
enum class NativeShape {
    kConvert,     // source, result; conversion entry
    kArith,       // two sources, result; arithmetic entry
    kIncDec,      // source, result; arithmetic entry
    kInvert,      // source, result; logic entry
    kLogic,       // two sources, result; logic entry
    kShift,       // source, one-byte count, result; shift entry
    kMove,        // source (constant or address), destination; move entry
    kBlockMove,   // source, count, destination; move entry
    kSwap,        // one address; move entry
};

// One row per box with 8051 code: function code and constant width in bytes.
struct NativeBoxRow {
    int kind;
    NativeShape shape;
    int function;
    int width;
};

// Function codes are numbered per firmware entry, not per shape: kArith uses 0..9 and kIncDec
// 10..15 of the arithmetic entry, kInvert 0..2 and kLogic 3..11 of the logic entry. A new row
// needs a code still free at its entry and below 0x10, the lowest flag bit NativeBox ORs in.
const NativeBoxRow kNativeBoxes[] = {
    {K::SEG, NativeShape::kConvert, 0, 1},        {K::DECO, NativeShape::kConvert, 1, 1},
    {K::ENCO, NativeShape::kConvert, 2, 2},       {K::BCD_I, NativeShape::kConvert, 3, 2},
    {K::I_BCD, NativeShape::kConvert, 4, 2},      {K::B_I, NativeShape::kConvert, 5, 1},
    {K::I_B, NativeShape::kConvert, 6, 2},        {K::I_DI, NativeShape::kConvert, 7, 2},
    {K::DI_I, NativeShape::kConvert, 8, 4},       {K::DI_R, NativeShape::kConvert, 9, 4},
    {K::ROUND, NativeShape::kConvert, 10, 4},     {K::TRUNC, NativeShape::kConvert, 11, 4},
    {K::ADD_I, NativeShape::kArith, 0, 2},        {K::SUB_I, NativeShape::kArith, 1, 2},
    {K::MUL_I, NativeShape::kArith, 2, 2},        {K::DIV_I, NativeShape::kArith, 3, 2},
    {K::ADD_DI, NativeShape::kArith, 4, 4},       {K::SUB_DI, NativeShape::kArith, 5, 4},
    {K::MUL_DI, NativeShape::kArith, 6, 4},       {K::DIV_DI, NativeShape::kArith, 7, 4},
    {K::MUL, NativeShape::kArith, 8, 2},          {K::DIV, NativeShape::kArith, 9, 2},
    {K::INC_B, NativeShape::kIncDec, 10, 1},      {K::INC_W, NativeShape::kIncDec, 11, 2},
    {K::INC_DW, NativeShape::kIncDec, 12, 4},     {K::DEC_B, NativeShape::kIncDec, 13, 1},
    {K::DEC_W, NativeShape::kIncDec, 14, 2},      {K::DEC_DW, NativeShape::kIncDec, 15, 4},
    {K::INV_B, NativeShape::kInvert, 0, 1},       {K::INV_W, NativeShape::kInvert, 1, 2},
    {K::INV_DW, NativeShape::kInvert, 2, 4},      {K::WAND_B, NativeShape::kLogic, 3, 1},
    {K::WAND_W, NativeShape::kLogic, 4, 2},       {K::WAND_DW, NativeShape::kLogic, 5, 4},
    {K::WOR_B, NativeShape::kLogic, 6, 1},        {K::WOR_W, NativeShape::kLogic, 7, 2},
    {K::WOR_DW, NativeShape::kLogic, 8, 4},       {K::WXOR_B, NativeShape::kLogic, 9, 1},
    {K::WXOR_W, NativeShape::kLogic, 10, 2},      {K::WXOR_DW, NativeShape::kLogic, 11, 4},
    {K::SHL_B, NativeShape::kShift, 0, 1},        {K::SHL_W, NativeShape::kShift, 1, 2},
    {K::SHL_DW, NativeShape::kShift, 2, 4},       {K::SHR_B, NativeShape::kShift, 3, 1},
    {K::SHR_W, NativeShape::kShift, 4, 2},        {K::SHR_DW, NativeShape::kShift, 5, 4},
    {K::ROL_B, NativeShape::kShift, 6, 1},        {K::ROL_W, NativeShape::kShift, 7, 2},
    {K::ROL_DW, NativeShape::kShift, 8, 4},       {K::ROR_B, NativeShape::kShift, 9, 1},
    {K::ROR_W, NativeShape::kShift, 10, 2},       {K::ROR_DW, NativeShape::kShift, 11, 4},
    {K::MOV_B, NativeShape::kMove, 0, 1},         {K::MOV_W, NativeShape::kMove, 1, 2},
    {K::MOV_DW, NativeShape::kMove, 2, 4},        {K::MOV_R, NativeShape::kMove, 3, 4},
    {K::MOV_BIR, NativeShape::kMove, 8, 1},       {K::MOV_BIW, NativeShape::kMove, 9, 1},
    {K::BLKMOV_B, NativeShape::kBlockMove, 4, 0}, {K::BLKMOV_W, NativeShape::kBlockMove, 5, 0},
    {K::BLKMOV_DW, NativeShape::kBlockMove, 6, 0}, {K::SWAP, NativeShape::kSwap, 7, 0},
};

const NativeBoxRow* FindNativeBox(int kind) {
    for (const NativeBoxRow& row : kNativeBoxes)
        if (row.kind == kind) return &row;
    return nullptr;
}

// Compare contacts: width code and constant width by operand type (B, W, D, R), in kind order.
struct NativeCompareType {
    int widthCode;
    int constWidth;
};
// Indexed by (kind - FIRST_COMPARE) / 6, so the compare kinds must stay in four consecutive groups
// of six in this order.
constexpr NativeCompareType kNativeCompareTypes[] = {{0, 1}, {1, 2}, {3, 4}, {5, 4}};
constexpr int kRelationsPerType = 6;  // =, <>, >=, <=, >, <

}  // namespace

void CCodeGenerator::Native(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) program_->Add(b);
}

// MOV DPTR,#address, the pointer for the MOVX reads and writes that follow. It leaves the carry
// unchanged.
void CCodeGenerator::NativeAddress(int address) { Native({0x90, Hi(address), Lo(address)}); }

// Parameter bytes of one operand into a slot: an address into the slot's last two bytes, a
// constant truncated to width into its last bytes, most significant first.
void CCodeGenerator::NativeParam(const InstructionRecord& r, int operand, uint8_t slot, int width) {
    const int v = r.Value(operand);
    if (r.IsConstant(operand)) {
        for (int k = 0; k < width; ++k) {
            const int shift = 8 * (width - 1 - k);
            // MOV direct,#byte. With slot 0x70 and width 2, the constant 0x1234 gives 0x72 = 0x12
            // and 0x73 = 0x34; with width 1 just 0x73 is set, and the slot's leading bytes are not
            // written.
            Native({0x75, static_cast<uint8_t>(slot + 4 - width + k), static_cast<uint8_t>((static_cast<uint32_t>(v) >> shift) & 0xFF)});
        }
    } else {
        Native({0x75, static_cast<uint8_t>(slot + 2), Hi(v), 0x75, static_cast<uint8_t>(slot + 3), Lo(v)});
    }
}

// The operand's value goes out as an address, high byte first, with no test for a constant,
// because a result has to name a place in memory.
void CCodeGenerator::NativeResult(const InstructionRecord& r, int operand, uint8_t at) {
    const int v = r.Value(operand);
    Native({0x75, at, Hi(v), 0x75, static_cast<uint8_t>(at + 1), Lo(v)});
}

void CCodeGenerator::NativeCall(int entry, int mcsEntry, const InstructionRecord& r) {
    // LCALL to one of two entries. The callers put no MCS test in front of a routine call; the
    // choice of entry carries that information instead.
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
        // XCH A,R6; ANL C,ACC.0; RR A; XCH A,R6. The block saved last sits in bit 0 of R6; it is
        // combined with the carry and the rotation then brings the next older block down to bit 0.
        // The OR form differs just in using ORL.
        Native({0xCE, 0x82, 0xE0, 0x03, 0xCE});
        return true;
    case kExprOrBlock:
        Native({0xCE, 0x72, 0xE0, 0x03, 0xCE});
        return true;
    case kExprPush:
        // RLC moves the carry into bit 0 of 0x7F but leaves the old bit 7 in the carry, so MOV
        // C,ACC.0 restores the power flow for the line that follows.
        Native({0xC5, 0x7F, 0x33, 0xA2, 0xE0, 0xC5, 0x7F});
        return true;
    case kExprPop:
        // CLR C before RRC A shifts a zero in at the top while the saved bit 0 drops into the
        // carry.
        Native({0xC5, 0x7F, 0xC3, 0x13, 0xC5, 0x7F});
        return true;
    case kExprRead:
        // Copies bit 0 of the branch stack to the carry without shifting, so the same branch point
        // can be read again.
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
    // A load starts a new block, so the previous result is saved in bit 0 of R6 first. The stack
    // is one byte, hence eight levels; the carry is stale after the RLC, and the load that follows
    // overwrites it.
    auto pushBlock = [&] { Native({push[0], push[1], push[2]}); };
    // Edge: C = bit at d1 AND NOT bit at d2 (rising) or the reverse (falling).
    auto edge = [&](bool rising) {
        // The falling edge is the rising test with the two addresses exchanged. Both bytes are
        // read into A one after the other, which works because MOVX does not touch the carry that
        // holds the first bit.
        const int d1 = rising ? r.DataAddress(0) : r.DataAddress2(0);
        const int d2 = rising ? r.DataAddress2(0) : r.DataAddress(0);
        NativeAddress(d1);
        Native({0xE0, 0xA2, bit});
        NativeAddress(d2);
        Native({0xE0, 0xB0, bit});
    };
    switch (kind) {
    case K::CONTACT_NO:
        if (load) pushBlock();
        NativeAddress(a);
        // MOV C, ORL C or ANL C on the accumulator bit, chosen by the contact's position.
        Native({0xE0, static_cast<uint8_t>(load ? 0xA2 : orPos ? 0x72 : 0x82), bit});
        return true;
    case K::CONTACT_NC:
        if (load) pushBlock();
        NativeAddress(a);
        // The 8051 cannot move an inverted bit into the carry, so a load sets the carry and then
        // ANDs it with the inverted bit. The other positions use ORL C,/bit or ANL C,/bit
        // directly.
        if (load)
            Native({0xE0, 0xD3, 0xB0, bit});
        else
            Native({0xE0, static_cast<uint8_t>(orPos ? 0xA0 : 0xB0), bit});
        return true;
    case K::CONTACT_P:
    case K::CONTACT_N:
        if (load) {
            pushBlock();
            edge(kind == K::CONTACT_P);
        } else {
            // The edge test starts with MOV C,bit and would destroy the power flow of the earlier
            // contacts, so that waits in PSW.5 and is combined with the edge result afterwards.
            Native({0x92, 0xD5});  // keep C in PSW.5
            edge(kind == K::CONTACT_P);
            Native({static_cast<uint8_t>(orPos ? 0x72 : 0x82), 0xD5});
        }
        return true;
    case K::NOT:
        if (pos == kExprAnd) Native({0xB3});  // CPL C
        return true;
    case K::CONTACT_NO_I:
    case K::CONTACT_NC_I:
    case K::EU:
    case K::ED:
    case K::CMP_EQ_S:
    case K::CMP_NE_S:
        // These kinds add no bytes, so the carry passes on unchanged; the line still counts as
        // compiled, and the flag reports that it produced nothing.
        lastLineNoCode_ = true;
        return true;
    default:
        break;
    }
    if (kind >= K::FIRST_COMPARE && kind <= K::LAST_COMPARE) {
        const NativeCompareType& type = kNativeCompareTypes[(kind - K::FIRST_COMPARE) / kRelationsPerType];
        const int relation = (kind - K::FIRST_COMPARE) % kRelationsPerType;
        // Relation in the top three bits, then the two variable-operand flags, then the width
        // code. A word >= is relation 2 and width code 1, 2 * 32 + 1 = 0x41; with a variable first
        // operand and a constant second one it becomes 0x51.
        int code = relation * 32 + type.widthCode;
        if (!r.IsConstant(0)) code += 0x10;
        if (!r.IsConstant(1)) code += 0x08;
        Native({0x75, 0xF0, static_cast<uint8_t>(code)});
        NativeParam(r, 0, kSlotA, type.constWidth);
        NativeParam(r, 1, kSlotB, type.constWidth);
        // The position is passed through the entry address: 0x1012 for a load, 0x100F for OR,
        // 0x1018 for AND. No inline block push is emitted for a loaded compare.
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
        // Bit 0x0E is the segment's step state set by LSCR, so an output's condition holds just
        // while that step is active.
        if (inSeq) Native({0x82, 0x0E});  // ANL C,0Eh
    };
    auto mcsPrefix = [&] {
        // Bit 0 of R7 is the innermost MCS condition. This overwrites A, so it must come before
        // the output's own byte is read.
        if (inMcs) Native({0xEF, 0x82, 0xE0});  // MOV A,R7; ANL C,ACC.0
    };
    switch (r.elementKind) {
    case K::OUT:
        seqPrefix();
        mcsPrefix();
        NativeAddress(a);
        // Reads the whole byte, replaces one bit with the carry and writes it back, which keeps
        // the neighbouring bits.
        Native({0xE0, 0x92, bit, 0xF0});
        return true;
    case K::SET:
    case K::RST:
        seqPrefix();
        mcsPrefix();
        // JNC over the 7 bytes that follow (3 for the address, 4 for the read, bit change and
        // write). Any change to that sequence must change this distance too.
        Native({0x50, 0x07});
        NativeAddress(a);
        Native({0xE0, static_cast<uint8_t>(r.elementKind == K::SET ? 0xD2 : 0xC2), bit, 0xF0});
        return true;
    case K::SC:
        if (inSeq) return false;
        mcsPrefix();
        Native({0x50, 0x06});
        NativeAddress(a);
        // Writes the whole byte as a one-bit mask, so starting one step clears the other seven
        // bits of its byte: bit 3 stores 0x08.
        Native({0x74, static_cast<uint8_t>(1u << r.BitNumber(0)), 0xF0});
        return true;
    case K::END:
        Native({0x22});
        return true;
    case K::MCS:
        if (inSeq) return false;
        // A nested MCS first ANDs the carry with the enclosing condition, so an inner segment
        // cannot be on while the outer one is off. The outermost has nothing to combine with and
        // just shifts the carry in.
        if (inMcs)
            Native({0xCF, 0x82, 0xE0, 0x33, 0xCF});
        else
            Native({0xCF, 0x33, 0xCF});
        return true;
    case K::MCR:
        if (inSeq) return false;
        // RR A brings the enclosing condition back to bit 0 of R7 and leaves the carry alone.
        Native({0xCF, 0x03, 0xCF});
        return true;
    case K::JMP: {
        if (inSeq || inMcs) return false;
        // JNC skips the three-byte LJMP when the carry is clear. AddJump gets the position of the
        // LJMP operand, so it must run before the two placeholder bytes are appended.
        Native({0x50, 0x03, 0x02});
        AddJump(static_cast<int>(Length()), r.Value(0));
        Native({0xFF, 0xFF});
        return true;
    }
    case K::LBL: {
        if (inSeq || inMcs) return false;
        const int n = r.Value(0);
        SetLabel(n, static_cast<int>(Length()));
        // The label position is recorded even when the line is refused. Refusal needs a context, a
        // number inside the table and more than one counted definition.
        return c == nullptr || n < 0 || n >= CompileContext::kLabels || c->labelDefinitions[n] <= 1;
    }
    case K::CALL: {
        seqPrefix();
        // The subroutine number travels in B. The four entries separate calls made in an interrupt
        // block from the rest, and each of these with and without MCS.
        Native({0x75, 0xF0, Lo(r.Value(0))});
        const bool isr = IsInterruptBlock();
        const uint8_t target = isr ? (inMcs ? 0x90 : 0x93) : (inMcs ? 0x8A : 0x8D);
        Native({0x12, 0x10, target});
        return true;
    }
    case K::LSCR: {
        if (!IsMainBlock() || inMcs || inSeq || c == nullptr) return false;
        const uint8_t n = static_cast<uint8_t>(kAcc + r.BitNumber(0));
        const int data = GetSBitDataAddress(cpuType_, r.RawValue(0));
        // Kept for the later lines: seqDepth switches on the step prefix, the address and bit let
        // SCRT clear this step, and the placeholder lets SCRE patch the skip target.
        c->seqDepth = 1;
        c->seqElement = r.element;
        c->seqByteAddress = a;
        c->seqBit = r.BitNumber(0);
        c->seqDataAddress = data;
        NativeAddress(a);
        Native({0xE0, 0xA2, n});
        NativeAddress(data);
        // The carry holds the step bit and A the byte with its remembered state. Step on,
        // remembered off: the state is set and the segment skipped for this pass. Both on: the
        // segment runs with bit 0x0E set. Step off, remembered on: the state is cleared and the
        // segment runs once more with bit 0x0E clear. Both off: the segment is skipped. The
        // relative jumps 0x09, 0x09 and 0xF7 count exact bytes of this sequence and the next one.
        Native({0xE0, 0x40, 0x09, 0x10, n, 0x09, 0x92, n, 0xF0, 0x02});
        c->seqPlaceholder = static_cast<int>(Length());
        Native({0xFF, 0xFF, 0x30, n, 0xF7, 0xF0, 0x92, 0x0E});
        return true;
    }
    case K::SCRT: {
        if (!IsMainBlock() || inMcs || !inSeq) return false;
        const uint8_t cur = static_cast<uint8_t>(kAcc + c->seqBit);
        const uint8_t t = static_cast<uint8_t>(kAcc + r.BitNumber(0));
        seqPrefix();
        // JNC over 21 bytes, three read-change-write groups of 7: clear the current step, set the
        // target step, clear the target's remembered state. That last write makes the target's
        // LSCR treat it as newly switched on.
        Native({0x50, 0x15});
        NativeAddress(c->seqByteAddress);
        Native({0xE0, 0xC2, cur, 0xF0});
        NativeAddress(a);
        Native({0xE0, 0xD2, t, 0xF0});
        NativeAddress(GetSBitDataAddress(cpuType_, r.RawValue(0)));
        Native({0xE0, 0xC2, t, 0xF0});
        return true;
    }
    case K::SCRE:
        if (!IsMainBlock() || inMcs || !inSeq) return false;
        // The patch must come before the CLR is appended, so that a skipped segment lands on it
        // and bit 0x0E is clear afterwards. LJMP takes its address high byte first.
        PutBytesBE(*program_, static_cast<size_t>(c->seqPlaceholder), Base() + Length(), 2);
        c->ClearSequence();
        Native({0xC2, 0x0E});
        return true;
    case K::CTU:
    case K::TON: {
        const int v = r.Value(1);
        // Number as parsed in 0x70, then 0 for a constant or 1 for a variable preset in 0x71, and
        // the preset or its address in 0x72 and 0x73. These moves keep the carry, so the step
        // prefix may follow them.
        Native({0x75, 0x70, Lo(r.RawValue(0)), 0x75, 0x71, static_cast<uint8_t>(r.IsConstant(1) ? 0 : 1), 0x75, 0x72, Hi(v), 0x75, 0x73, Lo(v)});
        seqPrefix();
        const bool ctu = r.elementKind == K::CTU;
        Native({0x12, 0x10, static_cast<uint8_t>(ctu ? (inMcs ? 0x06 : 0x09) : (inMcs ? 0x00 : 0x03))});
        return true;
    }
    case K::CLR_B:
        seqPrefix();
        mcsPrefix();
        // The skip distance is 3 bytes for the address, 1 for CLR A and the store bytes: 5 here, 7
        // for a word and 11 for a double word, whose further bytes each take an INC DPTR and a
        // MOVX.
        Native({0x50, 0x05});
        NativeAddress(a);
        Native({0xE4, 0xF0});
        return true;
    case K::CLR_W:
        seqPrefix();
        mcsPrefix();
        Native({0x50, 0x07});
        NativeAddress(a);
        Native({0xE4, 0xF0, 0xA3, 0xF0});
        return true;
    case K::CLR_D:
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
    const NativeBoxRow* box = FindNativeBox(r.elementKind);
    if (box == nullptr) {
        // Everything else has no native code and counts as compiled.
        lastLineNoCode_ = true;
        return true;
    }
    const bool inSeq = r.context != nullptr && r.context->seqDepth > 0;
    auto begin = [&](int code) {
        if (inSeq) Native({0x82, 0x0E});
        // The code goes into B. The step condition has to be ANDed in beforehand, since the
        // firmware call is the last thing emitted.
        Native({0x75, 0xF0, static_cast<uint8_t>(code)});
    };
    // A clear flag means the slot holds the constant itself, a set one that it holds an address.
    auto flag = [&](int operand, int bits) { return r.IsConstant(operand) ? 0 : bits; };
    auto sourceToResult = [&](int code, Entry entry) {
        begin(code);
        NativeParam(r, 0, kSlotA, box->width);
        // With one source the result address goes to 0x76 and 0x77, the end of the second slot,
        // not to kResult.
        NativeResult(r, 1, 0x76);
        NativeCall(entry.plain, entry.mcs, r);
    };
    auto twoSourcesToResult = [&](int secondWidth, Entry entry) {
        // ADD_I with two variables gives 0 | 0x20 | 0x10 = 0x30; with a constant second operand it
        // gives 0x20.
        begin(box->function | flag(0, 0x20) | flag(1, 0x10));
        NativeParam(r, 0, kSlotA, box->width);
        NativeParam(r, 1, kSlotB, secondWidth);
        NativeResult(r, 2, kResult);
        NativeCall(entry.plain, entry.mcs, r);
    };

    switch (box->shape) {
    case NativeShape::kConvert:
        sourceToResult(box->function | flag(0, 0x10), kConvEntry);
        return true;
    case NativeShape::kIncDec:
        sourceToResult(box->function | flag(0, 0x20), kArithEntry);
        return true;
    case NativeShape::kInvert:
        sourceToResult(box->function | flag(0, 0x10), kLogicEntry);
        return true;
    case NativeShape::kArith:
        twoSourcesToResult(box->width, kArithEntry);
        return true;
    case NativeShape::kLogic:
        twoSourcesToResult(box->width, kLogicEntry);
        return true;
    case NativeShape::kShift:
        // The count is one byte whatever the box width, so a constant count lands in 0x77 alone.
        twoSourcesToResult(1, kShiftEntry);
        return true;
    case NativeShape::kMove:
        begin(box->function | flag(0, 0x80));
        // A constant travels in slot A with the destination in DPTR. A variable source takes DPTR
        // itself, which moves the destination to R2 (high) and R3 (low).
        if (r.IsConstant(0)) {
            NativeParam(r, 0, kSlotA, box->width);
            NativeAddress(r.Value(1));
        } else {
            const int d = r.Value(1);
            NativeAddress(r.Value(0));
            Native({0x7A, Hi(d), 0x7B, Lo(d)});
        }
        NativeCall(kMoveEntry.plain, kMoveEntry.mcs, r);
        return true;
    case NativeShape::kBlockMove: {
        const int d = r.Value(2);
        const int s = r.Value(0);
        begin(box->function | flag(1, 0x80));
        Native({0x7A, Hi(d), 0x7B, Lo(d)});
        // The count decides the layout: a constant count is one byte in 0x73 and DPTR points to
        // the source; a variable count needs DPTR for its own address, so the source address moves
        // to 0x72 and 0x73.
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
    case NativeShape::kSwap:
        begin(box->function);
        NativeAddress(r.Value(0));
        NativeCall(kMoveEntry.plain, kMoveEntry.mcs, r);
        return true;
    }
    return false;
}
