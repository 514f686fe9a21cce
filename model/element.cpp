// Ladder element: operands, neighbours, geometry, the element record of the project stream,
// the online evaluation and the operand references.
#include "model/element.h"

#include "base/byte_order.h"
#include "model/gbk_text.h"
#include "model/model_services.h"
#include "model/operand_values.h"
#include "model/instruction_table.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_settings.h"
#include "model/operand.h"
#include "model/project_host.h"
#include "model/rung.h"

#include <algorithm>
#include <cstring>
#include <new>

// Implements one cell of the ladder grid, which holds a kind, link flags and a block of operands
// whose number and types follow from the kind. Operands are constructed one by one in raw memory,
// from the heap or from a network's arena, and DeleteParams undoes both cases. Position and size
// are worked out from the row, column and network the cell points to. Read and Write move the cell
// through the project stream, EvaluateState turns incoming power and operand values into the
// online state, and the last methods report operand texts and their uses.
static_assert(alignof(CElement) <= CElementArena::kAlign && alignof(CElementParam) <= CElementArena::kAlign,
              "cells and operands are placed in a network's arena");

namespace {

bool IsNetworkItem(int kind) {
    return kind >= ElementKind::FIRST_NETWORK_ITEM && kind <= ElementKind::LAST_NETWORK_ITEM;
}

// Copies the bits unchanged instead of converting the number: 0x3F800000 becomes 1.0. Going
// through memcpy avoids reading an int through a float pointer, which the language does not allow.
float AsReal(int32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The relation numbers follow the order of the comparison kinds within a group: ==, <>, >=, <=, >,
// <. EvaluateState gets them by subtracting kinds, so a new order there needs the same order here.
template <typename T>
bool Compare(int relation, T a, T b) {
    switch (relation) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a >= b;
    case 3: return a <= b;
    case 4: return a > b;
    default: return a < b;
    }
}

}  // namespace

CElement::CElement(int kind, CRow* row, CColInfo* column, int linkFlags)
    : kind_(kind),
      linkFlags_(linkFlags),
      row_(row),
      network_(row ? row->GetNetwork() : nullptr),
      column_(column) {
    ResetParams();
}

// Makes a deep copy: the operands get this cell as their owner and heap memory even if the source
// keeps its own in an arena. Row, network and column are taken over as pointers, but the row is
// not told about the copy. Header text is not copied. A null source gives an empty cell.
CElement::CElement(const CElement* source)
    : kind_(source ? source->kind_ : ElementKind::EMPTY),
      linkFlags_(source ? source->linkFlags_ : 0),
      reserved_(source ? source->reserved_ : 0),
      row_(source ? source->row_ : nullptr),
      network_(source ? source->network_ : nullptr),
      column_(source ? source->column_ : nullptr),
      selected_(source ? source->selected_ : 0) {
    if (!source || source->paramCount_ == 0) return;
    AllocateParams(source->paramCount_, nullptr);
    for (int i = 0; i < source->paramCount_; ++i) {
        new (params_ + i) CElementParam(source->params_[i], this);
        ++paramCount_;
    }
}

// A rung header belongs to a network but to no row or column, so GetColumnIndex gives -1 and
// GetRowTop relies on the network instead. It gets no operands.
CElement::CElement(CRung* network)
    : kind_(ElementKind::RUNG_HEADER),
      linkFlags_(0),
      row_(nullptr),
      network_(network),
      column_(nullptr) {}

CElement::~CElement() { DeleteParams(); }

// The shared empty string lets callers hold a reference even when no text is stored. A reference
// to a stored text ends with the next SetHeaderText.
const wxString& CElement::GetHeaderText() const {
    static const wxString none;
    return headerText_ ? *headerText_ : none;
}

void CElement::SetHeaderText(const wxString& text) {
    if (text.empty())
        headerText_.reset();
    else
        headerText_ = std::make_unique<wxString>(text);
}

// Provides raw memory only and overwrites params_, so earlier operands must have been deleted
// first. The count starts at 0 and the caller raises it after each construction; it therefore
// tells how many operands really exist if filling stops early.
void CElement::AllocateParams(int count, CElementArena* arena) {
    const size_t bytes = sizeof(CElementParam) * static_cast<size_t>(count);
    params_ = static_cast<CElementParam*>(arena ? arena->Allocate(bytes) : ::operator new(bytes));
    paramsInArena_ = arena ? 1 : 0;
    paramCount_ = 0;
}

