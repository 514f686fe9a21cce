// The editing rules of the ladder canvas without its window: the current element and the network
// selection with its anchor, mouse and key handling, links, deleting, inserting rows, columns and
// networks, putting instructions into cells, the clipboard and undo. The canvas forwards its input
// here and implements the small view interface; dialogs, the instruction picker and the clipboard
// come in through their own interfaces, so every rule runs on a model fixture without a display.
// Every change to the block goes through the model's edit path (model/block_edit.h).
#pragma once

#include "base/byte_stream.h"

#include <wx/string.h>

class CElement;
class CLadder;
class CRung;
class CladderInfo;
class IBusyIndicator;

// What the controller asks of the canvas window.
class ILadderEditView {
public:
    virtual ~ILadderEditView() = default;
    virtual void RefreshCell(CElement* element) = 0;  // repaint the cell (width + 3 by height)
    virtual void RefreshAll() = 0;
    // Scrolls the cell (or a rectangle in logical pixels) into view.
    virtual void EnsureVisible(CElement* element) = 0;
    virtual void ScrollRectIntoView(int x, int y, int width, int height) = 0;
    // Scroll bars recomputed, then the whole window repainted.
    virtual void UpdateScrollbars() = 0;
    // The block (or one network) measured again on the window's DC before the next paint.
    virtual void SetLayoutPending() = 0;
    virtual void MeasureBlock() = 0;
    virtual void MeasureRung(CRung* rung) = 0;
    virtual void TakeFocus() = 0;
    virtual void Beep() = 0;
};

// The editing dialogs: the element properties dialog, the comment entry and the insert dialog.
class ILadderEditDialogs {
public:
    virtual ~ILadderEditDialogs() = default;
    // Opens the properties dialog on `copy` below `cell` (left edge + xOffset, top at the cell's
    // bottom). True after OK; *modified tells whether an operand text was changed.
    virtual bool EditElement(CElement& copy, const CElement& cell, int xOffset, bool* modified) = 0;
    // The network comment; true after OK with *text the new text.
    virtual bool EditComment(wxString* text) = 0;
    // What to insert (0 network, 1 row, 2 column), where (0 before, 1 after) and how many.
    virtual bool AskInsert(int* what, int* where, int* count) = 0;
};

// The instruction navigator: page 0 contacts, 1 coils, 2 boxes; shows `shownKind`; returns the
// chosen kind, 0 when cancelled or nothing was chosen.
class IInstructionPicker {
public:
    virtual ~IInstructionPicker() = default;
    virtual int PickInstruction(int page, int shownKind) = 0;
};

// Ladder data on the system clipboard.
enum class LadderClipFormat { kNone, kElement, kNetworks };

class ILadderClipboard {
public:
    virtual ~ILadderClipboard() = default;
    // False when the clipboard cannot be opened or did not take the data.
    virtual bool Put(LadderClipFormat format, const ByteVector& data) = 0;
    // The element format when offered, else the network format; false when neither is offered
    // or the data cannot be read.
    virtual bool Get(LadderClipFormat* format, ByteVector* data) = 0;
};

// Keys the canvas handles.
enum class EditKey { kLeft, kRight, kUp, kDown, kDelete, kOther };

// What an insert or a delete of rows, columns and networks acts on.
namespace LadderObject {
constexpr int kNetwork = 0;
constexpr int kRow = 1;
constexpr int kColumn = 2;
}  // namespace LadderObject

// The insert and delete commands of the context menu.
namespace InsertDeleteOp {
constexpr int kInsertNetwork = 0;
constexpr int kInsertRow = 1;
constexpr int kInsertColumn = 2;
constexpr int kDeleteNetwork = 3;
constexpr int kDeleteRow = 4;
constexpr int kDeleteColumn = 5;
}  // namespace InsertDeleteOp

