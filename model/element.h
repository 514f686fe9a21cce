// One cell of a ladder network: an empty cell, a wire, a contact, coil, box or subroutine call,
// a lower cell of a multi-row box, or the network's header element. It owns its operands, knows
// its row, column and network, carries the vertical links at its left edge and the values the
// online pass computes, and stores itself in the project stream.
#pragma once

#include "base/byte_stream.h"
#include "model/cross_ref.h"
#include "model/element_arena.h"
#include "model/element_param.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

class CColInfo;
class CRow;
class CRung;

// Link flags of a cell: vertical wires at its left edge.
namespace LinkFlag {
constexpr int DOWN = 1;  // to the row below
constexpr int UP = 2;    // to the row above
constexpr int BOTH = 3;
}  // namespace LinkFlag

constexpr int kOperandTextMax = 511;  // bytes of a stored operand text

// The operands of an element, in order, as pointers.
class CParamRange {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CElementParam*;
        using difference_type = std::ptrdiff_t;
        using pointer = CElementParam* const*;
        using reference = CElementParam*;
        explicit iterator(CElementParam* p) : p_(p) {}
        CElementParam* operator*() const { return p_; }
        iterator& operator++() {
            ++p_;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++p_;
            return old;
        }
        bool operator==(const iterator& o) const { return p_ == o.p_; }
        bool operator!=(const iterator& o) const { return p_ != o.p_; }

    private:
        CElementParam* p_;
    };
    CParamRange(CElementParam* first, size_t count) : first_(first), count_(count) {}
    iterator begin() const { return iterator(first_); }
    iterator end() const { return iterator(first_ + count_); }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    CElementParam* operator[](size_t i) const { return first_ + i; }

private:
    CElementParam* first_;
    size_t count_;
};

class CElement : public CArenaObject {
public:
    CElement(int kind, CRow* row, CColInfo* column, int linkFlags);
    // A copy of source with cloned operands; an empty cell without owners for null.
    explicit CElement(const CElement* source);
    // The network header element.
    explicit CElement(CRung* network);
    ~CElement();
    CElement(const CElement&) = delete;
    CElement& operator=(const CElement&) = delete;

    // Operands.
    void ResetParams();
    // The kind's default operands, then the source's texts, each validated.
    void CopyParams(const CElement* source);
    bool GetParamText(int i, wxString* out) const;
    void SetParamText(int i, const wxString& text);
    int GetParamCount() const { return paramCount_; }
    CElementParam* GetParam(int i) const;
    CParamRange Params() const { return CParamRange(params_, paramCount_); }

    // Kind, links and neighbours.
    int GetKind() const { return kind_; }
    void SetKind(int kind) { kind_ = kind; }
    int GetLinkFlags() const { return linkFlags_; }
    void SetLinkFlags(int flags) { linkFlags_ = flags; }
    void AddLinkFlags(int bits) { linkFlags_ |= bits; }
    int ClearLinkFlags(int bits) { return linkFlags_ &= ~bits; }
    int GetReserved() const { return reserved_; }
    void SetReserved(int value) { reserved_ = value & 0xFFFF; }
    CRung* GetRung() const { return network_; }
    CRow* GetRow() const { return row_; }
    CColInfo* GetColumn() const { return column_; }
    void SetRow(CRow* row);
    void SetColumn(CColInfo* column) { column_ = column; }
    int GetRowIndex() const;
    int GetColumnIndex() const;  // -1 without a row
    // 1 main block, 2 subroutine, 3 interrupt block; 0 outside a block.
    int GetBlockKind() const;
    // The CPU type of the document that holds the element's network; outside a document (the
    // clipboard, a new element not yet placed), the open project's.
    int GetCpuType() const;
    bool IsFirstInRow() const;
    bool IsLastInRow() const;
    CElement* GetRowEnd() const;
    CElement* GetVerticalNeighbour(bool up) const;
    bool IsMultiRow() const;
    void Clear();
    void ClearBoxContinuation();
    bool DrawLinkToRowEnd(bool apply);
    bool IsSelected() const { return selected_ != 0; }
    void SetSelected(bool flag) { selected_ = flag ? 1 : 0; }
    bool IsDropTarget() const { return dropTarget_ != 0; }
    void SetDropTarget(bool flag) { dropTarget_ = flag ? 1 : 0; }
    void SetNetId(int value, bool left);
    int GetLeftNetId() const { return leftNet_; }
    int GetRightNetId() const { return rightNet_; }
    void ToggleHighlight() { state_ = state_ ? 0 : 1; }
    const wxString& GetHeaderText() const;
    void SetHeaderText(const wxString& text);

