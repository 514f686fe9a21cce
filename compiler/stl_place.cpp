// Statement list to ladder: the lines are read with the block and branch stacks into a tree of
// power flow (series and parallel blocks of contacts, the nodes where outputs and branches hang),
// which is laid out into seats: blocks from the left, outputs in the last column, each branch a
// band of rows below its node joined by vertical links.
#include "compiler/stl_place.h"

#include <algorithm>

#include <wx/tokenzr.h>

#include "base/byte_stream.h"
#include "compiler/stl_seats.h"
#include "model/element.h"
#include "model/gbk_text.h"
#include "model/instruction_table.h"
#include "model/ladder.h"
#include "model/ladder_settings.h"
#include "model/rung.h"

namespace {

// Reads statement lines into tables of expressions, items and nodes, measures them and writes the
// result into a seat grid from which a rung is built. Read keeps the open paths in entries_ and
// may insert network lines; Layout then measures the tree and places it from the rail.
// PlaceStlNetwork runs Read twice, since the stored line indexes fit the network's lines only once
// the insertions are in them. The block stack, branch stack and seat grid are shared between
// networks, so a rung must be built before the next network is placed.
constexpr int kMaxElementLines = kRungSeatRows * kRungSeatColumns;
constexpr int kSeatLinkMask = 0x0F;
constexpr int kSeatKindShift = 4;

// Drops the mnemonic and returns the remaining words; blanks and tabs in any number separate them.
// An empty text gives an empty list.
wxArrayString Operands(const wxString& text) {
    wxArrayString words = wxStringTokenize(text, " \t", wxTOKEN_STRTOK);
    if (!words.empty()) words.RemoveAt(0);
    return words;
}

// The element kind of a line: a call of a numbered subroutine becomes the call kind.
int ElementKindOf(const StlLine& line, bool* isCall) {
    *isCall = false;
    if (line.match.kind == ElementKind::CALL) {
        const wxArrayString ops = Operands(line.text);
        long n = -1;
        // "CALL SBR3" becomes FIRST_CALL + 3. A missing, negative or too large number, or a second
        // operand, leaves the plain CALL kind, which then goes through the normal operand check.
        if (ops.size() == 1 && ops[0].StartsWith("SBR") && ops[0].Mid(3).ToLong(&n) && n >= 0 &&
            n <= ElementKind::LAST_CALL - ElementKind::FIRST_CALL) {
            *isCall = true;
            return ElementKind::FIRST_CALL + static_cast<int>(n);
        }
    }
    return line.match.kind;
}

enum ExprType { kContact, kSeries, kParallel };

// A block of contacts. A kContact has a line and no kids; kSeries and kParallel have kids and line
// -1. Kids are indexes into exprs_, and width and height are valid only after MeasureExpr.
struct Expr {
    ExprType type = kContact;
    int line = -1;
    std::vector<int> kids;
    int width = 0, height = 0;
};

enum ItemType { kOutput, kBranch, kBoxRail, kRailOnly };

// Something hanging on a node. kOutput and kRailOnly use line alone, kBranch uses expr and node,
// and kBoxRail uses line, inputs and node.
struct Item {
    ItemType type = kOutput;
    int line = -1;
    int expr = -1;  // the branch's block
    int node = -1;  // the node after the branch or the box
    std::vector<int> inputs;
    int width = 0, height = 0;
};

// A point in the power flow. Its items are stacked downwards in the order they were read.
struct Node {
    std::vector<int> items;
    int width = 0, height = 0;
};

// One open block: a block from the rail (node < 0), or a point in the output tree with the
// condition added behind it since (expr, -1 for none).
struct Entry {
    int expr = -1;
    int node = -1;
    int start = 0;  // the block's first line
};

// One cell of the layout. Wires and the lower input rows of a box belong to no line and keep line
// at -1.
struct SeatCell {
    int kind = ElementKind::EMPTY;
    int links = 0;
    int line = -1;
};

class Builder {
public:
    explicit Builder(std::vector<StlLine>& lines) : lines_(lines) {
        nodes_.emplace_back();  // the rail
    }

    StlPlaceError Read(std::vector<StlLine>* out, int* errorLine);
    // Needs a successful Read that inserted nothing, because the stored line indexes are used on
    // lines_ here.
    StlPlaceError Layout(std::vector<StlLinePlace>* places, int* width, int* height);
    const SeatCell& Cell(int row, int column) const { return grid_[row][column]; }

private:
    StlPlaceError ReadLine(const StlLine& line, bool lastLine, std::vector<StlLine>* out);
    StlPlaceError ReadLoad(const StlLine& line);
    StlPlaceError ReadOr(const StlLine& line);
    StlPlaceError ReadAnd(const StlLine& line, bool lastLine);
    StlPlaceError ReadBlock(const StlLine& line, bool afterAnd, std::vector<StlLine>* out);
    StlPlaceError ReadInstruction(const StlLine& line, bool branchOpen, std::vector<StlLine>* out);
    StlPlaceError ReadMultiInputBox(int inputs, bool branchOpen, std::vector<StlLine>* out);
    StlPlaceError CloseRail(bool afterAnd);
    StlPlaceError SplitBelow(int open, std::vector<StlLine>* out);
    StlPlaceError Attach(Entry& entry);
    bool PushEntry(Entry entry);
    void PopEntry();
    int MinDepth() const;
    // Returns an index and not a reference, since a later push_back may move the elements. The
    // same holds for NewNode and AddItem.
    int NewExpr(ExprType type, int line) {
        exprs_.push_back(Expr{type, line, {}, 0, 0});
        return static_cast<int>(exprs_.size()) - 1;
    }
    int Combine(ExprType type, int a, int b);
    int NewNode() {
        nodes_.emplace_back();
        return static_cast<int>(nodes_.size()) - 1;
    }
    int AddItem(int node, Item item) {
        items_.push_back(std::move(item));
        const int id = static_cast<int>(items_.size()) - 1;
        nodes_[node].items.push_back(id);
        return id;
    }