// The destructors run for arena memory too, since the operands own strings, but only heap memory
// is given back here. An arena must therefore outlive the cells that use it. Clearing the pointer
// and count makes a second call harmless.
void CElement::DeleteParams() {
    if (!params_) return;
    for (int i = paramCount_; i-- > 0;) params_[i].~CElementParam();
    if (!paramsInArena_) ::operator delete(params_);
    params_ = nullptr;
    paramCount_ = 0;
    paramsInArena_ = 0;
}

// Rebuilds the operands for the current kind and drops all their texts, so kind_ must be set
// before the call. Operand i takes its type from slot first + i of the instruction table. Kinds
// without operands end with none.
void CElement::ResetParams() {
    DeleteParams();
    const int count = GetInstructionOperandCount(kind_);
    if (count <= 0) return;
    const int first = GetInstructionFirstParamType(kind_);
    AllocateParams(count, nullptr);
    for (int i = 0; i < count; ++i) {
        new (params_ + i) CElementParam(GetOperandSlotParamType(first + i), this);
        ++paramCount_;
    }
}

// Copies texts, not types: the operands keep the types of this cell's kind and are validated
// against them. With 3 operands here and 2 in the source, the third stays as ResetParams made it.
// The source must be another cell, because ResetParams discards this cell's texts before the copy.
void CElement::CopyParams(const CElement* source) {
    if (!source) return;
    ResetParams();
    const int n = std::min(paramCount_, source->paramCount_);
    for (int i = 0; i < n; ++i) {
        params_[i].SetText(source->params_[i].GetText());
        params_[i].Validate();
    }
}

// The pointer leads into the operand block and is valid only until the operands are reset, read
// again or deleted.
CElementParam* CElement::GetParam(int i) const {
    if (i < 0 || i >= GetParamCount()) return nullptr;
    return params_ + i;
}

// Leaves out untouched when there is no such operand.
bool CElement::GetParamText(int i, wxString* out) const {
    const CElementParam* p = GetParam(i);
    if (!p) return false;
    *out = p->GetText();
    return true;
}

// Validates at once, so that the operand's checked state belongs to the new text. An index out of
// range is ignored; CElementRef::SetParamText reports it.
void CElement::SetParamText(int i, const wxString& text) {
    CElementParam* p = GetParam(i);
    if (!p) return;
    p->SetText(text);
    p->Validate();
}

bool CElementRef::SetParamText(int i, const wxString& text) {
    if (!element || i < 0 || i >= element->GetParamCount()) return false;
    element->SetParamText(i, text);
    return true;
}

// A null row keeps the old network, so a cell taken out of its row can still find its block and
// CPU type.
void CElement::SetRow(CRow* row) {
    row_ = row;
    network_ = row ? row->GetNetwork() : network_;
}

// Answers 0 when the row is unknown, which is also the index of the first row; GetColumnIndex uses
// -1 instead.
int CElement::GetRowIndex() const {
    if (!row_ || !network_) return 0;
    const int i = network_->IndexOfRow(row_);
    return i < 0 ? 0 : i;
}

int CElement::GetColumnIndex() const { return row_ ? row_->IndexOf(this) : -1; }

int CElement::GetBlockKind() const {
    const CLadder* block = network_ ? network_->GetBlock() : nullptr;
    return block ? block->GetKind() : 0;
}

// Climbs from the network to the document and asks the project host when a link on the way is
// missing, as for a cell in no network.
int CElement::GetCpuType() const {
    const CLadder* block = network_ ? network_->GetBlock() : nullptr;
    const CladderInfo* info = block ? block->GetBlock() : nullptr;
    const CLadderDoc* document = info ? info->GetDocument() : nullptr;
    return document ? document->GetCpuType() : ProjectHost().GetCpuType();
}

bool CElement::IsFirstInRow() const { return row_ && row_->GetFirstElement() == this; }

bool CElement::IsLastInRow() const { return row_ && row_->GetLastElement() == this; }

CElement* CElement::GetRowEnd() const { return row_ ? row_->GetLastElement() : nullptr; }

