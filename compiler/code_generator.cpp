// Code buffer: program image layout, block vectors, label and jump patching, end marker,
// trailer and header slot.
#include "compiler/code_generator.h"

#include "compiler/compile_context.h"
#include "compiler/instruction_record.h"
#include "model/cpu_types.h"

namespace {

// Levels 0 and 1 share the 8051 back end and big-endian addresses. Level 4 uses word code with
// little-endian addresses, and EmitLine and ResolveJumps refuse any other level.
constexpr int kNativeLevel0 = 0;
constexpr int kNativeLevel1 = 1;
constexpr int kWordLevel = 4;

bool IsNativeLevel(int level) { return level == kNativeLevel0 || level == kNativeLevel1; }

// Largest image the controllers address: native code runs from a 16-bit code space, the word
// code interpreter refuses images above 0xFFFE bytes.
constexpr uint32_t kNativeImageLimit = 0x10000;
constexpr uint32_t kWordImageLimit = 0xFFFE;

constexpr uint8_t kWordPad = 0x88;

}  // namespace

CCodeGenerator::CCodeGenerator() : program_(&GetProgramImage()), parameters_(&GetParameterImage()) {}

CCodeGenerator::~CCodeGenerator() = default;

int CCodeGenerator::GetCodeLevel() const { return GetCpuTypeCodeLevel(cpuType_); }

// Turns an image index into a controller address: every address stored in vectors, jumps or the
// header is this base plus a byte index.
uint32_t CCodeGenerator::Base() const { return static_cast<uint32_t>(GetImageBaseOffset(cpuType_)); }

void CCodeGenerator::Init(int cpuType) {
    cpuType_ = cpuType;
    program_ = &GetProgramImage();
    parameters_ = &GetParameterImage();
    program_->Clear();
    parameters_->Clear();
    blockKind_ = kCodeBlockMain;
    intVectorPos_ = sbrVectorPos_ = headerSlotPos_ = 0;
    jumps_.clear();
    labels_.clear();
    lastLineNoCode_ = false;
}

// The main block has to come first, because it lays out the tables whose positions later blocks
// patch. Call this before emitting any of the block's lines, since a vector receives the image end
// as it stands now. On failure the previous block kind stays, but the label table is replaced all
// the same.
bool CCodeGenerator::BeginBlock(int kind, int number) {
    if (kind == kCodeBlockOrganisation && number == 0) kind = kCodeBlockMain;
    const int entry = GetImageEntrySize(cpuType_);
    const int level = GetCodeLevel();
    bool ok = true;
    int labelCount = 0;
    switch (kind) {
    case kCodeBlockMain:
        if (!program_->IsEmpty()) {
            ok = false;
            break;
        }
        // The image starts with interrupt vectors, then subroutine vectors, then the header slot.
        // With 2-byte entries and 3 interrupt vectors, the subroutine table starts at index 6.
        // Vectors stay zero until their block begins.
        intVectorPos_ = static_cast<int>(Length());
        program_->Add(0, static_cast<size_t>(GetIntVectorCount(cpuType_) * entry));
        sbrVectorPos_ = static_cast<int>(Length());
        program_->Add(0, static_cast<size_t>(GetSbrVectorCount(cpuType_) * entry));
        headerSlotPos_ = static_cast<int>(Length());
        program_->Add(0xFF, static_cast<size_t>(GetImagePadCount(cpuType_)));
        labelCount = GetMainLabelCount(cpuType_);
        break;
    case kCodeBlockSubroutine:
    case kCodeBlockInterrupt: {
        const bool sbr = kind == kCodeBlockSubroutine;
        const int count = sbr ? GetSbrVectorCount(cpuType_) : GetIntVectorCount(cpuType_);
        labelCount = sbr ? GetSbrLabelCount(cpuType_) : GetIntLabelCount(cpuType_);
        // A vector outside its table would overwrite the neighbouring table or the header.
        if (number < 0 || number >= count) {
            ok = false;
            break;
        }
        // Entries are fixed-width, so subroutine 3 in a table starting at index 6 with 2-byte
        // entries has its vector at 6 + 3 * 2 = 12.
        const size_t at = static_cast<size_t>((sbr ? sbrVectorPos_ : intVectorPos_) + number * entry);
        const uint32_t address = Base() + Length();
        if (IsNativeLevel(level))
            PutBytesBE(*program_, at, address, entry);
        else
            PutBytesLE(*program_, at, address, entry);
        break;
    }
    case kCodeBlockOrganisation:
        labelCount = GetSbrLabelCount(cpuType_);
        break;
    default:
        break;
    }
    // Labels belong to one block, so this drops the previous block's positions. That block's jumps
    // must already have gone through ResolveJumps, or they would be patched from the new table.
    labels_.assign(static_cast<size_t>(labelCount * entry), 0);
    if (ok) blockKind_ = kind;
    return ok;
}