// A hit-test answer as the canvas has it (areas as the geometry reports them).
struct CanvasHit {
    int area = 0;  // 0 nothing, 1/2 number column, 4 cell, 32 comment, 128 symbol band
    CRung* rung = nullptr;
    CElement* element = nullptr;
};

class LadderEditController {
public:
    LadderEditController(ILadderEditView& view, ILadderEditDialogs& dialogs, IInstructionPicker& picker,
                         ILadderClipboard& clipboard);

    void SetBlock(CladderInfo* block) { block_ = block; }
    CladderInfo* GetBlock() const { return block_; }

    // Current element and network selection.
    CElement* GetCurrentElement() const;
    void SetCurrentElement(CElement* element);
    bool HasSelectedRungs() const;
    void SelectRung(CRung* rung);
    void DeselectRung(CRung* rung);
    void ClearRungSelection(bool repaint);
    void ExtendRungSelection(CRung* rung);
    void SelectRungsByKey(EditKey key);

    // Mouse and keys. OnKeyDown returns true when the event is to be passed on.
    void OnLeftDown(const CanvasHit& hit, bool ctrl, bool shift);
    void OnRightDown(const CanvasHit& hit, bool ctrl, bool shift);
    void OnLeftDClick(const CanvasHit& hit);
    bool OnKeyDown(EditKey key, bool ctrl, bool shift);
    // True when the event is to be passed on (no target).
    bool MoveCursor(EditKey key);

    // Links; `remove` takes the wire or link away.
    void LinkLeft(bool remove);
    void LinkRight(bool remove);
    void LinkUp(bool remove);
    void LinkDown(bool remove);
    // The link commands: direction key and remove flag (ignored without a usable current element).
    void LinkCommand(EditKey key, bool remove);

    void DeleteSelection();
    void DeleteSelectedRungs();

    // Rows, columns and networks: what a LadderObject; where 0 before, 1 after.
    void InsertObjects(int what, int where, int count);
    void DeleteObjects(int what);
    // The insert and delete commands of the context menu: op an InsertDeleteOp; `ctrl` puts an
    // insertion before the cursor.
    void InsertDeleteCommand(int op, bool ctrl);
    void InsertWithDialog();

    // Instructions into cells.
    void ChangeElementKind(int kind);
    // Contact commands by their kind (20, 21, 29, 30, 34, 31, 24, 25).
    void ContactCommand(int kind);
    // The navigator for page 0 contacts, 1 coils, 2 boxes.
    void BrowseCommand(int page);
    bool PlaceElement(const CElement* source);
    // The target takes the source's kind and operands; a box in the output column gets its
    // continuation cells (rows are inserted where needed). False, changing nothing, when the box
    // would need more rows than a network holds.
    bool AssignElement(CElement* target, const CElement* source);

    // Clipboard and undo.
    bool Copy();
    bool CopyElement(CElement* element);
    bool CopyRungs();
    void Cut();
    void Paste();
    void Undo();
    bool CanUndo() const;
    bool CanCopy() const;

    // Drag and drop from the instruction tree.
    void SetDropTarget(CElement* element, bool on);

private:
    CLadder* Ladder() const;
    // The busy cursor of the block's document, or null.
    IBusyIndicator* Busy() const;
    bool Editable(const CElement* e) const;
    void RefreshProjectSymbols();
    bool ApplyKindChange(CElement* cell, int kind, bool intoRowEnd);
    void SetCurrentDirectly(CElement* element);

    ILadderEditView& view_;
    ILadderEditDialogs& dialogs_;
    IInstructionPicker& picker_;
    ILadderClipboard& clipboard_;
    CladderInfo* block_ = nullptr;
};

// Rules shared with the window side.
namespace LadderEditRules {
// Whether an operand list survives a kind change from `from` to `to`.
bool KeepsOperands(int from, int to);
// An element that belongs in the output column (coils, boxes, subroutine calls).
bool IsOutputKind(int kind);
// The kind the contact command ids 6025..6032 place, in order.
int ContactCommandKind(int index);
}  // namespace LadderEditRules