    void MeasureExpr(int e);
    void MeasureNode(int n);
    void MeasureItem(int i);
    void PlaceExpr(int e, int column, int row);
    void PlaceNode(int n, int column, int row, bool rail);
    void PlaceItem(int i, int column, int row);
    void SetCell(int row, int column, int kind, int line);
    void Link(int row, int column);

    // The caller's list is referenced, not copied, so it must outlive the builder and stay
    // unchanged while the builder is in use.
    std::vector<StlLine>& lines_;
    std::vector<Expr> exprs_;
    std::vector<Item> items_;
    std::vector<Node> nodes_;
    // Kept the same size as the shared block stack: that stack enforces the depth limit, this
    // vector holds the data.
    std::vector<Entry> entries_;
    std::vector<int> branchNodes_;
    int lineIndex_ = 0;  // index of the line being read in the output list
    // True while the previous line was an AND contact; it selects the error reported for a path
    // left without an output.
    bool lastWasAnd_ = false;
    // Total width of the network. Layout sets it before placing, because outputs are pushed to the
    // last column.
    int width_ = 0;
    SeatCell grid_[kRungSeatRows][kRungSeatColumns];
};

int Builder::Combine(ExprType type, int a, int b) {
    // An entry standing on a node may have no condition yet; b then becomes its condition as it
    // is.
    if (a < 0) return b;
    // Flatten runs of the same kind, so a chain of n contacts is one series of n.
    if (exprs_[a].type == type) {
        if (exprs_[b].type == type) {
            const std::vector<int> kids = exprs_[b].kids;
            exprs_[a].kids.insert(exprs_[a].kids.end(), kids.begin(), kids.end());
        } else {
            exprs_[a].kids.push_back(b);
        }
        return a;
    }
    // From here on a must be reached by index, because NewExpr may have moved exprs_.
    const int e = NewExpr(type, -1);
    exprs_[e].kids.push_back(a);
    if (exprs_[b].type == type) {
        const std::vector<int> kids = exprs_[b].kids;
        exprs_[e].kids.insert(exprs_[e].kids.end(), kids.begin(), kids.end());
    } else {
        exprs_[e].kids.push_back(b);
    }
    return e;
}

bool Builder::PushEntry(Entry entry) {
    // The shared stack is pushed first, so a refused push leaves entries_ unchanged and the two
    // stay equal in size.
    if (!GetStlBlockStack().Push(static_cast<int>(entries_.size()))) return false;
    entries_.push_back(entry);
    return true;
}

void Builder::PopEntry() {
    GetStlBlockStack().Pop(nullptr);
    entries_.pop_back();
}

// Blocks below this depth belong to the enclosing branch.
int Builder::MinDepth() const {
    int depth = 0;
    // MPS stores the index of its own entry as level data. With one entry open it stores 0, so
    // that entry counts as available and MPR or MPP expects exactly one entry.
    if (GetStlBranchStack().Count() > 0) depth = GetStlBranchStack().GetLevelData(0, GetStlBranchStack().Count() - 1);
    return depth;
}

// Turns the entry's pending condition into a branch that ends in a new node, and moves the entry
// onto that node. With no condition pending nothing changes, so two outputs in a row share a node.
// In "LD a, = x, A b, = y", x hangs on the node after a, and y on a second node after b.
StlPlaceError Builder::Attach(Entry& entry) {
    if (entry.node < 0) {
        // A block from the rail can only carry outputs when nothing else is open.
        if (entries_.size() != 1 || entry.expr < 0) return kStlInputMismatch;
        const int node = NewNode();
        Item branch;
        branch.type = kBranch;
        branch.expr = entry.expr;
        branch.node = node;
        AddItem(0, branch);
        entry.node = node;
        entry.expr = -1;
    } else if (entry.expr >= 0) {
        const int node = NewNode();
        Item branch;
        branch.type = kBranch;
        branch.expr = entry.expr;
        branch.node = node;
        AddItem(entry.node, branch);
        entry.node = node;
        entry.expr = -1;
    }
    return kStlOk;
}

// Ends the paths open so far, at a network line or at the end of the network.
StlPlaceError Builder::CloseRail(bool afterAnd) {
    // An MPS without its MPP is reported before the single paths are looked at.
    if (GetStlBranchStack().Count() > 0) return kStlBranchOpen;
    // A finished path stands on a node with no condition pending. A block from the rail or a
    // condition behind an output would lead to nothing, which is an error.
    for (const Entry& e : entries_)
        if (e.node < 0 || e.expr >= 0) return afterAnd ? kStlAndAtEnd : kStlBranchOpen;
    while (!entries_.empty()) PopEntry();
    return kStlOk;
}

// The `open` blocks on top start new paths from the rail: the finished paths below them end at a
// network line inserted before the first of those blocks.
StlPlaceError Builder::SplitBelow(int open, std::vector<StlLine>* out) {
    const int below = static_cast<int>(entries_.size()) - open;
    if (below <= 0) return kStlOk;
    if (GetStlBranchStack().Count() > 0) return kStlInputMismatch;
    for (int i = 0; i < below; ++i) {
        const Entry& e = entries_[i];
        if (e.node < 0) return kStlInputMismatch;
        if (e.expr >= 0) return kStlAndAtEnd;
    }
    const int at = open > 0 ? entries_[below].start : lineIndex_;
    entries_.erase(entries_.begin(), entries_.begin() + below);
    // Erasing from the bottom shifts the entry indexes, so the shared stack is refilled with the
    // new ones. Fewer entries are pushed than it held before.
    GetStlBlockStack().Reset();
    for (size_t i = 0; i < entries_.size(); ++i) GetStlBlockStack().Push(static_cast<int>(i));
    StlLine split;
    split.text = "NETWORKLINE";
    split.match = StlKeywordMatch{kStlNetwork, 1, 0};
    out->insert(out->begin() + at, split);
    // Stored line indexes at or behind the insertion point must follow their lines. The -1 of
    // series and parallel blocks is below any insertion point and stays.
    for (Expr& x : exprs_)
        if (x.line >= at) ++x.line;
    for (Item& item : items_)
        if (item.line >= at) ++item.line;
    for (Entry& e : entries_)
        if (e.start >= at) ++e.start;
    ++lineIndex_;
    return kStlOk;
}

StlPlaceError Builder::ReadLine(const StlLine& line, bool lastLine, std::vector<StlLine>* out) {
    // The flag is saved and cleared before the dispatch, so it describes the previous line only;
    // ReadAnd sets it again.
    const bool wasAnd = lastWasAnd_;
    lastWasAnd_ = false;
    const bool branchOpen = GetStlBranchStack().Count() > 0;
    switch (line.match.category) {
    case kStlLoad: return ReadLoad(line);
    case kStlOr: return ReadOr(line);
    case kStlAnd: return ReadAnd(line, lastLine);
    case kStlBlock: return ReadBlock(line, wasAnd, out);
    // "NETWORKLINE" ends the open paths; a "NETWORK" line has no effect on them.
    case kStlNetwork: return line.match.index == 1 ? CloseRail(wasAnd) : kStlOk;
    case kStlInstruction: return ReadInstruction(line, branchOpen, out);
    default: return kStlInputMismatch;
    }
}

bool OperandCountMatches(const StlLine& line, int kind) {
    return static_cast<int>(Operands(line.text).size()) == GetInstructionOperandCount(kind);
}

// The contact table marks a kind that has no mnemonic for a position by a name ending in "_Err".
// Load and OR use this to refuse such kinds.
bool EdgeOnly(int position, int kind) {
    return wxString(GetContactMnemonic(position, kind)).EndsWith("_Err");
}

StlPlaceError Builder::ReadLoad(const StlLine& line) {
    if (EdgeOnly(ContactPosition::LOAD, line.match.kind)) return kStlEdgeInLoad;
    if (!OperandCountMatches(line, line.match.kind)) return kStlOperandCount;
    // A load opens a block from the rail without touching those already open; ANDB, ORB or a box
    // with several inputs joins them later.
    if (!PushEntry(Entry{NewExpr(kContact, lineIndex_), -1, lineIndex_})) return kStlStackFull;
    return kStlOk;
}

StlPlaceError Builder::ReadOr(const StlLine& line) {
    if (EdgeOnly(ContactPosition::OR, line.match.kind)) return kStlEdgeInLoad;
    if (!OperandCountMatches(line, line.match.kind)) return kStlOperandCount;
    if (static_cast<int>(entries_.size()) <= MinDepth()) return kStlMissingBlock;
    Entry& top = entries_.back();
    if (top.node >= 0) return kStlOrAfterOutput;
    // The contact goes parallel to the whole block so far: "LD a, A b, O c" gives c beside the
    // series of a and b, not beside b alone.
    top.expr = Combine(kParallel, top.expr, NewExpr(kContact, lineIndex_));
    return kStlOk;
}

StlPlaceError Builder::ReadAnd(const StlLine& line, bool lastLine) {
    if (!OperandCountMatches(line, line.match.kind)) return kStlOperandCount;
    // An AND contact needs something behind it to feed, so it cannot be the last line of a
    // network.
    if (lastLine) return kStlAndAtEnd;
    if (entries_.empty()) return kStlMissingBlock;
    Entry& top = entries_.back();
    // When the entry stands on a node, this starts or extends the condition behind that node, and
    // the next output there becomes a branch.
    top.expr = Combine(kSeries, top.expr, NewExpr(kContact, lineIndex_));
    lastWasAnd_ = true;
    return kStlOk;
}

// ANDB, ORB, MPS, MPR, MPP.
StlPlaceError Builder::ReadBlock(const StlLine& line, bool afterAnd, std::vector<StlLine>* out) {
    const int kind = line.match.kind;
    switch (kind) {
    case kStlKindAndBlock:
    case kStlKindOrBlock: {
        // Both operands must lie above the enclosing branch's depth, so a block inside a branch
        // cannot swallow one opened outside it.
        if (static_cast<int>(entries_.size()) < MinDepth() + 2) return kStlMissingBlock;
        const Entry top = entries_.back();
        Entry& second = entries_[entries_.size() - 2];
        // The upper block must still come from the rail. The lower one may stand on a node for
        // ANDB, which then adds the upper block as a condition behind it, but not for ORB.
        if (top.node >= 0) return kStlInputMismatch;
        if (kind == kStlKindOrBlock) {
            if (second.node >= 0) return kStlOrAfterOutput;
            second.expr = Combine(kParallel, second.expr, top.expr);
        } else {
            second.expr = Combine(kSeries, second.expr, top.expr);
        }
        PopEntry();
        return kStlOk;
    }
    case kStlKindPush: {
        if (static_cast<int>(entries_.size()) <= MinDepth()) return kStlMissingBlock;
        // A path from the rail must be the only one open before it can get a node, so finished
        // paths below it are split off first.
        StlPlaceError err = entries_.back().node < 0 ? SplitBelow(1, out) : kStlOk;
        // back() is fetched again after the split, since erasing entries moves the remaining ones.
        if (err == kStlOk) err = Attach(entries_.back());
        if (err != kStlOk) return err;
        CIntStack& branches = GetStlBranchStack();
        // Saves the branch point. In "LD a, MPS, A b, = x, MPP, = y" node 1 after a is saved, x
        // hangs on node 2 after b, and MPP returns the entry to node 1, where y is attached.
        if (!branches.Push(entries_.back().node)) return kStlStackFull;
        branches.SetLevelData(0, branches.Count() - 1, static_cast<int>(entries_.size()) - 1);
        return kStlOk;
    }
    default: {  // MPR, MPP
        CIntStack& branches = GetStlBranchStack();
        int node = -1;
        if (!branches.Peek(0, &node)) return kStlBranchMissing;
        // Blocks opened inside the branch must have been joined or used up before the saved point
        // is resumed.
        if (static_cast<int>(entries_.size()) != MinDepth() + 1) return kStlBranchOpen;
        // Going back now would drop a condition that feeds no output.
        if (entries_.back().expr >= 0) return afterAnd ? kStlAndAtEnd : kStlBranchOpen;
        entries_.back().node = node;
        // MPR leaves the saved point for further branches; MPP gives it up.
        if (kind == kStlKindPop) branches.Pop(nullptr);
        return kStlOk;
    }
    }
}

// Coils and boxes: a rail-only instruction on its own, a box with several inputs over the
// open paths, anything else at the end of the current path.
StlPlaceError Builder::ReadInstruction(const StlLine& line, bool branchOpen, std::vector<StlLine>* out) {
    bool isCall = false;
    const int kind = ElementKindOf(line, &isCall);
    // Numbered calls skip the operand count and are handled as boxes with one input.
    if (!isCall && !OperandCountMatches(line, kind)) return kStlOperandCount;
    const int inputs = isCall ? 1 : GetInstructionInputCount(kind);
    if (!isCall && GetInstructionPlacement(kind) == Placement::RAIL_ONLY) {
        // A rail-only instruction takes no power flow, so an unused block from the rail is an
        // error. Finished paths are closed by the split below.
        const bool open = std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.node < 0; });
        if (open) return kStlInputMismatch;
        const StlPlaceError err = SplitBelow(0, out);
        if (err != kStlOk) return err;
        Item item;
        item.type = kRailOnly;
        item.line = lineIndex_;
        AddItem(0, item);
        return kStlOk;
    }
    if (inputs >= 2) return ReadMultiInputBox(inputs, branchOpen, out);
    // One-input instructions need a current path. From the rail it is first separated from
    // finished paths, then given a node to carry the output.
    if (static_cast<int>(entries_.size()) <= MinDepth()) return kStlMissingBlock;
    StlPlaceError err = entries_.back().node < 0 ? SplitBelow(1, out) : kStlOk;
    if (err == kStlOk) err = Attach(entries_.back());
    if (err != kStlOk) return err;
    Item output;
    output.type = kOutput;
    // Read after SplitBelow, which may have raised it by one. The entry stays on its node, so the
    // next output line lands there too.
    output.line = lineIndex_;
    AddItem(entries_.back().node, output);
    return kStlOk;
}

