// The program blocks of a project: one main block, up to 128 subroutines and 128 interrupt
// blocks, each list kept in ascending number order; the block list stream of the project file
// and the operations fanned out to every block.
#pragma once

#include "base/byte_stream.h"
#include "model/ladder_info.h"

#include <functional>
#include <memory>
#include <vector>

class CLadderDoc;
class IBusyIndicator;
struct DocumentEvent;

using CladderInfoList = std::vector<std::unique_ptr<CladderInfo>>;

class CladderManager {
public:
    explicit CladderManager(CLadderDoc* document) : doc_(document) {}
    ~CladderManager();
    CladderManager(const CladderManager&) = delete;
    CladderManager& operator=(const CladderManager&) = delete;

    // A block of kind 1..3 under the first free number; null for another kind or a full list.
    CladderInfo* CreateBlock(int kind);
    // Adds the block under the first free number of its kind; null (the block deleted) for an
    // invalid kind or a full list.
    CladderInfo* AddBlock(std::unique_ptr<CladderInfo> block);
    // Detaches the pages, removes and deletes the block; false when it is not here.
    bool DeleteBlock(CladderInfo* block);
    // Main block, subroutine 0 and interrupt block 0, one network each; true.
    bool NewContents();

    // Sub-version 0: one network list (the main block); otherwise three block lists. A failed
    // read keeps what was read so far; numbers outside a kind's range or repeated in a list fail,
    // and so do more blocks than a kind holds and anything past a project limit, which is named
    // in *passed when given.
    bool Read(CByteReader& in, int subVersion, ProjectLimit* passed = nullptr);
    bool Write(CByteWriter& out) const;
    size_t StreamSize() const;
    // Networks of all blocks.
    uint32_t CountNetworks() const;
    // The first limit the blocks pass (networks, subroutines, interrupt blocks, each network's
    // own limits), or kNone.
    ProjectLimit PassedLimit() const;

    void NotifyViews(int code);
    void ShowAllInLadderView(CladderInfo* block);
    void ShowAllInMnemonicView(CladderInfo* block);
    void CloseAllViews();
    void DeleteAllComments();
    void UpdateOnlineStates();
    // Every block re-collects its networks' symbols as a full recount.
    void RefreshSymbolLists();
    // Uses of an operand text: main blocks, then subroutines, then interrupt blocks.
    void FindElements(CCrossRefList& results, const wxString& text);
    void SetModified(bool flag);

    // Main blocks, interrupt blocks, subroutines; each in number order.
    void ForEachBlock(const std::function<void(CladderInfo*)>& fn) const;
    // Main blocks, subroutines, interrupt blocks (the search order).
    void ForEachBlockSearchOrder(const std::function<void(CladderInfo*)>& fn) const;
    const CladderInfoList& MainBlocks() const { return main_; }
    const CladderInfoList& Subroutines() const { return sbr_; }
    const CladderInfoList& Interrupts() const { return int_; }
    CladderInfo* FindBlock(int kind, int number) const;
    int GetBlockCount() const { return static_cast<int>(main_.size() + sbr_.size() + int_.size()); }
    CLadderDoc* GetDocument() const { return doc_; }
    // The document's observers hear of a change; nothing without a document.
    void Notify(const DocumentEvent& event);
    // The document's busy indicator, or null.
    IBusyIndicator* Busy() const;

private:
    CladderInfoList* ListOf(int kind);
    const CladderInfoList* ListOf(int kind) const;
    bool ReadList(CByteReader& in, int kind, int subVersion, ProjectReadBudget* budget);

    CLadderDoc* doc_;
    CladderInfoList main_;
    CladderInfoList int_;
    CladderInfoList sbr_;
};
