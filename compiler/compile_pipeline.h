// The compile pipeline: a project, its blocks (main, then interrupts, then subroutines), the
// networks of a block and one network, with the compile-page texts, the block error records,
// the used-operand lists and the hand-over to the code buffer, the cross reference and the
// memory image. The model's headers do not declare these members, so they are free functions
// named after them.
#pragma once

class CCodeGenerator;
class CElement;
class CLadder;
class CLadderDoc;
class CladderInfo;
class CladderManager;
class CRung;
struct CompileContext;
class ICrossRefSink;
class IMessageOutput;

// What a compile reports to; either may be null.
struct CompileOutputs {
    IMessageOutput* messages = nullptr;     // compile and message pages
    ICrossRefSink* references = nullptr;    // cross reference and memory usage marks
};

// The code buffer of the open project (the one program image has one generator).
CCodeGenerator& GetCodeGenerator();

// Compiles every block with code generation, then the system block into the parameter image.
// True only when every block and the parameter image succeeded.
bool CompileProject(CLadderDoc& document, const CompileOutputs& outputs = CompileOutputs());
// Compiles only one block, without code generation ("Compile Current Ladder").
bool CompileCurrentBlock(CladderInfo& block, IMessageOutput* messages = nullptr);

// The pieces, as the pipeline runs them.
bool CompileAll(CladderManager& manager, CCodeGenerator& generator,
                const CompileOutputs& outputs = CompileOutputs());
bool CompileBlock(CladderInfo& block, CompileContext& context);
bool CompileLadder(CLadder& ladder, CompileContext& context);
bool CompileRung(CRung& rung, int& mcsDepth, CElement*& last, CompileContext& context);
bool BuildLogicTree(CRung& rung, CompileContext& context);
// The subroutine block with that number, or null.
CladderInfo* FindSubroutine(const CladderManager& manager, int number);