StlPlaceError Builder::ReadMultiInputBox(int inputs, bool branchOpen, std::vector<StlLine>* out) {
    if (branchOpen || static_cast<int>(entries_.size()) < inputs) return kStlInputMismatch;
    // The topmost blocks feed the inputs, and each must come straight from the rail. A path that
    // already carries an output cannot be an input.
    for (size_t i = entries_.size() - inputs; i < entries_.size(); ++i)
        if (entries_[i].node >= 0) return kStlInputMismatch;
    const StlPlaceError split = SplitBelow(inputs, out);
    if (split != kStlOk) return split;
    Item box;
    box.type = kBoxRail;
    box.line = lineIndex_;
    // The split has left just the input blocks, in reading order: the first one read feeds the top
    // row of the box.
    for (const Entry& e : entries_) {
        if (e.node >= 0) return kStlInputMismatch;
        box.inputs.push_back(e.expr);
    }
    box.node = NewNode();
    AddItem(0, box);
    while (!entries_.empty()) PopEntry();
    // What follows the box continues from the node behind it. The stack has just been emptied, so
    // there is room for this entry.
    PushEntry(Entry{-1, box.node, lineIndex_});
    return kStlOk;
}

StlPlaceError Builder::Read(std::vector<StlLine>* out, int* errorLine) {
    // The stacks are shared, and an earlier read that failed may have left entries on them.
    GetStlBlockStack().Reset();
    GetStlBranchStack().Reset();
    int elementLines = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const StlLine& line = lines_[i];
        // Counts lines in the output list, which runs ahead of i once network lines have been
        // inserted. errorLine uses i, the index in the input.
        lineIndex_ = static_cast<int>(out->size());
        if (line.match.category >= kStlLoad && line.match.category <= kStlAnd) ++elementLines;
        if (line.match.category == kStlInstruction) ++elementLines;
        // More elements than the grid has cells cannot fit, so reading stops before the tree grows
        // further.
        if (elementLines > kMaxElementLines) {
            *errorLine = static_cast<int>(i);
            return kStlTooLarge;
        }
        const StlPlaceError err = ReadLine(line, i + 1 == lines_.size(), out);
        if (err != kStlOk) {
            *errorLine = static_cast<int>(i);
            return err;
        }
        lineIndex_ = static_cast<int>(out->size());
        out->push_back(line);
    }
    // An error found here belongs to no single line, so errorLine keeps the caller's value.
    const StlPlaceError err = CloseRail(lastWasAnd_);
    if (err != kStlOk) return err;
    if (nodes_[0].items.empty()) return kStlEmpty;
    return kStlOk;
}

