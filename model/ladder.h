// A program block's list of networks in display order, with the operations that insert, delete,
// number and lay out networks, and what the last compile left on the block.
#pragma once

#include "base/byte_stream.h"
#include "model/cross_ref.h"
#include "model/project_limits.h"
#include "model/symbol.h"

#include <wx/string.h>

#include <memory>
#include <vector>

class CElement;
class CRow;
class CRung;
class CladderInfo;

using CRungList = std::vector<CRung*>;

// What the last compile left on the block (filled by the compiler).
struct LadderCompileResult {
    int errorCode = 0;  // 0: no error
    CElement* errorElement = nullptr;
    CRung* errorRung = nullptr;
    std::vector<wxString> lines;      // instruction-list lines
    std::vector<int> errorPositions;  // line indexes of the error marks
    std::vector<wxString> usedOperands;  // operand texts of the compiled networks, each once
    void Clear() { *this = LadderCompileResult(); }
};

// What a reader may still create while it reads one project, and the limit that stopped it.
struct ProjectReadBudget {
    uint32_t networks = kMaxProjectNetworks;
    ProjectLimit passed = ProjectLimit::kNone;
};

class CLadder {
public:
    explicit CLadder(CladderInfo* block);
    ~CLadder();
    CLadder(const CLadder&) = delete;
    CLadder& operator=(const CLadder&) = delete;

    // Deletes the networks, the block symbols and the compile results.
    void Clear();
    // Appends n new networks and lays out; true.
    bool AppendRungs(int n);
    // Inserts n new networks before (where 0) or after (where 1) the element's network and moves
    // the element reference to the new network farthest from it.
    void InsertRungs(CElement*& element, int where, int n);
    // Inserts the networks (taken over) before the element's network; false without it.
    bool InsertRungList(CElement*& element, std::vector<std::unique_ptr<CRung>> rungs);
    // Before list position number - 1; nothing (the network is deleted) when number <= 0.
    void InsertRungAt(std::unique_ptr<CRung> rung, int number);
    // After the given network, a network made from a copy of the row.
    void InsertRungFromRow(CRung* after, CRow* row);
    void DeleteRung(CRung* rung);
    bool DeleteRungByNumber(int number);
    void DeleteRungs(int firstNumber, int n);
    bool ReplaceRung(int number, std::unique_ptr<CRung> rung);
    CRung* FindRungByNumber(int number) const;
    CElement* GetElementAt(int number, int row, int column) const;

    CRung* GetFirstRung() const { return rungs_.empty() ? nullptr : rungs_.front(); }
    CRung* GetPrevRung(CRung* rung) const;
    CRung* GetNextRung(CRung* rung) const;
    int IndexOfRung(const CRung* rung) const;
    int GetRungCount() const { return static_cast<int>(rungs_.size()); }
    CRung* GetRung(int index) const;
    const CRungList& Rungs() const { return rungs_; }

    // The cell in the same column of the row above (below), crossing into the neighbour network;
    // the row's last cell when the target row is shorter.
    CElement* GetElementAbove(CElement* element) const { return GetElementBeside(element, true); }
    CElement* GetElementBelow(CElement* element) const { return GetElementBeside(element, false); }

    void RenumberRungs();
    void LayoutRungs();
    bool ContainsElement(const CElement* element) const;
    void SetModified(bool flag);
    void ClearComments();
    void RefreshSymbolLists(bool full);
    void UpdateOnlineStates();
    // Numbers the networks 1..n and collects the uses of an operand text.
    void FindElements(CCrossRefList& results, const wxString& text);

    // The network list stream: count, networks, block symbol count and symbols. More networks
    // than the budget leaves (a fresh one without budget) and networks past their own limits are
    // refused as a failed read, with the limit in the budget.
    bool Read(CByteReader& in, int subVersion, ProjectReadBudget* budget = nullptr);
    bool Write(CByteWriter& out) const;
    size_t StreamSize() const;

    // A network of this block read from an image; null when the image does not read.
    std::unique_ptr<CRung> RungFromImage(const ByteVector& image);
    // The network stream of one network.
    ByteVector RungImage(CRung* rung) const;

    int GetKind() const { return kind_; }
    void SetKind(int kind) { kind_ = kind; }
    CladderInfo* GetBlock() const { return block_; }
    LadderCompileResult& CompileResult() { return compile_; }
    const std::vector<std::unique_ptr<CSymbol>>& BlockSymbols() const { return blockSymbols_; }

private:
    CElement* GetElementBeside(CElement* element, bool above) const;
    // The block's editor references to a network that is about to be deleted go first.
    void Forget(const CRung* rung);

    CRungList rungs_;  // owned
    int kind_;
    CladderInfo* block_;
    LadderCompileResult compile_;
    std::vector<std::unique_ptr<CSymbol>> blockSymbols_;
};
