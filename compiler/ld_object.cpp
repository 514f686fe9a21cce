// Logic tree objects and their emission as instruction-list lines.
#include "compiler/ld_object.h"

#include "base/message_output.h"
#include "base/text.h"
#include "compiler/code_generator.h"
#include "compiler/compile_context.h"
#include "compiler/compile_error.h"
#include "compiler/instruction_record.h"
#include "model/cpu_types.h"
#include "model/element.h"
#include "model/instruction_table.h"
#include "model/operand.h"

namespace K = ElementKind;

namespace {

// Walks a network's logic tree depth first and writes it as instruction-list lines. Parents pass
// each child a position (start, load, OR, AND) that decides its mnemonic, while one EmitState,
// shared by the whole tree, counts open load blocks, pushed branches and MCS levels. Segments add
// the stack lines and the ANDB/ORB joins, leaves add the instructions. With code generation on,
// each line is also handed to the code buffer together with the nesting as it was before the line.
// The first failure that stops a sequence ends the walk.
constexpr int kMaxLdBlocks = 8;
constexpr int kMaxBranchDepth = 8;
constexpr int kMaxMcsDepth = 8;

bool IsContactKind(int kind) { return kind >= K::FIRST_CONTACT && kind <= K::LAST_CONTACT; }
bool IsCoilKind(int kind) { return kind >= K::FIRST_COIL && kind <= K::LAST_COIL; }
bool IsBoxKind(int kind) { return kind >= K::FIRST_BOX && kind <= K::LAST_BOX; }

int OperandCount(const CElement* e) { return e != nullptr ? e->GetParamCount() : 0; }

// Appends the text left-aligned in width characters (as printf's %-*s would, without its cost:
// this runs for every element of every compile).
void AppendPadded(wxString& out, const wxString& text, size_t width) {
    out += text;
    // A text as long as the width or longer is neither cut nor followed by a blank.
    if (text.length() < width) out.append(width - text.length(), ' ');
}

// Texts of all operands, each left-aligned in 12 characters, trailing blanks of the whole
// removed.
wxString OperandText(const CElement* e) {
    wxString text;
    // Operands VW0 and VW2 give VW0, nine blanks and VW2.
    for (int i = 0; i < OperandCount(e); ++i) AppendPadded(text, e->GetParam(i)->GetText(), 12);
    text.Trim(true);
    return text;
}

// printf's "%-10s%s".
wxString MnemonicLine(const wxString& mnemonic, const wxString& operands) {
    wxString line;
    AppendPadded(line, mnemonic, 10);
    line += operands;
    return line;
}

// Hands a line to the code buffer when code generation is on; true when it was accepted (or
// nothing was to be handed over).
bool HandToCodeBuffer(const InstructionRecord& record, const EmitState& state) {
    CompileContext* c = state.context;
    // Reporting success here lets a compile without code generation run through the same path.
    if (c == nullptr || !c->codeGeneration || c->generator == nullptr) return true;
    return c->generator->EmitLine(record);
}

void FillSegmentRecord(InstructionRecord& r, int exprKind, const EmitState& state, const wxString& line) {
    // Element, operands and element kind keep their defaults, because a block or stack line
    // belongs to no single element.
    r.exprKind = exprKind;
    r.branchDepth = state.branchDepth;
    r.mcsDepth = state.mcsDepth;
    r.cpuType = state.context != nullptr ? state.context->cpuType : 0;
    r.context = state.context;
    r.lineText = line;
}

// Appends a block or stack line and hands it on; the code buffer's answer is not used.
void AppendSegmentLine(const wxString& line, int exprKind, const EmitState& before, CInstructionLines& lines) {
    lines.push_back(line);
    InstructionRecord r;
    FillSegmentRecord(r, exprKind, before, line);
    HandToCodeBuffer(r, before);
}

// Warns on the compile page about an instruction that this controller's code family has no code
// for: the line compiled to nothing.
void WarnNoCode(const EmitState& state, const CElement* element, int kind) {
    CompileContext* c = state.context;
    if (c == nullptr || !c->codeGeneration || c->generator == nullptr) return;
    // LastLineHadNoCode speaks of the line emitted last, so this has to run directly after the
    // generator's EmitLine.
    if (!c->generator->LastLineHadNoCode() || c->messages == nullptr) return;
    // An instruction above the CPU's level gets no warning here; the text is for those within its
    // level that still produced nothing.
    if (GetInstructionLevel(kind) > GetCpuInstructionLevel(c->cpuType)) return;
    const wxString name = GetElementKindName(kind);
    c->messages->OutputCompileMessage(
        wxString::Format(U8("Warning: NetWork %d, %s: no code for this CPU type, the instruction is ignored"
                            "(警告：网络 %d，%s：此CPU型号没有该指令的代码，指令被忽略)。"),
                         c->networkNumber, name, c->networkNumber, name));
    (void)element;
}

}  // namespace