    // Geometry in canvas pixels.
    int GetColumnX() const;
    int GetRowTop() const;
    int GetCellTop() const;
    int GetWidth() const;
    int GetHeight() const;
    int GetBoxHeight() const;
    int GetColumnWidth() const;
    void SetColumnWidth(int width);

    // Stream: 5-byte head (kind and reserved word most significant byte first) and the operand
    // texts. Read refuses kinds outside the known ranges and texts above 511 bytes; it reads into
    // an empty cell and keeps the operands read before a failure. With an arena, the operands are
    // placed in it (the arena of the cell's network).
    bool Read(CByteReader& in, CElementArena* arena = nullptr);
    bool Write(CByteWriter& out) const;
    // The bytes Write writes.
    size_t StreamSize() const;

    // Online state.
    bool EvaluateState();
    bool IsStageBitSet() const;
    bool GetPowerIn() const { return powerIn_ != 0; }
    void SetPowerIn(bool on) { powerIn_ = on ? 1 : 0; }
    bool GetPowerOut() const { return powerOut_ != 0; }
    void SetPowerOut(bool on) { powerOut_ = on ? 1 : 0; }
    bool GetOperandBit() const { return operandBit_ != 0; }
    bool GetState() const { return state_ != 0; }
    void SetState(bool on) { state_ = on ? 1 : 0; }

    // Operand references.
    void CollectOperands(std::vector<wxString>& list) const;
    void AddCrossReferences(CCrossRefList& refs, const CrossRefContext& context);
    void FindOperandUses(CCrossRefList& list, const wxString& text, const CrossRefContext& context);

    // Kinds an element record may carry.
    static bool IsStorableKind(int kind);

private:
    void DeleteParams();
    // Room for count operands, none constructed yet.
    void AllocateParams(int count, CElementArena* arena);
    CElement* CellBelow() const;
    // Full heights of the continuation rows below a multi-row element.
    int ContinuationHeight() const;
    int32_t OperandValue(int i) const;
    CCrossRefObj MakeReference(int operand, const CrossRefContext& context);

    // Only a network's header element has a text: a cell keeps a pointer, not a string.
    std::unique_ptr<wxString> headerText_;
    // The operands, one block; from the network's arena when paramsInArena_.
    CElementParam* params_ = nullptr;
    uint16_t paramCount_ = 0;
    uint8_t paramsInArena_ = 0;
    int32_t kind_;
    int32_t linkFlags_;
    int32_t reserved_ = 0;
    CRow* row_;
    CRung* network_;
    CColInfo* column_;
    uint8_t selected_ = 0;
    uint8_t dropTarget_ = 0;
    int32_t leftNet_ = 0;
    int32_t rightNet_ = 0;
    uint8_t powerIn_ = 0;
    uint8_t powerOut_ = 0;
    uint8_t operandBit_ = 0;
    uint8_t state_ = 0;
    uint8_t previousBit_ = 0;
};

// Reaches an element through a record whose first field is the element.
struct CElementRef {
    CElement* element = nullptr;
    // False when i is outside the element's operands.
    bool SetParamText(int i, const wxString& text);
};
