// One program block: kind and number, names, its networks, the editor pages that show it, the
// editor's selection and the block's undo stack. Block kinds: 1 main (OB), 2 subroutine (SBR),
// 3 interrupt (INT).
#pragma once

#include "base/byte_stream.h"
#include "model/block_edit.h"
#include "model/ladder.h"
#include "model/undo.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

class CLadderDoc;
class CladderManager;
enum class DocumentChange;

enum BlockKind { kBlockMain = 1, kBlockSubroutine = 2, kBlockInterrupt = 3 };

// Blocks a kind holds (1 main block, 128 subroutines, 128 interrupt blocks); 0 for other kinds.
int GetBlockCapacity(int kind);
// "Main" / "OB-%d", "SBR-%d", "INT-%d"; "ErrType" for other kinds.
wxString GetBlockDisplayName(int kind, int number);
// "OB%d", "SBR%d", "INT%d"; "ErrType" for other kinds.
wxString GetBlockIdentifier(int kind, int number);

// An editor page that shows a block (ladder page or instruction-list page); a window of the views.
class IBlockPage {
public:
    virtual ~IBlockPage() = default;
    // Binds the page to a block; null unbinds it.
    virtual void SetBlock(CladderInfo* block) = 0;
    // A view notification code (ladder pages only).
    virtual void SwitchView(int code) {}
    // Makes the element current (ladder pages only).
    virtual void SelectElement(CElement* element) {}
    // Asks the page's notebook to close the page (posted).
    virtual void RequestClose() = 0;
};

class CladderInfo {
public:
    CladderInfo(int kind, CladderManager* manager);
    virtual ~CladderInfo();
    CladderInfo(const CladderInfo&) = delete;
    CladderInfo& operator=(const CladderInfo&) = delete;

    // A new network list with one new network.
    void CreateLadder();
    // Takes the list over, replacing (and deleting) the current one.
    void SetLadder(std::unique_ptr<CLadder> ladder);
    CLadder* GetLadder() const { return ladder_.get(); }

    wxString GetName() const;
    wxString GetBlockId() const;
    int GetKind() const { return kind_; }
    int GetNumber() const { return number_; }
    void SetNumber(int number) { number_ = number; }
    const wxString& GetUserName() const { return userName_; }
    void SetUserName(const wxString& name) { userName_ = name; }
    // The text stored after the name in the block record (the project tree marks such blocks).
    const wxString& GetTitleText() const { return reservedText1_; }
    uint32_t GetSavedTime() const { return savedTime_; }
    CladderManager* GetManager() const { return manager_; }
    // The document that holds the block, or null.
    CLadderDoc* GetDocument() const;

    // One block record; the number is the low 8 bits of the first word. Write stamps the time.
    bool Read(CByteReader& in, int subVersion, ProjectReadBudget* budget = nullptr);
    bool Write(CByteWriter& out);
    size_t StreamSize() const;

    void SetModified(bool flag);
    void NotifyView(int code);
    void GoToElement(CElement* element);
    void ShowInLadderView(bool activate);
    void ShowInMnemonicView(bool activate);
    // Every page forgets the block and is asked to close.
    void DetachViews();
    // Pages record themselves here (two ladder pages, two instruction-list pages).
    bool AttachLadderPage(IBlockPage* page);
    bool AttachMnemonicPage(IBlockPage* page);
    void DetachPage(IBlockPage* page);
    IBlockPage* GetLadderPage(int i) const { return i >= 0 && i < 2 ? ladderPages_[i] : nullptr; }
    IBlockPage* GetMnemonicPage(int i) const { return i >= 0 && i < 2 ? mnemonicPages_[i] : nullptr; }

    void ClearComments();
    void UpdateOnlineStates();
    void RefreshSymbolLists(bool full);
    void FindElements(CCrossRefList& results, const wxString& text);

    // Editor selection.
    CElement* GetCurrentElement() const { return current_; }
    void SetCurrentElement(CElement* element) { current_ = element; }
    // The element current before the last change of the current element.
    CElement* GetPreviousElement() const { return previous_; }
    void SetPreviousElement(CElement* element) { previous_ = element; }
    // The network from which Shift selection extends. When that network goes the anchor is
    // cleared and counts as lost until it is set again: no selection walk starts from it.
    CRung* GetSelectionAnchor() const { return anchor_; }
    void SetSelectionAnchor(CRung* rung) {
        anchor_ = rung;
        anchorLost_ = false;
    }
    bool IsSelectionAnchorLost() const { return anchorLost_; }
    CRungList& Selection() { return selection_; }
    // The network list is about to delete the network: every editor reference to it goes.
    void ForgetRung(const CRung* rung);
    // Drops the current and previous element when no network holds them any more.
    void ForgetLostElements();
    bool CanCopy() const { return current_ != nullptr || !selection_.empty(); }
    bool CanCut() const { return CanCopy(); }
    bool CanPaste() const;
    void SortSelection();
    void BeforeCut() {}
    void BeforeCopy() {}
    void BeforePaste() {}

    // Undo.
    void PushUndo(std::unique_ptr<UndoSnapshot> snapshot);
    bool CanUndo() const { return !undo_.empty(); }
    // Applies the last snapshot; false when there is none, or (with a message) when the networks
    // it brings back would take the project past its network limit.
    bool Undo();
    // Applies a snapshot's steps as undo does, without the undo stack: an edit that passed a
    // limit is taken back this way.
    void ApplySnapshot(std::unique_ptr<UndoSnapshot> snapshot);
    void ClearUndo() { undo_.clear(); }
    bool SaveUndoSnapshot();
    // The snapshot SaveUndoSnapshot pushes; null when nothing is selected or without networks.
    std::unique_ptr<UndoSnapshot> BuildSelectionSnapshot();
    void CaptureRungImage(UndoStep* step, CRung* rung) const;
    int GetUndoDepth() const { return static_cast<int>(undo_.size()); }
    // The most recent snapshot, or null.
    const UndoSnapshot* PeekUndo() const { return undo_.empty() ? nullptr : undo_.front().get(); }

    // Views that follow the block's changes; a listener removes itself before it goes.
    void AddListener(IBlockListener* listener);
    void RemoveListener(IBlockListener* listener);
    // Tells every listener once (the edit path and undo call it).
    void NotifyChanged(const BlockChange& change);

private:
    void ApplyStep(const UndoStep& step, const UndoSnapshot& snapshot);
    void ShowIn(DocumentChange change, bool activate);

    CladderManager* manager_;
    uint32_t savedTime_ = 0;
    int32_t reserved_ = 0;
    wxString reservedText1_;
    wxString reservedText2_;
    wxString userName_;
    int kind_;
    int number_ = 0;
    std::unique_ptr<CLadder> ladder_;
    IBlockPage* ladderPages_[2] = {nullptr, nullptr};
    IBlockPage* mnemonicPages_[2] = {nullptr, nullptr};
    CElement* current_ = nullptr;
    CElement* previous_ = nullptr;
    CRung* anchor_ = nullptr;
    bool anchorLost_ = false;
    CRungList selection_;
    std::vector<IBlockListener*> listeners_;
    UndoStack undo_;
};

// Tells the user that an edit is refused because the project would pass the limit.
void ShowLimitRefusal(ProjectLimit passed);
// Its text.
wxString LimitRefusalText(ProjectLimit passed);
