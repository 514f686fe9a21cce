// One network: analysis and reduction into its logic tree, emission of its instruction-list
// lines, and the cross-reference entries of a network that compiled.
#include "compiler/compile_pipeline.h"

#include "compiler/compile_context.h"
#include "compiler/compile_error.h"
#include "compiler/cross_ref_sink.h"
#include "compiler/ld_object.h"
#include "compiler/net_analysis.h"
#include "model/element.h"
#include "model/ladder.h"
#include "model/ladder_info.h"
#include "model/rung.h"

namespace {

// Compiles one network: its cells are converted to a logic tree, the tree is emitted as
// instruction-list lines, and the outcome goes into the block's compile result. The tree hangs on
// the network and is created at first use with its own deleter. The lines collect in a local list
// and reach the block's result only when the whole network was emitted. With code generation on, a
// network that succeeded also files its cross-reference entries.
void DeleteLogicTree(CLDRung* root) { delete root; }

CLDRung* LogicTreeOf(CRung& rung) {
    if (rung.GetLogicTree() == nullptr) rung.SetLogicTree(new CLDRung(), &DeleteLogicTree);
    return rung.GetLogicTree();
}

}  // namespace

bool BuildLogicTree(CRung& rung, CompileContext& context) {
    CLDRung* root = LogicTreeOf(rung);
    // The root is reused from compile to compile, so what an earlier one left must go before the
    // converter runs.
    root->DeleteChildren();
    CRungNetToLDObject converter(&rung);
    return converter.Convert(&context);
}

bool CompileRung(CRung& rung, int& mcsDepth, CElement*& last, CompileContext& context) {
    context.networkNumber = rung.GetNumber();
    if (!BuildLogicTree(rung, context)) {
        LogicTreeOf(rung)->DeleteChildren();
        return false;
    }
    rung.SetCompileContext(&context);
    CLDRung* root = LogicTreeOf(rung);
    root->State().context = &context;
    CInstructionLines lines;
    CLadder* ladder = rung.GetBlock();
    if (ladder == nullptr) return false;
    LadderCompileResult& result = ladder->CompileResult();
    const bool emitted = root->EmitRung(lines, mcsDepth, last);
    // The code must be copied before DeleteChildren, which resets the error code to 0.
    const int errorCode = root->State().errorCode;
    // Nothing reads the tree after its lines are out: keep one network's tree at a time, not the
    // project's.
    root->DeleteChildren();
    if (!emitted) {
        SetCompileError(*ladder, errorCode, last);
        // SetCompileError took the network from the element, which can be null; this network is
        // the one that failed, so it is set afterwards.
        result.errorRung = &rung;
        // The position is the index the error line is about to get: with 5 lines present, 5 is
        // stored and the line becomes lines[5].
        result.errorPositions.push_back(static_cast<int>(result.lines.size()));
        result.lines.push_back(wxString::Format("NETWORK %-9d %s", rung.GetNumber(), "Error!!!! Compile abert at this Network"));
        return false;
    }
    result.lines.push_back(wxString::Format("%-10s%d", "NetWork", rung.GetNumber()));
    for (const wxString& line : lines) result.lines.push_back(line);
    // Compiling a single block runs with code generation off and so files no entries.
    if (context.codeGeneration) {
        rung.BuildColumnArrays();
        rung.BuildNetTable();
        CCrossRefList refs;
        CrossRefContext where;
        where.block = context.block != nullptr ? context.block->GetNumber() : 0;
        where.blockInfo = context.block;
        rung.AddCrossReferences(refs, where);
        if (!refs.empty() && context.references != nullptr) context.references->AddCrossReferences(refs);
    }
    return true;
}