void Builder::MeasureExpr(int e) {
    Expr& x = exprs_[e];
    if (x.type == kContact) {
        x.width = x.height = 1;
        return;
    }
    // Series adds widths and takes the greatest height; parallel does the reverse. Two contacts in
    // series with a third in parallel measure 2 wide and 1 + 1 = 2 high.
    x.width = x.height = 0;
    for (int k : x.kids) {
        MeasureExpr(k);
        if (x.type == kSeries) {
            x.width += exprs_[k].width;
            x.height = std::max(x.height, exprs_[k].height);
        } else {
            x.width = std::max(x.width, exprs_[k].width);
            x.height += exprs_[k].height;
        }
    }
}

void Builder::MeasureNode(int n) {
    // Copy the ids: measuring may not add items, but keep the reference rule simple.
    const std::vector<int> ids = nodes_[n].items;
    int width = 0, height = 0;
    for (int i : ids) {
        MeasureItem(i);
        width = std::max(width, items_[i].width);
        height += items_[i].height;
    }
    nodes_[n].width = width;
    nodes_[n].height = height;
}

void Builder::MeasureItem(int i) {
    // The reference stays valid through the recursion because measuring adds no items.
    Item& item = items_[i];
    switch (item.type) {
    case kOutput:
    case kRailOnly: item.width = item.height = 1; break;
    case kBranch:
        MeasureExpr(item.expr);
        MeasureNode(item.node);
        // The node starts in the column behind the block, so widths add up while both share the
        // same rows.
        item.width = exprs_[item.expr].width + nodes_[item.node].width;
        item.height = std::max(exprs_[item.expr].height, nodes_[item.node].height);
        break;
    case kBoxRail: {
        int inputWidth = 0;
        for (int e : item.inputs) {
            MeasureExpr(e);
            inputWidth = std::max(inputWidth, exprs_[e].width);
        }
        MeasureNode(item.node);
        const int n = static_cast<int>(item.inputs.size());
        item.width = inputWidth + 1 + nodes_[item.node].width;
        // Inputs are one row apart and only the last may be taller. Two inputs, the second 3 rows
        // high, need 1 + 3 = 4 rows, or more if the outputs behind the box are higher.
        item.height = std::max({n, n - 1 + exprs_[item.inputs.back()].height, nodes_[item.node].height});
        break;
    }
    }
}

