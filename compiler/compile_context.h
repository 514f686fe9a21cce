// The state of one compile call, shared by every block of a project compile: label and jump
// bookkeeping, the MCS, loop and sequence nesting that the code generators keep, and the
// switch that says whether lines reach the code buffer.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

class CElement;
class CLadderDoc;
class CladderManager;
class CladderInfo;
class CCodeGenerator;
class ICrossRefSink;
class IMessageOutput;

struct CompileContext {
    static constexpr int kLabels = 128;
    static constexpr int kMaxNesting = 8;

    CLadderDoc* document = nullptr;
    int cpuType = 0;
    CladderManager* manager = nullptr;
    CladderInfo* block = nullptr;
    // Output-bar pages and cross reference the compile reports to; null drops the lines or data.
    IMessageOutput* messages = nullptr;
    ICrossRefSink* references = nullptr;

    int labelDefinitions[kLabels] = {};
    uint8_t labelUsed[kLabels] = {};
    const CElement* labelMcsAtLabel[kLabels] = {};
    const CElement* labelMcsAtJumps[kLabels] = {};
    const CElement* labelSeqAtLabel[kLabels] = {};
    const CElement* labelSeqAtJumps[kLabels] = {};
    int labelLoopDepth[kLabels] = {};  // -1 while the label has not been referenced
    const CElement* labelLoopElement[kLabels] = {};

    bool codeGeneration = false;

    // Sequence (SCR) segment: at most one open at a time.
    int seqDepth = 0;
    int seqByteAddress = 0;   // image offset of the step's S byte
    int seqBit = 0;           // bit number of the step inside that byte
    int seqDataAddress = 0;   // data address of the step byte (native code)
    int seqPlaceholder = 0;   // image position of the jump placeholder that SCRE patches
    const CElement* seqElement = nullptr;

    int loopPositions[kMaxNesting] = {};
    const CElement* loopElements[kMaxNesting] = {};
    int loopDepth = 0;

    const CElement* mcsElements[kMaxNesting] = {};
    int mcsCount = 0;

    int row = 0;
    int column = 0;

    // Where code goes while code generation is on (owned by the project compile).
    CCodeGenerator* generator = nullptr;
    int networkNumber = 0;  // network being compiled, for warnings
    // Texts already in the document's used-operand list, so adding one costs the same however
    // long the list has grown.
    std::unordered_set<std::string> usedIndex;

    // Takes the document, its CPU type and the manager; code generation off.
    void Init(CladderManager* blockManager);
    // Starts a block: its tables and the sequence state are cleared.
    void BeginBlock(CladderInfo* current);
    // Per-block reset: every label table 0, loop depth at first reference -1, loop and MCS
    // stacks empty.
    void ClearBlockTables();
    // When code generation is on, starts the code buffer for the CPU type; clears the sequence
    // state.
    void StartProgram();
    // Label check at the end of a block: false at the first label defined twice, or used but
    // not defined, or whose MCS or sequence segment differs between the label and its jumps.
    bool CheckLabels() const;
    void ClearSequence();
};