bool IsOutputKind(int kind) { return kind >= K::FIRST_COIL || IsSubroutineCallKind(kind); }

// ---- CLDObject ----

void CLDObject::AddChild(std::unique_ptr<CLDObject> child) {
    // A null child is dropped. Otherwise the list takes ownership and the child gets a plain
    // pointer back to its parent.
    if (!child) return;
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void CLDObject::TakeChildren(CLDObject* other) {
    if (other == nullptr) return;
    CLDObjectList taken = std::move(other->children_);
    other->children_.clear();
    // Going through AddChild gives each moved child its new parent.
    for (auto& child : taken) AddChild(std::move(child));
}

// Looks at direct children only, and is true for an object without children.
bool CLDObject::HasOnlyElements() const {
    for (const auto& child : children_)
        if (!child->IsLeaf()) return false;
    return true;
}

bool CLDObject::HasOnlyOutputs() const {
    for (const auto& child : children_) {
        // The leaf test must come before the cast, which is valid only for a CLDElement.
        if (!child->IsLeaf()) return false;
        if (!IsOutputKind(static_cast<const CLDElement*>(child.get())->GetKind())) return false;
    }
    return true;
}

wxString CLDObject::Dump(int indent) const {
    wxString pad(' ', static_cast<size_t>(indent * 2));
    wxString out;
    if (IsLeaf()) {
        const auto* leaf = static_cast<const CLDElement*>(this);
        out << pad << "leaf kind=" << leaf->GetKind() << " type=" << wxString::Format("%#x", logicType_) << "\n";
    } else {
        out << pad << (objectClass_ == kLDSegment ? "seg" : "group") << " type=" << wxString::Format("%#x", logicType_)
            << "\n";
    }
    for (const auto& child : children_) out << child->Dump(indent + 1);
    return out;
}

// The children in order: a rung-group child starts a fresh path (position 0), the first other
// child takes the position passed in and every later one is in series.
bool CLDObject::EmitSequence(int position, CInstructionLines& lines, EmitState& state, CElement*& last) {
    // Stays true across rung-group children, so the first other child still gets the caller's
    // position even when groups precede it. Three contacts called with kPosLoad become one load
    // line and two AND lines.
    bool first = true;
    for (auto& child : children_) {
        int p = kPosAnd;
        if (child->GetObjectClass() == kLDRungGroup)
            p = kPosStart;
        else if (first)
            p = position;
        if (child->GetObjectClass() != kLDRungGroup) first = false;
        // Lines already appended stay in the list after a failure; CompileRung discards them with
        // its local list.
        if (!child->Emit(p, lines, state, last)) return false;
    }
    return true;
}

bool CLDObject::Emit(int position, CInstructionLines& lines, EmitState& state, CElement*& last) {
    return EmitSequence(position, lines, state, last);
}

// ---- CLDRung ----

void CLDRung::DeleteChildren() {
    // The nesting counters and the error code go with the children, while the context pointer
    // stays. A caller that needs the error has to read it before this call.
    CLDObject::DeleteChildren();
    state_.mcsDepth = 0;
    state_.branchDepth = 0;
    state_.ldBlocks = 0;
    state_.errorCode = 0;
}

bool CLDRung::EmitRung(CInstructionLines& lines, int& mcsDepth, CElement*& last) {
    // MCS nesting spans networks, so the depth comes in from the caller and goes back only on
    // success: a network that opens one MCS turns 0 into 1, and a failed one leaves the caller's
    // value alone.
    state_.mcsDepth = mcsDepth;
    const bool ok = EmitSequence(kPosStart, lines, state_, last);
    if (ok) mcsDepth = state_.mcsDepth;
    return ok;
}

// ---- CLDRungSeg ----

bool CLDRungSeg::Emit(int position, CInstructionLines& lines, EmitState& state, CElement*& last) {
    // Output segments write their stack line first and their children after it. The other segments
    // write their children first and then, if needed, the line that joins them to what came
    // before.
    if ((logicType_ & kLogicOutput) != 0) {
        // The code buffer gets the nesting before the line, so the copy is taken before the switch
        // changes the counters.
        const EmitState before = state;
        wxString line;
        int exprKind = 0;
        switch (logicType_) {
        case kLogicMps:
            line = "MPS";
            exprKind = kExprPush;
            // Eight nested MPS levels pass; the ninth raises the depth to 9 and fails.
            if (++state.branchDepth > kMaxBranchDepth) {
                state.errorCode = kErrMpsNesting;
                return false;
            }
            break;
        case kLogicMpr:
            line = "MPR";
            exprKind = kExprRead;
            // At depth 0 there is no pushed value to read.
            if (state.branchDepth == 0) {
                state.errorCode = kErrMprWithoutMps;
                return false;
            }
            break;
        case kLogicMpp:
            line = "MPP";
            exprKind = kExprPop;
            if (state.branchDepth == 0) {
                state.errorCode = kErrMppWithoutMps;
                return false;
            }
            --state.branchDepth;
            // Leaving the level also uses up the load block it kept: one load block under one MPS
            // goes from 1 and 1 to 0 and 0, so the output after MPP finds nothing left over.
            if (state.ldBlocks > state.branchDepth) --state.ldBlocks;
            break;
        // A plain output segment has no stack line; the text stays empty and only its children are
        // written.
        case kLogicOutput:
            break;
        default:
            lines.push_back("ERROR\n");
            return false;
        }
        if (!line.empty()) AppendSegmentLine(line, exprKind, before, lines);
        // The children continue from the value the stack line leaves, so they are in series and
        // open no new block.
        return EmitSequence(kPosAnd, lines, state, last);
    }

    const bool top = position == kPosStart;
    bool ok;
    // Several children form a block of their own that begins with a load and is joined below. A
    // single child needs no block and is written directly as OR or AND.
    if (children_.size() > 1) {
        ok = EmitSequence(kPosLoad, lines, state, last);
    } else {
        ok = EmitSequence(logicType_ == kLogicOr ? kPosOr : kPosAnd, lines, state, last);
    }
    // A segment at the start of the network has nothing before it to join with, so it gets no ANDB
    // or ORB.
    if (!top && children_.size() > 1) {
        const EmitState before = state;
        if (logicType_ == kLogicAnd || logicType_ == kLogicOr) {
            const bool isAnd = logicType_ == kLogicAnd;
            // A join merges two blocks into one. A load, then a second load with an AND, then ORB
            // takes the count from 2 to 1, which leaves one block for the output to use up.
            if (state.ldBlocks > 0) {
                --state.ldBlocks;
            } else {
                // If a child already failed, its error code is kept.
                if (ok) state.errorCode = kErrLdBlocksUnder;
                ok = false;
            }
            AppendSegmentLine(isAnd ? "ANDB" : "ORB", isAnd ? kExprAndBlock : kExprOrBlock, before, lines);
        } else {
            lines.push_back("ERROR\n");
            ok = false;
        }
    }
    return ok;
}

// The OR block that ends the first part of a branch joins only what comes before it: the part up
// to and including the last OR block becomes one AND block.
void CLDRungSeg::Normalize() {
    // With children A, B, OR block, C the last OR block is at index 2, so the result is one AND
    // block holding A, B and the OR block, followed by C.
    int lastOr = -1;
    for (size_t i = 0; i < children_.size(); ++i) {
        const CLDObject* child = children_[i].get();
        if (child->GetObjectClass() == kLDSegment && child->GetLogicType() == kLogicOr) lastOr = static_cast<int>(i);
    }
    // Without an OR block the children stay as they are.
    if (lastOr < 0) return;
    auto block = std::make_unique<CLDRungSeg>(kLogicAnd);
    CLDObjectList rest;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (static_cast<int>(i) <= lastOr)
            block->AddChild(std::move(children_[i]));
        else
            rest.push_back(std::move(children_[i]));
    }
    children_.clear();
    AddChild(std::move(block));
    for (auto& child : rest) AddChild(std::move(child));
}