// The neighbour is the cell with the same index in the adjoining row; null if there is no such
// row.
CElement* CElement::GetVerticalNeighbour(bool up) const {
    if (!row_ || !network_) return nullptr;
    const int c = row_->IndexOf(this);
    const CRow* other = up ? network_->GetPrevRow(row_) : network_->GetNextRow(row_);
    return other && c >= 0 ? other->GetElement(c) : nullptr;
}

bool CElement::IsMultiRow() const { return HasSeveralInputs(kind_); }

CElement* CElement::CellBelow() const { return GetVerticalNeighbour(false); }

// The continuation cells go first, because IsMultiRow looks at kind_ and would no longer recognise
// the box once it is EMPTY. The link flags stay as they are.
void CElement::Clear() {
    if (IsMultiRow()) ClearBoxContinuation();
    kind_ = ElementKind::EMPTY;
    reserved_ = 0;
    DeleteParams();
}

// Walks down the column and stops at the first cell that is not a continuation. Clearing a cell on
// the way does not disturb the walk, since the next one is found by position.
void CElement::ClearBoxContinuation() {
    for (CElement* below = CellBelow(); below && IsContinuationCellKind(below->kind_);
         below = below->CellBelow()) {
        below->kind_ = ElementKind::EMPTY;
        below->reserved_ = 0;
        below->DeleteParams();
    }
}

// With apply false this only tells whether the link can be drawn. From cell 2 of a row of 6, cells
// 2 to 4 must be empty or wire and become wire, while cell 5 must be EMPTY or NOP and is left as
// it is.
bool CElement::DrawLinkToRowEnd(bool apply) {
    if (!row_) return false;
    CElement* last = row_->GetLastElement();
    if (!last || (last->kind_ != ElementKind::EMPTY && last->kind_ != ElementKind::NOP))
        return false;
    if (last == this) return true;
    const int from = row_->IndexOf(this);
    const int to = row_->IndexOf(last);
    if (from < 0) return false;
    // Checks the whole stretch before anything is changed, so a refusal leaves the row untouched.
    for (int i = from; i < to; ++i) {
        const int k = row_->GetElement(i)->kind_;
        if (k != ElementKind::EMPTY && k != ElementKind::WIRE) return false;
    }
    if (apply)
        for (int i = from; i < to; ++i) row_->GetElement(i)->kind_ = ElementKind::WIRE;
    return true;
}

void CElement::SetNetId(int value, bool left) {
    if (left)
        leftNet_ = value;
    else
        rightNet_ = value;
}

int CElement::GetColumnX() const {
    if (IsNetworkItem(kind_) || !column_) return 0;
    return column_->GetX();
}

int CElement::GetRowTop() const {
    if (IsNetworkItem(kind_)) return network_ ? network_->GetFirstRowTop() : -1;
    return row_ ? row_->GetY() : -1;
}

int CElement::GetCellTop() const { return row_ ? row_->GetY() + row_->GetSymbolBandHeight() : -1; }

// Adds the full heights of the rows that a box with several inputs reaches into, found by the
// continuation cells below it; 0 for other kinds.
int CElement::ContinuationHeight() const {
    int h = 0;
    if (IsMultiRow())
        for (const CElement* below = CellBelow(); below && IsContinuationCellKind(below->kind_);
             below = below->CellBelow())
            h += below->row_->GetHeight();
    return h;
}

// Counts the cell's own row by its base height, where GetHeight takes the full row height; both
// add the continuation rows.
int CElement::GetBoxHeight() const {
    return row_ ? row_->GetBaseHeight() + ContinuationHeight() : -1;
}

int CElement::GetHeight() const {
    if (IsNetworkItem(kind_)) return network_ ? network_->GetRowsHeight() : -1;
    return row_ ? row_->GetHeight() + ContinuationHeight() : -1;
}

// The order of the tests matters: a box with several inputs takes the coil width before the
// general box range is tried. An empty cell is as wide as a coil only at the end of its row.
int CElement::GetWidth() const {
    const LadderDrawSettings& s = GetLadderDrawSettings();
    if (IsNetworkItem(kind_)) return kFirstColumnX;
    if (kind_ >= ElementKind::FIRST_COIL && kind_ <= ElementKind::LAST_COIL) return s.coilWidth;
    if (IsMultiRow()) return s.coilWidth;
    if (kind_ >= ElementKind::FIRST_BOX && kind_ <= ElementKind::LAST_BOX) return BoxElementWidth(kind_);
    if (kind_ == ElementKind::EMPTY && IsLastInRow()) return s.coilWidth;
    if (IsContinuationCellKind(kind_)) return s.coilWidth;
    return GetColumnWidth();
}