void Builder::SetCell(int row, int column, int kind, int line) {
    // Cells outside the grid are ignored. links is not written here, so a link set earlier on the
    // same cell survives.
    if (row < 0 || row >= kRungSeatRows || column < 0 || column >= kRungSeatColumns) return;
    grid_[row][column].kind = kind;
    grid_[row][column].line = line;
}

void Builder::Link(int row, int column) {
    // A link joins a cell to the one above it and is recorded in both, so row 0 has nothing to
    // link to.
    if (row <= 0 || row >= kRungSeatRows || column < 0 || column >= kRungSeatColumns) return;
    grid_[row][column].links |= LinkFlag::UP;
    grid_[row - 1][column].links |= LinkFlag::DOWN;
}

void Builder::PlaceExpr(int e, int column, int row) {
    const Expr& x = exprs_[e];
    if (x.type == kContact) {
        bool isCall = false;
        SetCell(row, column, ElementKindOf(lines_[x.line], &isCall), x.line);
        return;
    }
    if (x.type == kSeries) {
        int c = column;
        for (int k : x.kids) {
            PlaceExpr(k, c, row);
            c += exprs_[k].width;
        }
        return;
    }
    int r = row, lastStart = row;
    for (int k : x.kids) {
        PlaceExpr(k, column, r);
        // Narrower rows are extended with wire so that all paths end in the same column, where
        // they are joined.
        for (int c = column + exprs_[k].width; c < column + x.width; ++c) SetCell(r, c, ElementKind::WIRE, -1);
        lastStart = r;
        r += exprs_[k].height;
    }
    // Links reach down to the first row of the last path, not to its bottom. With paths 2 and 1
    // rows high starting at row 0, the last begins at row 2, so rows 1 and 2 are linked. In column
    // 0 the rail itself joins the left ends, and the right ends meet at the left edge of the next
    // column.
    for (int rr = row + 1; rr <= lastStart; ++rr) {
        if (column > 0) Link(rr, column);
        Link(rr, column + x.width);
    }
}