// ---- CLDElement ----

void CLDElement::SetElement(CElement* element, int column) {
    column_ = column;
    element_ = element;
    kind_ = element != nullptr ? element->GetKind() : 0;
    elementWord_ = element != nullptr ? element->GetReserved() : 0;
    // The logic type follows from the kind alone; without an element the kind is 0.
    logicType_ = ::IsOutputKind(kind_) ? kLogicOutput : kLogicPlain;
}

std::unique_ptr<CLDElement> CLDElement::MakePlaceholder(int column) {
    // The leaf has no element, so code that reads a leaf's element has to allow for null.
    auto leaf = std::make_unique<CLDElement>();
    leaf->kind_ = 2;
    leaf->column_ = column;
    leaf->logicType_ = kLogicOutput;
    return leaf;
}

void CLDElement::CopyFrom(const CLDElement& other) {
    logicType_ = other.logicType_;
    objectClass_ = other.objectClass_;
    // The parent pointer is copied, but the copy is not entered in that parent's child list, and
    // the other leaf's children are not copied.
    parent_ = other.parent_;
    column_ = other.column_;
    kind_ = other.kind_;
    elementWord_ = other.elementWord_;
    element_ = other.element_;
}

bool CLDElement::IsOutputKind() const { return ::IsOutputKind(kind_); }