int CElement::GetColumnWidth() const { return column_ ? column_->GetWidth() : 24; }

// The width belongs to the column, so it changes for every cell that shares this column object.
void CElement::SetColumnWidth(int width) {
    if (column_) column_->SetWidth(width);
}

// Read uses this to refuse a kind before it looks up the operand count. A new kind outside these
// ranges could be written but not read back.
bool CElement::IsStorableKind(int kind) {
    return (kind >= 0 && kind <= 3) || IsNetworkItem(kind) ||
           (kind >= kFirstInstructionKind && kind <= kLastInstructionKind) ||
           IsSubroutineCallKind(kind);
}

// The record is 5 bytes (kind, link flags, reserved) followed by one length-prefixed text per
// operand. The number of operands is not stored but follows from the kind, so changing it in the
// instruction table changes the stream format. A bad head leaves the cell as it was; a bad operand
// leaves the new kind with only the operands read so far. Without an arena the operands go on the
// heap.
bool CElement::Read(CByteReader& in, CElementArena* arena) {
    uint16_t kind = 0, reserved = 0;
    uint8_t links = 0;
    if (!in.U16BE(&kind) || !in.U8(&links) || !in.U16BE(&reserved)) return false;
    if (!IsStorableKind(kind)) return false;
    kind_ = kind;
    linkFlags_ = links;
    reserved_ = reserved;
    DeleteParams();
    const int count = GetInstructionOperandCount(kind_);
    if (count <= 0) return true;
    const int first = GetInstructionFirstParamType(kind_);
    AllocateParams(count, arena);
    for (int i = 0; i < count; ++i) {
        uint32_t length = 0;
        const uint8_t* bytes = nullptr;
        if (!in.View32(kOperandTextMax, &bytes, &length)) return false;
        // Decoded once, straight into the operand.
        new (params_ + i) CElementParam(GetOperandSlotParamType(first + i), this,
                                        GbkBytesToText(reinterpret_cast<const char*>(bytes), length));
        ++paramCount_;
    }
    return true;
}

// Must match what Write puts out byte for byte: the 5 bytes of the head and each text under the
// same length limit.
size_t CElement::StreamSize() const {
    size_t bytes = 5;
    for (int i = 0; i < paramCount_; ++i) bytes += GbkString32Size(params_[i].GetText(), kOperandTextMax);
    return bytes;
}

// Numbers go out high byte first, so kind 300 becomes the bytes 01 2C.
bool CElement::Write(CByteWriter& out) const {
    uint8_t head[5];  // kind, link flags, reserved
    PutU16BE(head, static_cast<uint16_t>(kind_));
    head[2] = static_cast<uint8_t>(linkFlags_);
    PutU16BE(head + 3, static_cast<uint16_t>(reserved_));
    out.Bytes(head, sizeof head);
    for (int i = 0; i < paramCount_; ++i) WriteGbkString32(out, params_[i].GetText(), kOperandTextMax);
    return true;
}

int32_t CElement::OperandValue(int i) const {
    const CElementParam* p = GetParam(i);
    return p ? OperandValues().GetOperandValue(*p) : 0;
}

