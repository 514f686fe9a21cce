// Per-compile state: block resets and the block-end label check.
#include "compiler/compile_context.h"

#include "compiler/code_generator.h"

void CompileContext::ClearBlockTables() {
    for (int i = 0; i < kLabels; ++i) {
        labelDefinitions[i] = 0;
        labelUsed[i] = 0;
        labelMcsAtLabel[i] = nullptr;
        labelMcsAtJumps[i] = nullptr;
        labelSeqAtLabel[i] = nullptr;
        labelSeqAtJumps[i] = nullptr;
        // Minus one marks a label without references; 0 can't serve, as it is the valid depth
        // outside all loops.
        labelLoopDepth[i] = -1;
        labelLoopElement[i] = nullptr;
    }
    for (int i = 0; i < kMaxNesting; ++i) {
        loopPositions[i] = 0;
        loopElements[i] = nullptr;
        mcsElements[i] = nullptr;
    }
    loopDepth = 0;
    mcsCount = 0;
}

// Sequence state is separate from the block tables, so ClearBlockTables leaves an open sequence
// untouched.
void CompileContext::ClearSequence() {
    seqDepth = 0;
    seqByteAddress = 0;
    seqBit = 0;
    seqDataAddress = 0;
    seqPlaceholder = 0;
    seqElement = nullptr;
}

void CompileContext::StartProgram() {
    // Without code generation the generator is not reset, so its images keep their contents.
    if (codeGeneration && generator != nullptr) generator->Init(cpuType);
    ClearSequence();
}

// Run at block end, when all labels and jumps are recorded. A duplicate definition fails even if
// unused, while a missing one fails only if the label is used.
bool CompileContext::CheckLabels() const {
    for (int i = 0; i < kLabels; ++i) {
        if (labelDefinitions[i] > 1) return false;
        if (labelUsed[i] != 0) {
            if (labelDefinitions[i] <= 0) return false;
            // Null on both sides also matches: label and jumps then all lie outside any MCS.
            if (labelMcsAtLabel[i] != labelMcsAtJumps[i]) return false;
            if (labelSeqAtLabel[i] != labelSeqAtJumps[i]) return false;
        }
    }
    return true;
}
