// Compile pipeline: the project (blocks in order, then the system block) and one block with its
// networks, the block-end checks and the compile-page texts.
#include "compiler/compile_pipeline.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "base/busy.h"
#include "base/message_output.h"
#include "base/text.h"
#include "compiler/code_generator.h"
#include "compiler/compile_context.h"
#include "compiler/compile_error.h"
#include "compiler/cross_ref_sink.h"
#include "compiler/ld_object.h"
#include "compiler/net_analysis.h"
#include "model/block_edit.h"
#include "model/element.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/rung.h"

namespace {

// Runs a compile from the project down to the networks of a block. One context travels through all
// blocks of a project compile; each block resets its label, loop and sequence tables, while the
// index of used operands carries over. A block compiles its networks in order and stops at the
// first failure, but a failed block does not stop the blocks after it. The system block follows
// the ladder blocks, and the used operands are sorted and handed on only when everything
// succeeded.
constexpr int kNotifyCompiled = 1;
constexpr int kNotifyCompileStarting = 4;
constexpr int kNotifyCompileFailed = 5;
constexpr int kNotifyReselect = 13;
constexpr int kMaxMcs = 8;

void CompileLine(const CompileContext& context, const wxString& line) {
    if (context.messages != nullptr) context.messages->OutputCompileMessage(line);
}

void CompileErrorLine(const CompileContext& context, const wxString& line) {
    if (context.messages != nullptr) context.messages->OutputCompileError(line);
}

// Removes blank rows and networks left without rows.
void Compact(CLadder& ladder) {
    // Empty networks are collected first and deleted after the loop, so the list is not changed
    // while it is walked.
    std::vector<CRung*> empty;
    for (CRung* rung : ladder.Rungs()) {
        rung->RemoveBlankRows();
        if (rung->GetRowCount() == 0) empty.push_back(rung);
    }
    // Without an empty network no edit is opened.
    if (empty.empty()) return;
    CBlockEdit edit(ladder.GetBlock(), BlockChangeKind::kRepair, CBlockEdit::kWithoutUndo);
    for (CRung* rung : empty) ladder.DeleteRung(rung);
    if (ladder.GetBlock() != nullptr)
        edit.Commit();
    else
        ladder.SetModified(true);
}

// Appends the texts the list does not hold yet (`index` holds the list's texts), in their order.
void AddUsedOperands(std::vector<wxString>& list, std::unordered_set<std::string>& index,
                     const std::vector<wxString>& texts) {
    // insert() reports true only for a new text, so the first appearance decides the order: I0.0,
    // Q0.0, I0.0 adds two entries.
    for (const wxString& text : texts)
        if (index.insert(std::string(text.utf8_str())).second) list.push_back(text);
}

}  // namespace

CCodeGenerator& GetCodeGenerator() {
    // Created at the first call and kept until the program ends, so every compile works on the
    // same generator.
    static CCodeGenerator generator;
    return generator;
}

CladderInfo* FindSubroutine(const CladderManager& manager, int number) {
    return manager.FindBlock(kBlockSubroutine, number);
}

// Without a document the CPU type comes from the project host. The index is filled from the
// document's list, so a single-block compile adds only new texts; a project compile must empty
// that list before it gets here, or the index would hold old texts.
void CompileContext::Init(CladderManager* blockManager) {
    manager = blockManager;
    document = blockManager != nullptr ? blockManager->GetDocument() : nullptr;
    cpuType = document != nullptr ? document->GetCpuType() : ProjectHost().GetCpuType();
    codeGeneration = false;
    usedIndex.clear();
    if (document != nullptr)
        for (const wxString& text : document->GetUsedOperands()) usedIndex.insert(std::string(text.utf8_str()));
}

void CompileContext::BeginBlock(CladderInfo* current) {
    block = current;
    ClearBlockTables();
    ClearSequence();
}