bool CLDElement::CheckRailPlacement(int leftNet, int rightNet, int* reason) const {
    // Leaves without an element, subroutine calls and kinds outside the instruction range have no
    // placement rule and pass.
    if (element_ == nullptr || IsSubroutineCallKind(kind_) || kind_ < kFirstInstructionKind || kind_ > kLastInstructionKind) return true;
    const int placement = GetInstructionPlacement(kind_);
    // A rail-only instruction passes only between nets 1 and 0 (reason 1 otherwise). An output is
    // refused on exactly that pair (reason 2), since nothing would then condition it.
    if (placement == Placement::RAIL_ONLY && (leftNet != 1 || rightNet != 0)) {
        if (reason != nullptr) *reason = 1;
        return false;
    }
    if (placement == Placement::OUTPUT && leftNet == 1 && rightNet == 0) {
        if (reason != nullptr) *reason = 2;
        return false;
    }
    return true;
}

namespace {

// Edge and NOT contacts only in AND position; no operand naming a missing call target.
// 0, or the compile error.
int RefusedAt(int kind, int p, const CElement* element) {
    // These contacts act on the result of the logic before them, so they cannot begin a block or a
    // parallel branch.
    if ((kind == K::EU || kind == K::ED || kind == K::NOT) && p != kPosAnd) return kErrEdgePosition;
    for (int i = 0; i < OperandCount(element); ++i)
        if (element->GetParam(i)->CheckCallTarget()) return kErrParameter;
    return 0;
}

// The instruction-list line of the element in position p.
wxString LineText(int kind, int p, const CElement* element) {
    const wxString operands = OperandText(element);
    wxString line;
    // The compare kinds are tested before the other contacts because only they fall back to a
    // display text when the table has no mnemonic.
    if (kind >= K::FIRST_COMPARE && kind <= K::LAST_CONTACT) {
        const char* mnemonic = GetContactMnemonic(p, kind);
        // The string compares have no mnemonic; their display text stands in.
        line = MnemonicLine(mnemonic != nullptr ? wxString(mnemonic) : GetElementKindName(kind), operands);
    } else if (kind >= K::FIRST_CONTACT && kind < K::FIRST_COMPARE) {
        const char* mnemonic = GetContactMnemonic(p, kind);
        const wxString m = mnemonic != nullptr ? wxString(mnemonic) : wxString();
        if (OperandCount(element) == 0)
            AppendPadded(line, m, 12);
        else
            line = MnemonicLine(m, operands);
    } else if (kind >= K::FIRST_COIL && kind <= K::LAST_BOX) {
        line = MnemonicLine(GetElementKindName(kind), operands);
    } else if (IsSubroutineCallKind(kind)) {
        // A call line shows the name of the called subroutine and leaves out the element's
        // operands.
        line = MnemonicLine("CALL", GetElementKindName(kind));
    } else {
        line = "Err,Unkow";
    }
    return line;
}

// The label number of a JMP or LBL; -1 when it has none in range.
int LabelOf(const CElement* element) {
    if (OperandCount(element) == 0) return -1;
    const int label = element->GetParam(0)->GetValue();
    // The range check protects the label tables, which are indexed with this result: 127 passes,
    // 128 gives -1.
    return label >= 0 && label < CompileContext::kLabels ? label : -1;
}

// Counts the logic blocks the element opens or consumes, the MCS nesting and the labels;
// 0, or the compile error the nesting breaks with.
int TrackNesting(int kind, int p, const CElement* element, EmitState& state) {
    int error = 0;
    if (IsContactKind(kind)) {
        // Only a load opens a block; OR and AND contacts extend the current one. The ninth open
        // block is an error.
        if (p == kPosLoad && ++state.ldBlocks > kMaxLdBlocks) error = kErrLdBlocksOver;
    } else if (IsCoilKind(kind)) {
        // Each pushed branch keeps one load block, and a coil may use one more. With 2 blocks and
        // depth 1 the coil uses one up and leaves 1; with 3 blocks and depth 1 one would remain
        // unjoined, which is an error.
        if (state.ldBlocks - state.branchDepth > 1) {
            error = kErrLdBlocksOver;
        } else {
            if (state.ldBlocks > state.branchDepth) --state.ldBlocks;
            if (kind == K::MCR) {
                // The depth includes MCS levels opened by earlier networks, so an MCR fails only
                // when none is open in the block so far.
                if (state.mcsDepth == 0)
                    error = kErrMcrWithoutMcs;
                else
                    --state.mcsDepth;
            } else if (kind == K::MCS) {
                if (++state.mcsDepth > kMaxMcsDepth) error = kErrMcsNesting;
            }
        }
        // Jumps only set a mark, while label definitions below are counted, so that a label
        // defined twice can be told from one defined once.
        if (kind == K::JMP && state.context != nullptr && LabelOf(element) >= 0)
            state.context->labelUsed[LabelOf(element)] = 1;
    } else if (IsBoxKind(kind)) {
        // A box can use one load block per input. With 3 inputs and no pushed branch, 3 blocks go
        // down to 0 and 4 are an error; fewer blocks than inputs also end at 0.
        const int n = GetElementInputCountChecked(kind);
        if (state.ldBlocks - state.branchDepth > n) {
            error = kErrLdBlocksOver;
        } else if (state.ldBlocks > state.branchDepth) {
            state.ldBlocks = state.ldBlocks - n > 0 ? state.ldBlocks - n : 0;
        }
        if (kind == K::LBL && state.context != nullptr && LabelOf(element) >= 0)
            ++state.context->labelDefinitions[LabelOf(element)];
    }
    return error;
}

// Hands the line to the code buffer with the nesting state before it; true when accepted or
// when no code is generated.
bool GenerateCode(int kind, int p, const CElement* element, const EmitState& before, const wxString& line,
                  const EmitState& state) {
    CompileContext* c = state.context;
    if (c == nullptr || !c->codeGeneration || c->generator == nullptr) return true;
    InstructionRecord r;
    r.element = element;
    if (p == kPosLoad)
        r.exprKind = kExprLoad;
    else if (p == kPosOr)
        r.exprKind = kExprOr;
    else
        r.exprKind = IsContactKind(kind) ? kExprAnd : kExprOutput;
    // An output is recorded as an output whatever its position, so this has to follow the choice
    // by position.
    if (IsOutputKind(kind)) r.exprKind = kExprOutput;
    r.operandCount = OperandCount(element);
    if (IsSubroutineCallKind(kind)) {
        r.subroutineNumber = GetSubroutineNumber(kind);
        // All calls share one element kind; the subroutine number tells them apart.
        r.elementKind = K::FIRST_CALL;
    } else {
        r.elementKind = kind;
    }
    for (int i = 0; i < r.operandCount && i < InstructionRecord::kMaxOperands; ++i) {
        r.operandKinds[i] = element->GetParam(i)->GetKind();
        r.operandValues[i] = element->GetParam(i)->GetValue();
    }
    // Operands past the sixteenth are not copied, so the count is cut to match the arrays.
    if (r.operandCount > InstructionRecord::kMaxOperands) r.operandCount = InstructionRecord::kMaxOperands;
    r.branchDepth = before.branchDepth;
    r.mcsDepth = before.mcsDepth;
    r.cpuType = c->cpuType;
    r.context = c;
    r.lineText = line;
    const bool accepted = c->generator->EmitLine(r);
    if (accepted) WarnNoCode(state, element, kind);
    return accepted;
}

}  // namespace

bool CLDElement::Emit(int position, CInstructionLines& lines, EmitState& state, CElement*& last) {
    const int p = position == kPosStart ? kPosLoad : position;
    // These cells write no line and leave last and the nesting unchanged.
    if (kind_ == K::NOP || kind_ == K::BOX_INPUT) return true;  // NOP, placeholders and box continuation cells
    const int refused = RefusedAt(kind_, p, element_);
    if (refused != 0) {
        state.errorCode = refused;
        // Set on refusal as well, so that CompileRung can record the element the error belongs to.
        last = element_;
        return false;
    }
    const wxString line = LineText(kind_, p, element_);
    // Must be copied before TrackNesting, which changes the counters this line's record is to
    // carry.
    const EmitState before = state;
    const int error = TrackNesting(kind_, p, element_, state);
    if (error != 0) state.errorCode = error;
    lines.push_back(line);
    last = element_;
    // The line is listed and handed over even after a nesting error; the result still reports the
    // failure.
    const bool accepted = GenerateCode(kind_, p, element_, before, line, state);
    return error == 0 && accepted;
}