bool CCodeGenerator::EmitLine(const InstructionRecord& record) {
    // Reset per line, so the flag never carries over from an earlier instruction.
    lastLineNoCode_ = false;
    const int level = GetCodeLevel();
    if (IsNativeLevel(level)) return Emit8051(record);
    if (level == kWordLevel) return EmitWordCode(record);
    return false;
}

void CCodeGenerator::SetLabel(int number, int position) {
    if (number >= 0 && static_cast<size_t>(number) < labels_.size()) labels_[static_cast<size_t>(number)] = position;
}

// Returns 0 both for a number outside the table and for a label not yet placed, so the result
// alone doesn't show that a label exists.
int CCodeGenerator::GetLabel(int number) const {
    if (number >= 0 && static_cast<size_t>(number) < labels_.size()) return labels_[static_cast<size_t>(number)];
    return 0;
}

void CCodeGenerator::EndBlock() {
    const int level = GetCodeLevel();
    if (IsNativeLevel(level))
        program_->Add(0x22);  // RET
    else if (level == kWordLevel)
        Word(0x0000);
}

// Jumps are patched only once the block is complete, because a label may follow its jump. With
// base 0x100, a label at index 0x20 and 2-byte entries, the placeholder becomes 01 20 in native
// code and 20 01 in word code.
bool CCodeGenerator::ResolveJumps() {
    const int level = GetCodeLevel();
    const bool known = IsNativeLevel(level) || level == kWordLevel;
    if (known) {
        const int entry = GetImageEntrySize(cpuType_);
        for (const JumpRecord& jump : jumps_) {
            const uint32_t target = Base() + static_cast<uint32_t>(GetLabel(jump.label));
            if (IsNativeLevel(level))
                PutBytesBE(*program_, static_cast<size_t>(jump.position), target, entry);
            else
                PutBytesLE(*program_, static_cast<size_t>(jump.position), target, entry);
        }
    }
    // Cleared for an unknown family too, so no stale jump is patched against the next block's
    // labels.
    jumps_.clear();
    return known;
}

void CCodeGenerator::AppendEndMarker() {
    // Taken before the marker is appended, so the header slot points at the marker's first byte
    // and not past it.
    const uint32_t address = Base() + Length();
    const size_t slot = static_cast<size_t>(headerSlotPos_);
    if (IsNativeLevel(GetCodeLevel())) {
        program_->Add(0x55);
        program_->Add(0xAA);
        PutBytesBE(*program_, slot, address, 2);
    } else {
        // Little-endian order puts AA before 55 in the image, the reverse of the native marker.
        AppendBytesLE(*program_, 0x55AA, 2);
        PutBytesLE(*program_, slot, address, 4);
    }
}

