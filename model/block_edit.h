// The one path for every change to a block's networks. An edit records its undo steps before it
// changes anything; its commit pushes them as one undo snapshot, marks the block modified once and
// tells the block's listeners once. The canvas, the clipboard, find and replace and the compiler's
// wiring repair all change networks through it, so none can forget the undo step or do it twice.
#pragma once

#include "model/project_limits.h"
#include "model/undo.h"

#include <functional>
#include <memory>
#include <vector>

class CElement;
class CRung;
class CladderInfo;
class CladderManager;

// What an edit did, as the block's listeners hear it.
enum class BlockChangeKind {
    kRung,         // a change inside networks (elements, links, rows, columns, comment)
    kInsertRungs,  // new networks inserted
    kDeleteRungs,  // selected networks deleted
    kPasteRungs,   // networks pasted
    kUndo,         // the last snapshot undone
    kRepair,       // the compiler removed dead wiring
};

struct BlockChange {
    BlockChangeKind kind = BlockChangeKind::kRung;
    int firstRung = 0;  // number of the first network concerned; 0 when not one range
    int rungCount = 0;  // networks concerned
};

// A view that follows a block's changes (the ladder canvas, the instruction-list page).
class IBlockListener {
public:
    virtual ~IBlockListener() = default;
    virtual void OnBlockChanged(CladderInfo* block, const BlockChange& change) = 0;
};

class CBlockEdit {
public:
    enum UndoMode { kRecordUndo, kWithoutUndo };

    CBlockEdit(CladderInfo* block, BlockChangeKind kind, UndoMode undo = kRecordUndo);
    // An edit that is not committed records nothing and tells nobody.
    ~CBlockEdit() = default;
    CBlockEdit(const CBlockEdit&) = delete;
    CBlockEdit& operator=(const CBlockEdit&) = delete;

    // Before a change inside the network: its image and the cursor to make current on undo. A
    // network saved once in an edit is not saved again.
    void SaveRung(CRung* rung, const CElement* cursor);
    // Before `count` networks are inserted from number `first`; the cursor returns on undo.
    void SaveInsertion(int first, int count, const CElement* cursor);
    // Before the block's selected networks are deleted: their images (and, when every network is
    // selected, the removal of the empty network that replaces them). False when none is selected.
    bool SaveSelection();
    // After a network was pasted as number `number`: undo removes it, the last pasted first.
    void SavePasted(int number);

    // Pushes the recorded steps as one snapshot, marks the block modified and notifies once.
    // False (and nothing happens) without a block. A change inside networks that leaves one past
    // its limits, or grows the project past its payload limit, is taken back instead (each
    // network reads its image from before; the network objects stay, their cells may not) and
    // the user is told which limit; false.
    bool Commit();

    bool HasUndoSteps() const { return snapshot_ && !snapshot_->Steps().empty(); }

private:
    // A network changed in place and the step that holds its image from before.
    struct Saved {
        CRung* rung;
        const UndoStep* step;
    };

    UndoSnapshot& Snapshot();
    ProjectLimit PassedByChange() const;
    void TakeBack();

    CladderInfo* block_;
    BlockChange change_;
    UndoMode undo_;
    std::unique_ptr<UndoSnapshot> snapshot_;
    std::vector<const CRung*> saved_;
    std::vector<Saved> images_;
};

// Whether the project takes `networks` more networks and `bytes` more payload. Otherwise the
// user is told the limit it would pass; false. Every edit that adds to a project asks this first.
bool RoomInProject(const CladderManager* manager, int64_t networks, size_t bytes);

// The structural edits of a block, each one edit on the path above. The cursor is the editor's
// current element; it must be a cell of the block.

// Every edit below is refused, with a message naming the limit, when it would take the project
// past a limit (project_limits.h): inserts and pastes check the networks and the payload first,
// changes inside networks are taken back at their commit.

// Any change inside one network: saves it, runs `change`, and commits when `change` returns
// true. False when the cursor's network is missing or nothing changed.
bool EditRung(CladderInfo& block, CRung* rung, const CElement* cursor, const std::function<bool()>& change);

// Inserts up to `count` rows (columns) before or after the cursor's row (column), cut so that the
// network keeps at most 32; returns how many were inserted (0: nothing changed, no undo step).
int EditInsertRows(CladderInfo& block, CElement* cursor, bool after, int count);
int EditInsertColumns(CladderInfo& block, CElement* cursor, bool after, int count);

// Inserts `count` new networks before or after the cursor's network and moves the cursor to the
// first cell of the new network farthest from it. False without a cursor in the block.
bool EditInsertRungs(CladderInfo& block, CElement*& cursor, bool after, int count);

// Deletes the block's selected networks (every one: one new empty network is left). Returns the
// cell to make current (first cell of the network now at the first deleted position), or null
// when nothing was selected.
CElement* EditDeleteSelectedRungs(CladderInfo& block);

// Inserts the networks, in order, at the cursor's network (which moves down behind them); undo
// removes them again. False (the networks are deleted) without a cursor in the block or when the
// list is empty.
bool EditPasteRungs(CladderInfo& block, CElement* cursor, std::vector<std::unique_ptr<CRung>> rungs);