// Compiles the networks of one block in order, then checks that nothing is left open at its end.
// The MCS depth and the last emitted element pass from network to network, because an MCS opened
// in one network can be closed in a later one.
bool CompileLadder(CLadder& ladder, CompileContext& context) {
    ladder.CompileResult().Clear();
    Compact(ladder);

    int mcsDepth = 0;
    int previousDepth = 0;
    CElement* last = nullptr;
    // Entry d holds the element that opened MCS level d. Entry 0 stays null and stands for no MCS.
    CElement* mcsAt[kMaxMcs + 1] = {};
    bool ok = true;
    const CRungList rungs = ladder.Rungs();
    std::unordered_set<std::string> blockUsed;
    int number = 0;
    for (CRung* rung : rungs) {
        rung->SetNumber(++number);
        // mcsDepth is still the depth left by the networks before this one, so the network gets
        // the MCS that encloses it. The clamp keeps the index within the nine entries.
        rung->SetMasterControl(mcsAt[std::clamp(mcsDepth, 0, kMaxMcs)]);
        ok = CompileRung(*rung, mcsDepth, last, context);
        if (!ok) break;
        rung->SetStageElement(nullptr);
        if (context.seqDepth > 0 && context.seqElement != nullptr) {
            CElement* stage = const_cast<CElement*>(context.seqElement);
            // The network that holds the sequence's own element gets no stage element; only the
            // networks after it do, for as long as the sequence stays open.
            if (stage->GetRung() != rung) rung->SetStageElement(stage);
        }
        std::vector<wxString> texts;
        rung->CollectOperands(texts);
        AddUsedOperands(ladder.CompileResult().usedOperands, blockUsed, texts);
        if (context.document != nullptr) AddUsedOperands(context.document->GetUsedOperands(), context.usedIndex, texts);
        // When the depth goes from 0 to 1, the last element is stored in entry 1 and the following
        // networks get it. When the depth falls back to 0 the entry stays, but it is not looked up
        // again before a new MCS overwrites it.
        if (last != nullptr && mcsDepth != previousDepth) {
            if (mcsDepth > previousDepth && mcsDepth >= 0 && mcsDepth <= kMaxMcs) mcsAt[mcsDepth] = last;
            previousDepth = mcsDepth;
        }
    }
    // A block keeps at least one network, even when compacting removed them all.
    if (ladder.GetRungCount() == 0) ladder.AppendRungs(1);
    // The end checks run only when all networks compiled, so they do not replace the error of the
    // network that failed.
    if (ok) {
        if (mcsDepth > 0) {
            // The entry at the current depth is the innermost MCS still open.
            SetCompileError(ladder, kErrMcsNesting, mcsAt[std::clamp(mcsDepth, 0, kMaxMcs)]);
            ok = false;
        }
        // This check records its error even after an MCS error, which it then replaces; the loop
        // and sequence checks below record only when nothing failed before them.
        if (!context.CheckLabels()) {
            SetCompileError(ladder, kErrLabel, nullptr);
            ok = false;
        }
        if (context.loopDepth > 0) {
            if (context.messages != nullptr) context.messages->OutputMessage(U8("CLadder->Compile()..缺少Next语句.......ERR?"));
            // A FOR whose jump was never patched would run off into the next block.
            if (ok) SetCompileError(ladder, kErrUnknown, const_cast<CElement*>(context.loopElements[context.loopDepth - 1]));
            ok = false;
        }
        if (context.seqDepth > 0) {
            if (ok) SetCompileError(ladder, kErrUnknown, const_cast<CElement*>(context.seqElement));
            ok = false;
        }
    }
    // Layout runs after a failure too, because compacting may already have removed rows and
    // networks.
    ladder.LayoutRungs();
    return ok;
}