void Builder::PlaceNode(int n, int column, int row, bool rail) {
    int r = row, lastStart = row;
    for (int i : nodes_[n].items) {
        PlaceItem(i, column, r);
        lastStart = r;
        r += items_[i].height;
    }
    // Items hanging directly on the rail need no vertical link between them.
    if (!rail)
        for (int rr = row + 1; rr <= lastStart; ++rr) Link(rr, column);
}

void Builder::PlaceItem(int i, int column, int row) {
    const Item& item = items_[i];
    bool isCall = false;
    switch (item.type) {
    case kOutput:
        // Wire fills the gap up to the last column. From column 1 in a network 4 wide, columns 1
        // and 2 become wire and the output goes to column 3.
        for (int c = column; c < width_ - 1; ++c) SetCell(row, c, ElementKind::WIRE, -1);
        SetCell(row, std::max(column, width_ - 1), ElementKindOf(lines_[item.line], &isCall), item.line);
        break;
    case kRailOnly: SetCell(row, 0, ElementKindOf(lines_[item.line], &isCall), item.line); break;
    case kBranch:
        PlaceExpr(item.expr, column, row);
        PlaceNode(item.node, column + exprs_[item.expr].width, row, false);
        break;
    case kBoxRail: {
        int inputWidth = 0;
        for (int e : item.inputs) inputWidth = std::max(inputWidth, exprs_[e].width);
        for (size_t k = 0; k < item.inputs.size(); ++k) {
            const int e = item.inputs[k];
            const int r = row + static_cast<int>(k);
            PlaceExpr(e, column, r);
            for (int c = column + exprs_[e].width; c < column + inputWidth; ++c) SetCell(r, c, ElementKind::WIRE, -1);
            // The box itself occupies the top row; the rows of its further inputs get filler cells
            // in the same column.
            if (k > 0) SetCell(r, column + inputWidth, ElementKind::BOX_INPUT, -1);
        }
        SetCell(row, column + inputWidth, ElementKindOf(lines_[item.line], &isCall), item.line);
        PlaceNode(item.node, column + inputWidth + 1, row, false);
        break;
    }
    }
}

StlPlaceError Builder::Layout(std::vector<StlLinePlace>* places, int* width, int* height) {
    for (size_t i = 0; i < items_.size(); ++i) {
        // The tree is read in full: a non-last box input higher than one row has no place.
        const Item& item = items_[i];
        // This check runs before anything is placed: inputs sit one row apart, so a taller block
        // above the last input would overlap the next one.
        if (item.type != kBoxRail) continue;
        for (size_t k = 0; k + 1 < item.inputs.size(); ++k) {
            MeasureExpr(item.inputs[k]);
            if (exprs_[item.inputs[k]].height > 1) return kStlInputMismatch;
        }
    }
    MeasureNode(0);
    width_ = nodes_[0].width;
    const int rows = nodes_[0].height;
    // Checked before placing, because SetCell would silently drop cells that do not fit.
    if (width_ > kRungSeatColumns || rows > kRungSeatRows || width_ > kMaxRungColumns || rows > kMaxRungRows)
        return kStlTooLarge;
    PlaceNode(0, 0, 0, true);
    *width = width_;
    *height = rows;
    places->assign(lines_.size(), StlLinePlace{});
    for (size_t i = 0; i < lines_.size(); ++i) {
        const StlKeywordMatch& m = lines_[i].match;
        StlLinePlace& p = (*places)[i];
        int marker = 0;
        if (m.category == kStlNetwork) marker = kStlSeatNetwork;
        if (m.category == kStlBlock) {
            // Block lines have no cell, so a marker stands in both column and row. The table
            // follows the order of the pseudo kinds: MPS is 12, and 12 - 10 = 2 picks
            // kStlSeatPush.
            static const int kMarkers[] = {kStlSeatAndBlock, kStlSeatOrBlock, kStlSeatPush, kStlSeatRead, kStlSeatPop};
            marker = kMarkers[std::min(std::max(m.kind - kStlKindAndBlock, 0), 4)];
        }
        if (marker != 0) p.column = p.row = marker;
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < width_; ++c) {
            const SeatCell& cell = grid_[r][c];
            // Wires and box input cells carry -1 and describe no line.
            if (cell.line < 0 || cell.line >= static_cast<int>(places->size())) continue;
            StlLinePlace& p = (*places)[cell.line];
            p.column = c;
            p.row = r;
            p.kind = cell.kind;
            p.links = cell.links;
        }
    return kStlOk;
}