int CCodeGenerator::FinishImage() {
    const size_t slot = static_cast<size_t>(headerSlotPos_);
    if (IsNativeLevel(GetCodeLevel())) {
        AppendEndMarker();
        if (Base() + Length() > kNativeImageLimit) return kFinishTooLarge;
        return kFinishOk;
    }
    // Pads an odd length so that the end marker starts at an even index.
    if (Length() % 2 != 0) program_->Add(kWordPad);
    AppendEndMarker();
    // An oversized image leaves here with its end marker in place but without trailer, remaining
    // header fields or checksum.
    if (Length() > kWordImageLimit) return kFinishTooLarge;
    const uint32_t trailer = Base() + Length();
    AppendBytesLE(*program_, 0x0000, 2);
    AppendBytesLE(*program_, 0x55AA, 2);
    AppendBytesLE(*program_, 0x0000, 2);
    AppendBytesLE(*program_, 0x0000, 2);
    if (Length() % 2 != 0) program_->Add(kWordPad);
    // Slot bytes 0-3 already hold the marker address. Bytes 4-7 take the address just past the
    // image and bytes 8-11 the trailer's, so both can be written only after the trailer is
    // appended.
    PutBytesLE(*program_, slot + 4, Base() + Length(), 4);
    PutBytesLE(*program_, slot + 8, trailer, 4);
    PutBytesLE(*program_, slot + 12, 0, 1);
    PutBytesLE(*program_, slot + 13, 0, 1);
    PutBytesLE(*program_, slot + 14, 0, 2);
    PutBytesLE(*program_, slot + 16, 0, 2);
    // Adds the nine little-endian words in slot bytes 0-17, so it must follow every other header
    // write. With the marker at 0x100, trailer at 0x102 and image end at 0x10A, the sum is 0x30C,
    // stored as 0C 03.
    uint32_t sum = 0;
    for (size_t i = 0; i < 9; ++i) {
        const size_t at = slot + 2 * i;
        if (at + 1 < program_->GetCount()) sum += (*program_)[at] | ((*program_)[at + 1] << 8);
    }
    PutBytesLE(*program_, slot + 18, sum & 0xFFFF, 2);
    return kFinishOk;
}

// Loop check shared by a label and its jumps: every reference must sit in the same FOR loop.
bool CCodeGenerator::CheckLabelLoop(CompileContext& c, int label) const {
    const CElement* innermost = c.loopDepth > 0 ? c.loopElements[c.loopDepth - 1] : nullptr;
    // A negative depth means no reference yet, so the first one, label or jump, sets the loop that
    // the others must match. Comparing the element as well as the depth tells apart two separate
    // loops at the same nesting level.
    if (c.labelLoopDepth[label] < 0) {
        c.labelLoopDepth[label] = c.loopDepth;
        c.labelLoopElement[label] = innermost;
        return true;
    }
    return c.labelLoopDepth[label] == c.loopDepth && c.labelLoopElement[label] == innermost;
}

bool CCodeGenerator::DefineLabel(const InstructionRecord& r) {
    const int n = r.Value(0);
    SetLabel(n, static_cast<int>(Length()));
    CompileContext* c = r.context;
    // Without a context there is nothing to check and the line is accepted; with one, a number
    // outside the context's tables is refused.
    if (c == nullptr || n < 0 || n >= CompileContext::kLabels) return c == nullptr;
    if (c->labelDefinitions[n] > 1) return false;
    // Records the innermost open MCS, or null outside any, for CheckLabels to compare with what
    // the jumps recorded.
    c->labelMcsAtLabel[n] = c->mcsCount > 0 ? c->mcsElements[c->mcsCount - 1] : nullptr;
    c->labelSeqAtLabel[n] = c->seqDepth > 0 ? c->seqElement : nullptr;
    return CheckLabelLoop(*c, n);
}

// Only checks and records where the jump stands; it neither emits code nor adds a jump record.
bool CCodeGenerator::JumpToLabel(const InstructionRecord& r) {
    const int n = r.Value(0);
    CompileContext* c = r.context;
    if (c == nullptr || n < 0 || n >= CompileContext::kLabels) return c == nullptr;
    const bool inMcs = r.mcsDepth > 0;
    const bool inSeq = c->seqDepth > 0;
    if (inMcs) {
        const CElement* mcs = c->mcsCount > 0 ? c->mcsElements[c->mcsCount - 1] : nullptr;
        // The first jump from inside an MCS fixes the element for this label, and a later jump
        // from a different one is refused.
        if (c->labelMcsAtJumps[n] == nullptr)
            c->labelMcsAtJumps[n] = mcs;
        else if (c->labelMcsAtJumps[n] != mcs)
            return false;
    }
    if (inSeq) {
        if (c->labelSeqAtJumps[n] == nullptr)
            c->labelSeqAtJumps[n] = c->seqElement;
        else if (c->labelSeqAtJumps[n] != c->seqElement)
            return false;
    }
    // A jump from outside is refused once an earlier jump to the same label came from inside an
    // MCS or sequence.
    if (!inMcs && !inSeq && (c->labelMcsAtJumps[n] != nullptr || c->labelSeqAtJumps[n] != nullptr))
        return false;
    return CheckLabelLoop(*c, n);
}
