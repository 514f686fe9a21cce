// A ladder network (CRung): a grid of rows (CRow) holding one element per column (CColInfo),
// with its comment box, symbol band and header element, the editing operations on the grid, the
// layout arithmetic, the online power-flow pass and the network stream of the project file.
#pragma once

#include "base/byte_stream.h"
#include "model/comment_box.h"
#include "model/cross_ref.h"
#include "model/element.h"
#include "model/ladder_symbol_tab.h"
#include "model/project_limits.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

class CLadder;
class CLDRung;
struct CompileContext;

class CColInfo : public CArenaObject {
public:
    // x = previous x + previous width, or 60 without a previous column.
    CColInfo(int width, const CColInfo* previous);

    void PlaceAfter(const CColInfo* previous);
    bool Read(CByteReader& in);
    bool Write(CByteWriter& out) const;

    int GetX() const { return x_; }
    void SetX(int x) { x_ = x; }
    int GetWidth() const { return width_; }
    void SetWidth(int width) { width_ = width; }
    // x + width.
    int GetRight() const;

private:
    int32_t x_;
    int32_t width_;
};

using CElementList = std::vector<CElement*>;  // owned by the row
using CColInfoList = std::vector<CColInfo*>;  // owned by the network

constexpr int kRowBaseHeight = 50;
constexpr int kFirstColumnX = 60;  // the network-number column occupies 0..59

class CRow : public CArenaObject {
public:
    explicit CRow(CRung* network);
    ~CRow();
    CRow(const CRow&) = delete;
    CRow& operator=(const CRow&) = delete;

    void Clear();
    // Wires with the left rail links in cell 0 and a NOP coil in the last cell.
    bool FillWithWires();
    // Empty cells that keep the vertical links of the rows above and below.
    bool ResetEmpty();
    // Same kinds, links and operand texts as source; ResetEmpty for null.
    bool CopyFrom(const CRow* source);
    void UnlinkNeighbours();

    CElement* GetFirstElement() const;
    CElement* GetLastElement() const;
    CElement* GetElement(int i) const;
    CElement* GetPrevElement(const CElement* cell) const;
    CElement* GetNextElement(const CElement* cell) const;
    int IndexOf(const CElement* cell) const;  // -1 when absent
    int GetElementCount() const { return static_cast<int>(cells_.size()); }
    const CElementList& Elements() const { return cells_; }
    // Takes ownership; inserts before index i (appends past the end).
    void InsertElementAt(int i, CElement* cell);
    void DeleteElementAt(int i);
    bool IsBlank() const;
    bool HasLinkOrContinuation() const;
    int GetRightEdge() const;

    int GetY() const { return top_; }
    void SetY(int y) { top_ = y; }
    int GetHeight() const { return baseHeight_ + symbolBand_; }
    int GetBaseHeight() const { return baseHeight_; }
    void SetBaseHeight(int h) { baseHeight_ = h; }
    int GetSymbolBandHeight() const { return symbolBand_; }
    void SetSymbolBandHeight(int h) { symbolBand_ = h; }
    void SetTopBelow(const CRow* previous);
    int GetColumnCount() const;
    CRung* GetNetwork() const { return network_; }

    void CollectOperands(std::vector<wxString>& list) const;
    bool ContainsElement(const CElement* cell) const;
    void FindOperandUses(CCrossRefList& list, const wxString& text, CrossRefContext& context);

    // Cell count (int32) and the cells. Read refuses a count other than the network's column
    // count and keeps the cells read before a failure; the cells go into the arena given.
    bool Read(CByteReader& in, CElementArena* arena = nullptr);
    bool Write(CByteWriter& out) const;
    size_t StreamSize() const;

private:
    void Rebuild(int count);

    CRung* network_;
    CElementList cells_;
    int32_t top_ = 0;
    int32_t symbolBand_ = 0;
    int32_t baseHeight_ = kRowBaseHeight;
};

using CRowList = std::vector<CRow*>;  // owned by the network

class CRung {
public:
    static constexpr int kStreamVersion = 4;
    static constexpr int kCommentWidth = 600;

    explicit CRung(CLadder* block);
    virtual ~CRung();
    CRung(const CRung&) = delete;
    CRung& operator=(const CRung&) = delete;

    void Clear();
    // Seven columns (six contacts and a coil) and one row of wires ending in NOP.
    bool InitNew();
    // One row copied from row, columns as wide as its cells.
    bool InitFromRow(const CRow* row);

    CElement* GetElementAt(int row, int column) const;
    CColInfo* GetColumn(int i) const;
    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    int IndexOfColumn(const CColInfo* column) const;
    const CColInfoList& Columns() const { return columns_; }
    CRow* GetFirstRow() const { return rows_.empty() ? nullptr : rows_.front(); }
    CRow* GetLastRow() const { return rows_.empty() ? nullptr : rows_.back(); }
    CRow* GetRow(int i) const;
    CRow* GetPrevRow(const CRow* row) const;
    CRow* GetNextRow(const CRow* row) const;
    int IndexOfRow(const CRow* row) const;  // -1 when absent
    int GetRowCount() const { return static_cast<int>(rows_.size()); }
    const CRowList& Rows() const { return rows_; }