void ResetSeats() {
    // The grid is created on first use. Later calls clear every seat, not just the needed area, so
    // nothing remains from a larger network placed before.
    if (GetRungSeat(0, 0) == nullptr) {
        CreateRungSeatGrid();
        return;
    }
    for (int r = 0; r < kRungSeatRows; ++r)
        for (int c = 0; c < kRungSeatColumns; ++c) *GetRungSeat(r, c) = RungSeat{r, c, 0, 0};
}

// Returns at least the contact width in each case, so a column of wires is as wide as one of
// contacts.
int ColumnWidthFor(int kind) {
    const LadderDrawSettings& s = GetLadderDrawSettings();
    if (kind >= ElementKind::FIRST_COMPARE && kind <= ElementKind::LAST_CONTACT) return std::max(s.contactWidth, s.compareWidth);
    if (kind >= ElementKind::FIRST_COIL && kind <= ElementKind::LAST_COIL) return std::max(s.contactWidth, s.coilWidth);
    if (kind >= ElementKind::FIRST_BOX && kind <= ElementKind::LAST_BOX)
        return std::max({s.contactWidth, s.coilWidth, BoxElementWidth(kind)});
    if (kind == ElementKind::BOX_INPUT || kind == ElementKind::BOX_FILL || kind >= ElementKind::FIRST_CALL)
        return std::max(s.contactWidth, s.coilWidth);
    return s.contactWidth;
}

}  // namespace

wxString StlPlaceErrorText(StlPlaceError error) {
    switch (error) {
    case kStlOk: return "ok";
    case kStlStackFull: return "more than 8 open blocks or branches";
    case kStlMissingBlock: return "no open block for this line";
    case kStlOrAfterOutput: return "OR behind an output or a network line";
    case kStlAndAtEnd: return "AND without an output behind it";
    case kStlBranchMissing: return "MPR or MPP without MPS";
    case kStlBranchOpen: return "block or branch left open";
    case kStlInputMismatch: return "power-flow inputs do not match the instruction";
    case kStlOperandCount: return "wrong number of operands";
    case kStlEdgeInLoad: return "instruction not allowed in load or OR position";
    case kStlTooLarge: return "network larger than 32 x 32 cells";
    case kStlEmpty: return "no instruction";
    }
    return wxString();
}

bool PreCheckStlNetwork(StlNetwork& network, StlPlacement* placement) {
    Builder builder(network.lines);
    std::vector<StlLine> out;
    int errorLine = -1;
    const StlPlaceError err = builder.Read(&out, &errorLine);
    placement->error = err;
    placement->errorLine = errorLine;
    // On failure the lines stay as they were, so errorLine still points at the line that was
    // refused.
    if (err != kStlOk) return false;
    network.lines = std::move(out);
    return true;
}

bool PlaceStlNetwork(StlNetwork& network, StlPlacement* placement) {
    *placement = StlPlacement{};
    if (!PreCheckStlNetwork(network, placement)) return false;
    // After the first read the lines may contain inserted network lines. A fresh builder on the
    // new list gives indexes that fit it, and Layout looks lines up by them.
    Builder builder(network.lines);
    std::vector<StlLine> again;
    int errorLine = -1;
    StlPlaceError err = builder.Read(&again, &errorLine);  // the checked lines read without a split
    if (err == kStlOk) err = builder.Layout(&placement->lines, &placement->width, &placement->height);
    placement->error = err;
    if (err != kStlOk) {
        // A failed layout must not leave partial places or sizes behind for the caller.
        placement->lines.clear();
        placement->width = placement->height = 0;
        return false;
    }
    ResetSeats();
    for (int r = 0; r < placement->height; ++r)
        for (int c = 0; c < placement->width; ++c) {
            const SeatCell& cell = builder.Cell(r, c);
            RungSeat* seat = GetRungSeat(r, c);
            // Kind above, links in the low four bits: kind 20 with links 3 is stored as 20 * 16 +
            // 3 = 323.
            seat->flags = (cell.kind << kSeatKindShift) | (cell.links & kSeatLinkMask);
            // Stored one higher than the line index, so 0 means the seat belongs to no line.
            seat->reference = cell.line + 1;
        }
    return true;
}