bool CompileBlock(CladderInfo& block, CompileContext& context) {
    CBusyScope busy(block.GetManager() != nullptr ? block.GetManager()->Busy() : nullptr);
    // Compacting can delete networks without an undo step, so older undo steps would no longer
    // match the block.
    block.ClearUndo();
    context.BeginBlock(&block);
    CLadder* ladder = block.GetLadder();
    if (ladder == nullptr) return false;
    block.NotifyView(kNotifyCompileStarting);
    const wxString name = block.GetName();
    const wxString id = block.GetBlockId();
    CompileLine(context, wxString::Format(U8("正在编译 %s(%s) ........."), name, id));
    CompileLine(context, wxString::Format(U8("程序段总数： %d  NetWorks"), ladder->GetRungCount()));
    // Stays null when code generation is off; the block then yields lines and errors only.
    CCodeGenerator* gen = context.codeGeneration ? context.generator : nullptr;
    if (gen != nullptr) gen->BeginBlock(block.GetKind(), block.GetNumber());
    const bool ok = CompileLadder(*ladder, context);
    // A failed block is closed as well, so each BeginBlock on the generator has its EndBlock
    // before the next block starts.
    if (gen != nullptr) {
        gen->EndBlock();
        gen->ResolveJumps();
    }
    if (ok) {
        CompileLine(context, wxString::Format(U8(" %s(%s) 编译成功!"), name, id));
        block.NotifyView(kNotifyReselect);
        block.NotifyView(kNotifyCompiled);
    } else {
        CompileErrorLine(context, wxString::Format(U8(" %s(%s) 编译错误!"), name, id));
        block.NotifyView(kNotifyCompileFailed);
    }
    // An instruction-list page shows the block's lines: binding it again rebuilds its text.
    for (int i = 0; i < 2; ++i)
        if (IBlockPage* page = block.GetMnemonicPage(i)) page->SetBlock(&block);
    return ok;
}

bool CompileAll(CladderManager& manager, CCodeGenerator& generator, const CompileOutputs& outputs) {
    CompileContext context;
    context.Init(&manager);
    context.messages = outputs.messages;
    context.references = outputs.references;
    context.codeGeneration = true;
    context.generator = &generator;
    // The context must be complete by now: the code buffer is started only when code generation is
    // already switched on.
    context.StartProgram();
    bool ok = true;
    for (const CladderInfoList* list : {&manager.MainBlocks(), &manager.Interrupts(), &manager.Subroutines()})
        for (const auto& block : *list) ok = CompileBlock(*block, context) && ok;
    return ok;
}

bool CompileProject(CLadderDoc& document, const CompileOutputs& outputs) {
    ICrossRefSink* references = outputs.references;
    if (references != nullptr) {
        references->ClearCrossReferences();
        references->ClearUsageRows();
    }
    // Texts of operands deleted since the last compile must not be reported as used.
    document.GetUsedOperands().clear();
    CladderManager* manager = document.GetLadderManager();
    CCodeGenerator& generator = GetCodeGenerator();
    // Without a manager the project counts as failed, but the system block below is still built
    // and reported.
    bool ok = manager != nullptr && CompileAll(*manager, generator, outputs);
    auto compileLine = [&outputs](const wxString& line) {
        if (outputs.messages != nullptr) outputs.messages->OutputCompileMessage(line);
    };
    compileLine(wxString());
    compileLine(U8("正在编译系统块 ........."));
    const bool parametersOk = generator.BuildParameterBlock(document.GetSystemBlock());
    if (parametersOk)
        compileLine(U8("系统块编译成功。"));
    else if (outputs.messages != nullptr)
        outputs.messages->OutputCompileError(U8("System block compile failed(系统块编译失败)！"));
    ok = ok && parametersOk;
    document.SetCompiled(ok);
    if (ok) {
        std::vector<wxString>& used = document.GetUsedOperands();
        // The order is by UTF-8 bytes, not by number: I10.0 comes before I2.0.
        std::sort(used.begin(), used.end(), [](const wxString& a, const wxString& b) {
            return std::string(a.utf8_str()) < std::string(b.utf8_str());
        });
        if (references != nullptr) {
            // Marking must come first, because SetCrossReferenceValid takes the texts it files out
            // of this same list.
            references->MarkUsedOperands(used);
            references->SetCrossReferenceValid(used);
        }
    }
    return ok;
}

// Code generation stays off after Init, and no generator or reference sink is set, so the program
// image and the cross reference are left as they are.
bool CompileCurrentBlock(CladderInfo& block, IMessageOutput* messages) {
    CladderManager* manager = block.GetManager();
    CompileContext context;
    context.Init(manager);
    context.messages = messages;
    context.BeginBlock(&block);
    return CompileBlock(block, context);
}
