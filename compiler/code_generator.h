// The code buffer: lays out the program image for the CPU type's code family (vector tables,
// header slot, the code of every block, end marker and trailer), hands every instruction-list
// line to the 8051 or the word-code back end, patches forward jumps per block and builds the
// parameter image from the system block.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "compiler/byte_array.h"

struct InstructionRecord;
struct CompileContext;
struct SystemBlock;

struct JumpRecord {
    int position = 0;  // byte index of the FF FF placeholder in the program image
    int label = 0;
};

// Block kinds as the code buffer sees them.
enum CodeBlockKind {
    kCodeBlockOrganisation = 1,
    kCodeBlockSubroutine = 2,
    kCodeBlockInterrupt = 3,
    kCodeBlockMain = 4,
};

// FinishImage results.
enum FinishResult {
    kFinishOk = 0,
    kFinishTooLarge = 1,
};

class CCodeGenerator {
public:
    CCodeGenerator();
    ~CCodeGenerator();
    CCodeGenerator(const CCodeGenerator&) = delete;
    CCodeGenerator& operator=(const CCodeGenerator&) = delete;

    // Starts a compile: stores the CPU type and empties both images.
    void Init(int cpuType);
    // Starts a program block (1 main, 2 subroutine, 3 interrupt routine); kind 1 number 0
    // starts the whole program. False when the program start finds a non-empty image, or a
    // block number lies outside its vector table (no vector is written then).
    bool BeginBlock(int kind, int number);
    // Hands one line to the back end of the CPU type's code family; false when the line is
    // refused in its context (or the family is unknown).
    bool EmitLine(const InstructionRecord& record);
    void SetLabel(int number, int position);
    int GetLabel(int number) const;
    // Appends the end-of-block code.
    void EndBlock();
    // Patches the block's jumps with their label addresses and forgets them; false for an
    // unknown code family.
    bool ResolveJumps();
    // Closes the program image after the last block: kFinishOk, or kFinishTooLarge when its
    // addresses would not fit the controller (nothing more is written then).
    int FinishImage();
    // Builds the 512-byte parameter image; false (image unchanged) for an unknown code family.
    bool BuildParameterBlock(const SystemBlock& block);

    int GetCpuType() const { return cpuType_; }
    // The images of the last compile: what a download sends.
    const ByteArray& GetProgram() const { return *program_; }
    const ByteArray& GetParameters() const { return *parameters_; }
    int GetCodeLevel() const;
    int GetBlockKind() const { return blockKind_; }
    bool IsMainBlock() const { return blockKind_ == kCodeBlockMain || blockKind_ == kCodeBlockOrganisation; }
    bool IsInterruptBlock() const { return blockKind_ == kCodeBlockInterrupt; }
    bool IsSubroutineBlock() const { return blockKind_ == kCodeBlockSubroutine; }
    // True when the last accepted line was an instruction that this code family has no code
    // for (it produced nothing); the pipeline warns about it.
    bool LastLineHadNoCode() const { return lastLineNoCode_; }
    const std::vector<JumpRecord>& GetJumps() const { return jumps_; }

private:
    bool Emit8051(const InstructionRecord& record);
    bool EmitWordCode(const InstructionRecord& record);
    void AppendEndMarker();
    void BuildNativeParameters(const SystemBlock& block);
    void BuildWordParameters(const SystemBlock& block);

    // Helpers shared by both back ends.
    uint32_t Length() const { return static_cast<uint32_t>(program_->GetCount()); }
    uint32_t Base() const;
    void AddJump(int position, int label) { jumps_.push_back(JumpRecord{position, label}); }
    bool CheckLabelLoop(CompileContext& context, int label) const;
    bool DefineLabel(const InstructionRecord& record);
    bool JumpToLabel(const InstructionRecord& record);

    // 8051 pieces.
    void Native(std::initializer_list<uint8_t> bytes);
    void NativeAddress(int address);
    void NativeParam(const InstructionRecord& r, int operand, uint8_t slot, int width);
    void NativeResult(const InstructionRecord& r, int operand, uint8_t at);
    bool NativeContact(const InstructionRecord& r);
    bool NativeOutput(const InstructionRecord& r);
    bool NativeBox(const InstructionRecord& r);
    void NativeCall(int entry, int mcsEntry, const InstructionRecord& r);

    // Word-code pieces.
    void Word(uint16_t value) { AppendBytesLE(*program_, value, 2); }
    void WordOperand(const InstructionRecord& r, int operand);
    int WordOperandSize(const InstructionRecord& r, int operand) const;
    uint16_t Variant(uint16_t base, const InstructionRecord& r) const;
    bool WordContact(const InstructionRecord& r);
    bool WordOutput(const InstructionRecord& r);
    void WordAddressOf(const InstructionRecord& r, int operand);
    void WordByteOf(const InstructionRecord& r, int operand);
    // Outputs and boxes: one row per kind names the emitter below and its opcodes.
    enum WordLayout : uint8_t;
    struct WordRow;
    using WordEmitter = bool (CCodeGenerator::*)(const InstructionRecord&, const WordRow&);
    static const WordRow* FindWordRow(int kind);
    bool WordCoil(const InstructionRecord& r, const WordRow& row);
    bool WordStepControl(const InstructionRecord& r, const WordRow& row);
    bool WordJump(const InstructionRecord& r, const WordRow& row);
    bool WordLabel(const InstructionRecord& r, const WordRow& row);
    bool WordSequenceStart(const InstructionRecord& r, const WordRow& row);
    bool WordSequenceStep(const InstructionRecord& r, const WordRow& row);
    bool WordSequenceEnd(const InstructionRecord& r, const WordRow& row);
    bool WordReturn(const InstructionRecord& r, const WordRow& row);
    bool WordMasterStart(const InstructionRecord& r, const WordRow& row);
    bool WordMasterEnd(const InstructionRecord& r, const WordRow& row);
    bool WordInterruptSwitch(const InstructionRecord& r, const WordRow& row);
    bool WordLoopStart(const InstructionRecord& r, const WordRow& row);
    bool WordLoopEnd(const InstructionRecord& r, const WordRow& row);
    bool WordAddressBox(const InstructionRecord& r, const WordRow& row);
    bool WordByteBox(const InstructionRecord& r, const WordRow& row);
    bool WordTimerCounter(const InstructionRecord& r, const WordRow& row);
    bool WordPulse(const InstructionRecord& r, const WordRow& row);
    bool WordPid(const InstructionRecord& r, const WordRow& row);
    bool WordSystemData(const InstructionRecord& r, const WordRow& row);
    bool WordRefused(const InstructionRecord& r, const WordRow& row);
    bool WordBox(const InstructionRecord& r, const WordRow& row);

    int cpuType_ = 0;
    ByteArray* program_;
    ByteArray* parameters_;
    int blockKind_ = kCodeBlockMain;
    int intVectorPos_ = 0;
    int sbrVectorPos_ = 0;
    int headerSlotPos_ = 0;
    std::vector<JumpRecord> jumps_;
    std::vector<int> labels_;
    bool lastLineNoCode_ = false;
};