// Reads the shared seats, so it must follow the PlaceStlNetwork call of the same network with no
// other placement between. Returns null when the placement failed, has no size or exceeds the
// grid.
std::unique_ptr<CRung> BuildRungFromSeats(CLadder& ladder, const StlNetwork& network, const StlPlacement& placement) {
    if (placement.error != kStlOk || placement.width <= 0 || placement.height <= 0 || GetRungSeat(0, 0) == nullptr ||
        placement.width > kRungSeatColumns || placement.height > kRungSeatRows)
        return nullptr;
    std::vector<int> widths(placement.width, GetLadderDrawSettings().contactWidth);
    for (int r = 0; r < placement.height; ++r)
        for (int c = 0; c < placement.width; ++c)
            widths[c] = std::max(widths[c], ColumnWidthFor(GetRungSeat(r, c)->flags >> kSeatKindShift));

    // The rung is written as a stream image and loaded through the ladder. The order, size and
    // byte order of the fields are therefore part of the stream format: sizes are little-endian,
    // kinds big-endian.
    ByteVector image;
    CByteWriter w(&image);
    w.U16LE(static_cast<uint16_t>(CRung::kStreamVersion));
    w.I32LE(placement.width);
    w.I32LE(placement.height);
    w.I32LE(0);
    // Columns adjoin: with widths 60 and 80 the second one starts at kFirstColumnX + 60.
    int x = kFirstColumnX;
    for (int c = 0; c < placement.width; ++c) {
        w.I32LE(x);
        w.I32LE(widths[c]);
        x += widths[c];
    }
    for (int r = 0; r < placement.height; ++r) {
        w.I32LE(placement.width);
        for (int c = 0; c < placement.width; ++c) {
            const RungSeat* seat = GetRungSeat(r, c);
            const int kind = seat->flags >> kSeatKindShift;
            w.U16BE(static_cast<uint16_t>(kind));
            w.U8(static_cast<uint8_t>(seat->flags & kSeatLinkMask));
            w.U16BE(0);
            // The number of strings comes from the kind, not from the words on the line. Missing
            // operands are written as empty strings and surplus ones are dropped, so the record
            // length always fits the kind.
            const int count = GetInstructionOperandCount(kind);
            wxArrayString ops;
            if (seat->reference > 0 && seat->reference <= static_cast<int>(network.lines.size()))
                ops = Operands(network.lines[seat->reference - 1].text);
            for (int i = 0; i < count; ++i)
                WriteGbkString32(w, i < static_cast<int>(ops.size()) ? ops[i] : wxString(), kOperandTextMax);
        }
    }
    // The network's header element and an empty comment.
    w.U16BE(static_cast<uint16_t>(ElementKind::RUNG_HEADER));
    w.U8(0);
    w.U16BE(0);
    w.String32("");
    return ladder.RungFromImage(image);
}

StlConversion ConvertStlNetworks(std::vector<StlNetwork>& networks, CLadder& ladder) {
    StlConversion result;
    for (StlNetwork& network : networks) {
        StlPlacement placement;
        if (PlaceStlNetwork(network, &placement)) {
            // Built at once, because placing the next network overwrites the seats.
            std::unique_ptr<CRung> rung = BuildRungFromSeats(ladder, network, placement);
            if (rung)
                result.rungs.push_back(std::move(rung));
            else
                ++result.failed;
        } else {
            ++result.failed;
        }
        // Stored for failed networks too, so placements[n] belongs to networks[n]. rungs holds the
        // successes alone and may be shorter.
        result.placements.push_back(std::move(placement));
    }
    return result;
}

wxString FormatStlSeatListing(const std::vector<StlNetwork>& networks, const std::vector<StlPlacement>& placements) {
    wxString out;
    for (size_t n = 0; n < networks.size(); ++n) {
        const StlNetwork& network = networks[n];
        out << network.title << '\n';
        // With fewer placements than networks the listing ends after the first title that has
        // none.
        if (n >= placements.size()) break;
        const StlPlacement& p = placements[n];
        if (p.error != kStlOk) {
            wxString where;
            // errorLine is -1 for errors that belong to the whole network; the text then stands
            // without a line.
            if (p.errorLine >= 0 && p.errorLine < static_cast<int>(network.lines.size()))
                where = ": " + network.lines[p.errorLine].text;
            out << "preCheck error? " << StlPlaceErrorText(p.error) << where << '\n';
            continue;
        }
        // Inserted network lines are part of network.lines by now and are listed with their
        // markers in the column and row fields.
        for (size_t i = 0; i < network.lines.size() && i < p.lines.size(); ++i) {
            const StlLinePlace& l = p.lines[i];
            out << wxString::Format("(%.4d,%.4d,%.4d,%.4d)%-26s\n", l.column, l.row, l.kind, l.links, network.lines[i].text);
        }
        out << wxString::Format("(total,col:%d,rowss%d)\n", p.width, p.height);
    }
    return out;
}