// Expects powerIn_ to be set already for the kinds that use it. For contacts and comparisons the
// state tells only whether the element itself conducts; combining it with the incoming power is
// left to the caller.
bool CElement::EvaluateState() {
    const CElementParam* p0 = GetParam(0);
    // A missing or faulty operand reads as 0.
    auto bit0 = [&]() -> uint8_t {
        return p0 && !p0->HasError() && OperandValues().GetOperandBit(p0->GetKind(), p0->GetValue()) ? 1 : 0;
    };
    bool state = false;
    const int k = kind_;
    if (k == ElementKind::WIRE) {
        state = powerIn_ != 0;
    } else if (k == ElementKind::NOT) {
        state = powerIn_ == 0;
    } else if (k == ElementKind::CONTACT_NO || k == ElementKind::CONTACT_NO_I ||
               k == ElementKind::CONTACT_NC_I) {
        operandBit_ = bit0();
        state = operandBit_ != 0;
    } else if (k == ElementKind::CONTACT_NC) {
        operandBit_ = bit0();
        state = operandBit_ == 0;
    } else if (k == ElementKind::CONTACT_P) {
        // True for a single evaluation after the bit rises: bits 0, 1, 1 give false, true, false.
        // Since previousBit_ moves on each time, an extra call within a cycle would swallow the
        // edge.
        operandBit_ = bit0();
        state = operandBit_ && !previousBit_;
        previousBit_ = operandBit_;
    } else if (k == ElementKind::CONTACT_N) {
        operandBit_ = bit0();
        state = !operandBit_ && previousBit_;
        previousBit_ = operandBit_;
    } else if (k == ElementKind::EU || k == ElementKind::ED) {
        // The edge conversions have no operand and no defined online state.
        state = false;
    } else if (k >= ElementKind::CMP_EQ_B && k <= ElementKind::CMP_LT_D) {
        // The integer comparisons lie in groups of six, one group per operand width, so the
        // remainder gives the relation: a kind 8 above CMP_EQ_B has 8 % 6 = 2, which is >=.
        state = Compare((k - ElementKind::CMP_EQ_B) % 6, OperandValue(0), OperandValue(1));
    } else if (k >= ElementKind::CMP_EQ_R && k <= ElementKind::CMP_LT_R) {
        // The operand values arrive as 32 raw bits and must be reinterpreted as floats before they
        // are compared.
        state = Compare(k - ElementKind::CMP_EQ_R, AsReal(OperandValue(0)), AsReal(OperandValue(1)));
    } else if (k >= ElementKind::FIRST_COIL && k <= ElementKind::LAST_COIL) {
        // A coil with an operand shows the operand's bit rather than the incoming power; one
        // without shows the power.
        state = GetInstructionOperandCount(k) > 0 ? bit0() != 0 : powerIn_ != 0;
    } else if (k >= ElementKind::FIRST_BOX && k <= ElementKind::LAST_BOX) {
        state = powerIn_ != 0;
    }
    state_ = state ? 1 : 0;
    return state;
}

bool CElement::IsStageBitSet() const {
    if (kind_ != ElementKind::LSCR) return false;
    const CElementParam* p0 = GetParam(0);
    return p0 && !p0->HasError() && OperandValues().GetOperandBit(p0->GetKind(), p0->GetValue()) != 0;
}

// Adds to the list without clearing it, so one list can gather the operands of many cells. Each
// text is compared exactly with all entries present, and faulty, constant and empty operands are
// left out.
void CElement::CollectOperands(std::vector<wxString>& list) const {
    for (const CElementParam* p : Params()) {
        if (p->HasError() || p->IsConstant() || p->GetText().empty()) continue;
        bool present = false;
        for (const wxString& s : list)
            if (s == p->GetText()) {
                present = true;
                break;
            }
        if (!present) list.push_back(p->GetText());
    }
}

// The operand index is not checked. Block, row and column come from the caller's context, which
// must describe this cell. The entry holds a plain pointer to the cell and must not be used after
// the cell is gone.
CCrossRefObj CElement::MakeReference(int operand, const CrossRefContext& context) {
    CCrossRefObj ref;
    ref.text = params_[operand].GetText();
    ref.block = context.block;
    ref.blockInfo = context.blockInfo;
    ref.row = context.row;
    ref.column = context.column;
    ref.element = this;
    ref.operandIndex = operand;
    ref.network = network_;
    return ref;
}

// Unlike CollectOperands this keeps faulty operands and repeated texts, one entry per use.
void CElement::AddCrossReferences(CCrossRefList& refs, const CrossRefContext& context) {
    for (int i = 0; i < paramCount_; ++i)
        if (!params_[i].IsConstant()) refs.push_back(MakeReference(static_cast<int>(i), context));
}

// Matches the whole text exactly, and constants are found as well.
void CElement::FindOperandUses(CCrossRefList& list, const wxString& text,
                               const CrossRefContext& context) {
    for (int i = 0; i < paramCount_; ++i)
        if (params_[i].GetText() == text) list.push_back(MakeReference(static_cast<int>(i), context));
}