    int GetY() const { return top_; }
    void SetY(int y) { top_ = y; }
    bool IsSelected() const { return selected_ != 0; }
    void SetSelected(bool flag) { selected_ = flag ? 1 : 0; }
    int GetNumber() const { return number_; }
    void SetNumber(int number) { number_ = number; }
    CLadder* GetBlock() const { return block_; }
    void SetBlock(CLadder* block) { block_ = block; }

    // Editing; the cell is the editor's cursor. Nothing happens for a cell not in the network.
    void InsertRows(CElement* cell, bool after, int count);
    void DeleteRow(CElement*& cell);
    void InsertColumns(CElement* cell, bool after, int count);
    void DeleteColumn(CElement*& cell);
    void RemoveBlankRows();

    void LayoutColumns(bool reset);
    // Places comment box, rows and symbol band from the network's top; the y below it.
    int Layout();
    int GetWidth() const;
    int GetHeight();
    int GetRowsHeight() const;
    int GetFirstRowTop() const;
    int GetSymbolTabHeight() const;
    int GetTitleHeight() const { return 0; }

    void RefreshSymbolList(bool full);
    // The network's operand texts, each once, in the order they stand.
    std::vector<wxString> GetUsedOperands() const {
        std::vector<wxString> list;
        CollectOperands(list);
        return list;
    }
    const std::vector<wxString>& GetSymbolList() const { return symbolList_; }
    void CollectOperands(std::vector<wxString>& list) const;

    // Analysis tables of the network compile.
    void BuildColumnArrays();
    // Drops the column arrays (cells they point at are about to go).
    void ClearColumnArrays() { columnArrays_.clear(); }
    const std::vector<CElementList>& ColumnArrays() const { return columnArrays_; }
    void BuildNetTable();
    const std::vector<int32_t>& NetIds() const { return netIds_; }
    void ClearNetFlags();
    void SetNetEnergised(int id);
    bool IsNetEnergised(int id) const;

    void SetMasterControl(CElement* element) { masterControl_ = element; }
    CElement* GetMasterControl() const { return masterControl_; }
    void SetStageElement(CElement* element) { stage_ = element; }
    CElement* GetStageElement() const { return stage_; }
    void UpdateOnlineStates();

    void AddCrossReferences(CCrossRefList& refs, CrossRefContext& context);
    void FindOperandUses(CCrossRefList& list, const wxString& text, CrossRefContext& context);
    bool ContainsElement(const CElement* cell) const;

    // The network stream; Write always writes version 4, Read takes versions 1 and up. Read
    // refuses counts the stream cannot hold and rows whose cell count differs from the column
    // count, and a network past its limits (rows, columns, comment bytes), naming that limit in
    // *passed when given.
    bool Read(CByteReader& in, ProjectLimit* passed = nullptr);
    bool Write(CByteWriter& out);
    // The bytes Write writes.
    size_t StreamSize() const;
    // The first of the network's own limits it passes (rows, columns, comment bytes), or kNone.
    ProjectLimit PassedLimit() const;

    CElement* GetHeaderElement() const { return &header_; }
    CMultyTextFormat* GetComment() const { return &comment_; }
    CLadderSymbolTab* GetSymbolTab() const { return &symbolTab_; }
    int GetReserved() const { return reserved_; }

    // The logic tree of the last compile, owned here and deleted with the deleter the compiler
    // hands over; the compile context that is running.
    using LogicTreeDeleter = void (*)(CLDRung*);
    CLDRung* GetLogicTree() const { return logicTree_; }
    void SetLogicTree(CLDRung* root, LogicTreeDeleter deleter);
    CompileContext* GetCompileContext() const { return context_; }
    void SetCompileContext(CompileContext* context) { context_ = context; }

private:
    void DeleteRowsAndColumns();
    void FreeLogicTree();

    // First, so it goes last: the cells, rows and columns read from a stream live in it.
    CElementArena arena_;
    int32_t number_ = 1;
    CLadder* block_;
    CRowList rows_;
    CColInfoList columns_;
    int32_t storedColumns_ = 0;
    int32_t storedRows_ = 0;
    int32_t reserved_ = 0;
    CLDRung* logicTree_ = nullptr;
    LogicTreeDeleter logicTreeDeleter_ = nullptr;
    CompileContext* context_ = nullptr;
    int32_t top_ = 0;
    uint8_t selected_ = 0;
    // Parts of every network, held in place: a project holds thousands of networks.
    mutable CLadderSymbolTab symbolTab_;
    int32_t rowsHeight_ = 0;
    mutable CMultyTextFormat comment_;
    mutable CElement header_;
    CElement* masterControl_ = nullptr;
    CElement* stage_ = nullptr;
    std::vector<wxString> symbolList_;
    std::vector<CElementList> columnArrays_;
    std::vector<int32_t> netIds_;
    std::vector<uint16_t> netFlags_;
};
