// Network analysis (nets, dead-wiring repair, placement rules) and the series-parallel reduction
// that builds a network's logic tree.
//
// The reduction merges nodes in series and in parallel into a term tree, then turns the term into
// logic objects by rules that keep the logic of the picture: a parallel joined in series behind
// something else becomes an AND block, a series joined in parallel an OR block, output branches
// behind a common condition get MPS/MPR/MPP only where a branch changes the result, and paths
// from the rail become rung groups.
#include "compiler/net_analysis.h"

#include <algorithm>
#include <map>
#include <utility>

#include "compiler/compile_context.h"
#include "compiler/compile_error.h"
#include "model/block_edit.h"
#include "model/element.h"
#include "model/instruction_table.h"
#include "model/ladder.h"
#include "model/rung.h"

// A series-parallel term: a leaf, a series of terms or a parallel of terms.
struct SpTerm {
    enum Kind { kLeaf, kSeries, kParallel };
    Kind kind = kLeaf;
    std::unique_ptr<CLDElement> leaf;
    std::vector<std::unique_ptr<SpTerm>> parts;
    int row = 0;  // cell of the first leaf: orders parallel branches top to bottom
    int col = 0;
    bool hasOutput = false;
    bool allOutputs = false;
};

namespace {

constexpr int kKindEmpty = 0;
constexpr int kKindWire = 1;
constexpr int kKindInput = 2;   // continuation cell with a power-flow input
constexpr int kKindFiller = 3;  // continuation cell without one
constexpr int kKindNop = 61;

std::unique_ptr<SpTerm> MakeLeafTerm(std::unique_ptr<CLDElement> leaf, int row, int col) {
    auto t = std::make_unique<SpTerm>();
    t->kind = SpTerm::kLeaf;
    t->hasOutput = (leaf->GetLogicType() & kLogicOutput) != 0;  // placeholders too
    t->allOutputs = t->hasOutput;
    t->leaf = std::move(leaf);
    t->row = row;
    t->col = col;
    return t;
}

void Refresh(SpTerm& t) {
    if (t.kind == SpTerm::kLeaf) return;
    t.hasOutput = false;
    t.allOutputs = true;
    for (const auto& p : t.parts) {
        t.hasOutput = t.hasOutput || p->hasOutput;
        t.allOutputs = t.allOutputs && p->allOutputs;
    }
    t.row = t.parts.front()->row;
    t.col = t.parts.front()->col;
    if (t.kind == SpTerm::kParallel) {
        for (const auto& p : t.parts) {
            if (p->row < t.row || (p->row == t.row && p->col < t.col)) {
                t.row = p->row;
                t.col = p->col;
            }
        }
    }
}

// Joins two terms into one of the given kind, flattening nested terms of the same kind. The
// parts of a parallel stay ordered top to bottom (stable: of equal cells the first term's come
// first); both terms' parts are ordered already, so a merge keeps them so.
std::unique_ptr<SpTerm> Join(SpTerm::Kind kind, std::unique_ptr<SpTerm> a, std::unique_ptr<SpTerm> b) {
    std::unique_ptr<SpTerm> t;
    if (a->kind == kind) {
        t = std::move(a);
    } else {
        t = std::make_unique<SpTerm>();
        t->kind = kind;
        t->parts.push_back(std::move(a));
    }
    const auto mid = static_cast<std::ptrdiff_t>(t->parts.size());
    if (b->kind == kind) {
        for (auto& p : b->parts) t->parts.push_back(std::move(p));
    } else {
        t->parts.push_back(std::move(b));
    }
    if (kind == SpTerm::kParallel) {
        std::inplace_merge(t->parts.begin(), t->parts.begin() + mid, t->parts.end(), [](const auto& x, const auto& y) {
            return x->row != y->row ? x->row < y->row : x->col < y->col;
        });
    }
    Refresh(*t);
    return t;
}

// First leaf element of a term (for error positions).
CElement* FirstElement(const SpTerm& t) {
    if (t.kind == SpTerm::kLeaf) return t.leaf->GetElement();
    for (const auto& p : t.parts)
        if (CElement* e = FirstElement(*p)) return e;
    return nullptr;
}

// Builds logic objects from terms. Errors are kept as code and element; the first one wins.
class TreeBuilder {
public:
    int errorCode = 0;
    CElement* errorElement = nullptr;

    // The whole network, from the rail to the right end.
    void BuildTop(std::unique_ptr<SpTerm> term, CLDObject& root) {
        if (term->kind == SpTerm::kParallel && term->hasOutput) {
            for (auto& part : term->parts) {
                if (!part->hasOutput) {
                    Fail(kErrOpenCircuit, FirstElement(*part));
                    return;
                }
                auto group = std::make_unique<CLDRung>();
                Path(std::move(part), *group);
                root.AddChild(std::move(group));
            }
        } else {
            Path(std::move(term), root);
        }
    }

private:
    void Fail(int code, CElement* element) {
        if (errorCode != 0) return;
        errorCode = code;
        errorElement = element;
    }

    static bool IsNopLeaf(const SpTerm& t) { return t.kind == SpTerm::kLeaf && t.leaf->GetKind() == kKindNop; }

    // A fresh logic path: its first part loads, the rest follow in series.
    void Path(std::unique_ptr<SpTerm> term, CLDObject& target) {
        if (term->kind == SpTerm::kLeaf) {
            target.AddChild(std::move(term->leaf));
            return;
        }
        if (term->kind == SpTerm::kParallel) {
            if (term->hasOutput) {
                Fail(kErrReversePowerFlow, FirstElement(*term));
                return;
            }
            Items(std::move(term), target);
            return;
        }
        auto& parts = term->parts;
        size_t first = 0;
        // A NOP passes power and emits nothing.
        while (first + 1 < parts.size() && IsNopLeaf(*parts[first])) ++first;
        if (parts[first]->hasOutput) {
            // An output at the start of a path with more behind it would act on whatever result
            // the controller holds from before; output branches need a condition to share.
            if (parts[first]->kind != SpTerm::kLeaf || first + 1 < parts.size()) {
                Fail(parts[first]->kind == SpTerm::kLeaf ? kErrOutputWithoutCondition : kErrReversePowerFlow,
                     FirstElement(*parts[first]));
                return;
            }
            target.AddChild(std::move(parts[first]->leaf));
            return;
        }
        Items(std::move(parts[first]), target);
        for (size_t i = first + 1; i < parts.size(); ++i) Tail(std::move(parts[i]), i + 1 == parts.size(), target);
    }

    // Something acting on the current result (position AND).
    void Tail(std::unique_ptr<SpTerm> term, bool last, CLDObject& target) {
        if (!term->hasOutput) {
            AndItems(std::move(term), target);
        } else if (term->kind == SpTerm::kLeaf) {
            target.AddChild(std::move(term->leaf));
        } else if (term->kind == SpTerm::kParallel) {
            if (!last) {
                Fail(kErrReversePowerFlow, FirstElement(*term));
                return;
            }
            Branches(std::move(term), target);
        } else {
            for (size_t i = 0; i < term->parts.size(); ++i)
                Tail(std::move(term->parts[i]), last && i + 1 == term->parts.size(), target);
        }
    }

    // Output branches behind a common condition. The result is saved (MPS) before the first
    // branch that changes it when more branches follow, read back (MPR) before a branch when a
    // later branch needs it again, and popped (MPP) before the last branch that needs it.
    void Branches(std::unique_ptr<SpTerm> term, CLDObject& target) {
        auto& parts = term->parts;
        const size_t n = parts.size();
        std::vector<bool> modifies(n);
        for (size_t i = 0; i < n; ++i) {
            if (!parts[i]->hasOutput) {
                Fail(kErrOpenCircuit, FirstElement(*parts[i]));
                return;
            }
            modifies[i] = !parts[i]->allOutputs;
        }
        bool pushed = false;
        bool modified = false;
        for (size_t i = 0; i < n; ++i) {
            int type = kLogicOutput;
            if (modified) {
                bool laterRestore = false;
                for (size_t k = i; k + 1 < n; ++k) laterRestore = laterRestore || modifies[k];
                type = laterRestore ? kLogicMpr : kLogicMpp;
                if (!laterRestore) pushed = false;
                modified = false;
            }
            if (modifies[i] && i + 1 < n && !pushed) {
                type = kLogicMps;
                pushed = true;
            }
            auto seg = std::make_unique<CLDRungSeg>(type);
            Tail(std::move(parts[i]), true, *seg);
            target.AddChild(std::move(seg));
            if (modifies[i]) modified = true;
        }
    }

    // A pure condition that starts a logic block (position LOAD).
    void Items(std::unique_ptr<SpTerm> term, CLDObject& target) {
        switch (term->kind) {
        case SpTerm::kLeaf:
            target.AddChild(std::move(term->leaf));
            break;
        case SpTerm::kSeries:
            Items(std::move(term->parts[0]), target);
            for (size_t i = 1; i < term->parts.size(); ++i) AndItems(std::move(term->parts[i]), target);
            break;
        case SpTerm::kParallel:
            Items(std::move(term->parts[0]), target);
            for (size_t i = 1; i < term->parts.size(); ++i) OrItems(std::move(term->parts[i]), target);
            break;
        }
    }

    // A pure condition ANDed onto the current result.
    void AndItems(std::unique_ptr<SpTerm> term, CLDObject& target) {
        switch (term->kind) {
        case SpTerm::kLeaf:
            target.AddChild(std::move(term->leaf));
            break;
        case SpTerm::kSeries:
            for (auto& p : term->parts) AndItems(std::move(p), target);
            break;
        case SpTerm::kParallel: {
            auto block = std::make_unique<CLDRungSeg>(kLogicAnd);
            Items(std::move(term), *block);
            target.AddChild(std::move(block));
            break;
        }
        }
    }

    // A pure condition ORed onto the current result.
    void OrItems(std::unique_ptr<SpTerm> term, CLDObject& target) {
        switch (term->kind) {
        case SpTerm::kParallel:
            for (auto& p : term->parts) OrItems(std::move(p), target);
            break;
        case SpTerm::kLeaf:
        case SpTerm::kSeries: {
            auto block = std::make_unique<CLDRungSeg>(kLogicOr);
            Items(std::move(term), *block);
            target.AddChild(std::move(block));
            break;
        }
        }
    }
};

}  // namespace

CAoNode::CAoNode(std::unique_ptr<SpTerm> t, int left, int right) : leftNet(left), rightNet(right), term(std::move(t)) {}

CAoNode::~CAoNode() = default;

// ---- CNetObject ----

namespace {
void RemoveFrom(CAoNodeList& list, CAoNode* node) {
    auto it = std::find(list.begin(), list.end(), node);
    if (it != list.end()) list.erase(it);
}
}  // namespace

void CNetObject::RemoveInput(CAoNode* node) { RemoveFrom(inputs_, node); }

void CNetObject::RemoveOutput(CAoNode* node) { RemoveFrom(outputs_, node); }

void CNetObject::ReplaceOutput(CAoNode* oldNode, CAoNode* newNode) {
    auto it = std::find(outputs_.begin(), outputs_.end(), oldNode);
    if (it != outputs_.end())
        *it = newNode;
    else
        outputs_.push_back(newNode);
}

// ---- CRungNetToLDObject ----

CRungNetToLDObject::CRungNetToLDObject(CRung* network) : network_(network) {}

CRungNetToLDObject::~CRungNetToLDObject() {
    nets_.clear();
    nodes_.clear();
}

CNetObject* CRungNetToLDObject::FindNet(int id) const {
    auto it = netById_.find(id);
    return it != netById_.end() ? it->second : nullptr;
}

CNetObject* CRungNetToLDObject::GetOrCreateNet(int id) {
    if (CNetObject* net = FindNet(id)) return net;
    nets_.push_back(std::make_unique<CNetObject>(id, static_cast<uint32_t>(pairs_.size())));
    pairs_.emplace_back();
    netById_[id] = nets_.back().get();
    return nets_.back().get();
}

// The order of the remaining nodes means nothing: the last one is moved into the gap.
void CRungNetToLDObject::DeleteNode(CAoNode* node) {
    const size_t slot = node->slot;
    if (slot >= nodes_.size() || nodes_[slot].get() != node) return;
    if (slot + 1 != nodes_.size()) {
        nodes_[slot] = std::move(nodes_.back());
        nodes_[slot]->slot = slot;
    }
    nodes_.pop_back();
}

void CRungNetToLDObject::DeleteNet(CNetObject* net) {
    DropParallelPair(net);
    auto found = netById_.find(net->GetId());
    if (found != netById_.end() && found->second == net) netById_.erase(found);
    auto it = std::find_if(nets_.begin(), nets_.end(), [net](const auto& n) { return n.get() == net; });
    if (it != nets_.end()) nets_.erase(it);
}

void CRungNetToLDObject::Fail(int code, CElement* element) {
    if (network_ != nullptr && network_->GetBlock() != nullptr) SetCompileError(*network_->GetBlock(), code, element);
}

void CRungNetToLDObject::FailAtRung(int code) { Fail(code, GetFirstElementOfRung(network_)); }

bool CRungNetToLDObject::Convert(CompileContext* context) {
    context_ = context;
    multiInput_ = false;
    groupCount_ = 0;
    if (network_ == nullptr) return false;
    // The grid holds the largest network the editor builds; anything larger did not come from it.
    if (network_->GetRowCount() > kGridSize || network_->GetColumnCount() > kGridSize) {
        FailAtRung(kErrUnknown);
        return false;
    }
    bool ok = AssignNets();
    if (ok) StoreNetIds();
    if (ok) CreateNets();
    if (ok) ok = PlaceElements();
    if (ok) ok = !CheckDanglingNets();
    if (ok) {
        MarkNetDepths();
        ok = Reduce();
    }
    if (ok) ok = AttachResult();
    return ok;
}

// ---- grid access ----

CElement* CRungNetToLDObject::ElementAt(int r, int c) const {
    if (r < 0 || c < 0 || r >= rows_ || c >= cols_) return nullptr;
    return grid_[r][c].element;
}

int CRungNetToLDObject::KindAt(int r, int c) const {
    const CElement* e = ElementAt(r, c);
    return e != nullptr ? e->GetKind() : kKindEmpty;
}

int CRungNetToLDObject::LinksAt(int r, int c) const {
    const CElement* e = ElementAt(r, c);
    return e != nullptr ? (e->GetLinkFlags() & LinkFlag::BOTH) : 0;
}

bool CRungNetToLDObject::IsEmptyAt(int r, int c) const {
    const int k = KindAt(r, c);
    return k == kKindEmpty || k == kKindFiller;
}

bool CRungNetToLDObject::IsWireAt(int r, int c) const { return KindAt(r, c) == kKindWire; }

void CRungNetToLDObject::MakeEmpty(int r, int c) {
    if (CElement* e = ElementAt(r, c)) e->SetKind(kKindEmpty);
}

void CRungNetToLDObject::ClearLinks(int r, int c, int bits) {
    if (CElement* e = ElementAt(r, c)) e->ClearLinkFlags(bits);
}

void CRungNetToLDObject::LoadGrid() {
    for (auto& row : grid_) {
        for (Cell& cell : row) {
            cell.left = cell.right = -1;
            cell.element = nullptr;
            cell.leaf.reset();
        }
    }
    rows_ = std::min(network_->GetRowCount(), kGridSize);
    cols_ = std::min(network_->GetColumnCount(), kGridSize);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c) grid_[r][c].element = network_->GetElementAt(r, c);
}

void CRungNetToLDObject::RenumberNet(int from, int to) {
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < cols_; ++c) {
            if (grid_[r][c].left == from) grid_[r][c].left = to;
            if (grid_[r][c].right == from) grid_[r][c].right = to;
        }
    }
}

bool CRungNetToLDObject::AssignNets() {
    LoadGrid();
    bool ok = false;
    bool repaired = false;
    // Every repeated pass removes at least one cell or link, so the count is bounded.
    for (int pass = 0; pass <= kGridSize * kGridSize * 3; ++pass) {
        changed_ = false;
        ok = AssignNetsPass();
        if (!changed_) break;
        repaired = true;
    }
    // The repair is an edit of the block like any other; the compile has discarded the history.
    CLadder* ladder = network_->GetBlock();
    if (repaired && ladder != nullptr && ladder->GetBlock() != nullptr) {
        CBlockEdit edit(ladder->GetBlock(), BlockChangeKind::kRepair, CBlockEdit::kWithoutUndo);
        edit.SaveRung(network_, nullptr);
        edit.Commit();
    } else if (repaired && ladder != nullptr) {
        ladder->SetModified(true);
    }
    return ok;
}

bool CRungNetToLDObject::AssignNetsPass() {
    netCounter_ = 1;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c) grid_[r][c].left = grid_[r][c].right = -1;
    for (int r = 0; r < rows_; ++r) {
        grid_[r][0].left = 1;
        if (IsWireAt(r, 0)) grid_[r][0].right = 1;
    }
    bool ok = true;
    for (int c = 1; c < cols_ && ok; ++c)
        for (int r = 0; r < rows_ && ok; ++r) ok = AssignCellNets(r, c);
    if (ok && cols_ > 0) {
        for (int r = 0; r < rows_; ++r)
            if (!IsEmptyAt(r, cols_ - 1)) grid_[r][cols_ - 1].right = 0;
    }
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < cols_; ++c) {
            if (!IsEmptyAt(r, c)) continue;
            grid_[r][c].right = -1;
            if (CElement* e = ElementAt(r, c)) e->SetNetId(-1, false);
        }
    }
    return ok;
}

bool CRungNetToLDObject::AssignCellNets(int r, int c) {
    CElement* e = ElementAt(r, c);
    // A link counts only when the neighbour links back.
    if (e != nullptr) {
        if ((e->GetLinkFlags() & LinkFlag::UP) && !(r > 0 && (LinksAt(r - 1, c) & LinkFlag::DOWN)))
            e->ClearLinkFlags(LinkFlag::UP);
        if ((e->GetLinkFlags() & LinkFlag::DOWN) && !(r + 1 < rows_ && (LinksAt(r + 1, c) & LinkFlag::UP)))
            e->ClearLinkFlags(LinkFlag::DOWN);
    }
    const bool up = (LinksAt(r, c) & LinkFlag::UP) != 0;
    const bool down = (LinksAt(r, c) & LinkFlag::DOWN) != 0;
    const bool empty = IsEmptyAt(r, c);
    const bool wire = IsWireAt(r, c);
    Cell& cell = grid_[r][c];
    Cell& left = grid_[r][c - 1];
    auto setNets = [&](int n) {
        cell.left = n;
        if (wire) cell.right = n;
        left.right = n;
    };
    const int aboveLeft = r > 0 ? grid_[r - 1][c].left : -1;

    if (IsEmptyAt(r, c - 1)) {
        if (up) {
            if (empty && !down) {
                RemoveDeadVerticalLink(r, c);
                return true;
            }
            setNets(aboveLeft);
            return true;
        }
        if (down) {
            if (empty) {
                ClearLinks(r, c, LinkFlag::DOWN);
                ClearLinks(r + 1, c, LinkFlag::UP);
            } else {
                setNets(++netCounter_);
            }
            return true;
        }
        if (wire) {
            MakeEmpty(r, c);
            changed_ = true;
            return true;
        }
        if (!empty) {
            Fail(kErrNoPower, e);
            return false;
        }
        return true;
    }

    if (IsWireAt(r, c - 1)) {
        if (up) {
            const int a = aboveLeft;
            const int b = left.right;
            if (a >= 0 && b >= 0 && a != b) {
                if (a == 1)
                    RenumberNet(b, 1);
                else if (b == 1)
                    RenumberNet(a, 1);
                else
                    RenumberNet(std::min(a, b), std::max(a, b));
            }
            const int merged = grid_[r - 1][c].left >= 0 ? grid_[r - 1][c].left : left.right;
            cell.left = merged;
            if (wire) cell.right = merged;
            return true;
        }
        if (!empty) {
            setNets(left.right);
            return true;
        }
        if (down) {
            cell.left = left.right;
            return true;
        }
        left.right = -1;
        MakeEmpty(r, c - 1);
        changed_ = true;
        if (c > 1) return RemoveDeadLinkChain(r, c);
        return true;
    }

    // An element on the left.
    if (up) {
        setNets(aboveLeft);
        return true;
    }
    if (empty && !down) {
        Fail(kErrOpenCircuit, e);
        return false;
    }
    setNets(++netCounter_);
    return true;
}

bool CRungNetToLDObject::RemoveDeadLinkChain(int r, int c) {
    int k = c - 1;
    while (LinksAt(r, k) == 0 && IsWireAt(r, k - 1) && k > 0) {
        grid_[r][k - 1].right = -1;
        MakeEmpty(r, k - 1);
        grid_[r][k].left = -1;
        changed_ = true;
        --k;
    }
    RemoveDeadVerticalLink(r, k);
    if (LinksAt(r, k) == 0 && k > 0 && !IsEmptyAt(r, k - 1)) {
        Fail(kErrOpenCircuit, ElementAt(r, k));
        return false;
    }
    return true;
}

void CRungNetToLDObject::RemoveDeadVerticalLink(int r, int c) {
    if (r < 1 || c < 1) return;
    for (int i = r; i >= 1; --i) {
        if (!IsEmptyAt(i, c - 1) || !IsEmptyAt(i, c) || LinksAt(i, c) != LinkFlag::UP) break;
        grid_[i][c - 1].right = -1;
        grid_[i][c].left = -1;
        ClearLinks(i, c, LinkFlag::UP);
        ClearLinks(i - 1, c, LinkFlag::DOWN);
        changed_ = true;
    }
}

void CRungNetToLDObject::StoreNetIds() {
    for (int c = 0; c < cols_; ++c) {
        for (int r = 0; r < rows_; ++r) {
            if (CElement* e = ElementAt(r, c)) {
                e->SetNetId(grid_[r][c].left, true);
                e->SetNetId(grid_[r][c].right, false);
            }
        }
    }
}

void CRungNetToLDObject::CreateNets() {
    for (int c = 0; c < cols_; ++c) {
        for (int r = 0; r < rows_; ++r) {
            if (IsEmptyAt(r, c) || IsWireAt(r, c)) continue;
            GetOrCreateNet(grid_[r][c].left);
            GetOrCreateNet(grid_[r][c].right);
        }
    }
}

bool CRungNetToLDObject::PlaceElements() {
    if (cols_ == 0) return true;
    const int last = cols_ - 1;
    for (int c = 0; c < last; ++c) {
        for (int r = 0; r < rows_; ++r) {
            if (IsEmptyAt(r, c) || IsWireAt(r, c)) continue;
            // An input cell belongs under a box in the last column; anywhere else it would
            // stand for a contact that loads nothing.
            if (KindAt(r, c) == kKindInput) {
                Fail(kErrReversePowerFlow, ElementAt(r, c));
                return false;
            }
            grid_[r][c].leaf = std::make_unique<CLDElement>();
            grid_[r][c].leaf->SetElement(ElementAt(r, c), c);
        }
    }
    CElement* pending = nullptr;
    int pendingInputs = 0;
    bool seenMultiRow = false;
    for (int r = 0; r < rows_; ++r) {
        if (IsEmptyAt(r, last) || IsWireAt(r, last)) continue;
        CElement* e = ElementAt(r, last);
        const int kind = e->GetKind();
        if (kind == kKindInput) {
            if (pending == nullptr) {
                Fail(kErrReversePowerFlow, e);
                return false;
            }
            if (--pendingInputs == 0) {
                grid_[r][last].leaf = std::make_unique<CLDElement>();
                grid_[r][last].leaf->SetElement(pending, last);
                pending = nullptr;
            } else {
                grid_[r][last].leaf = CLDElement::MakePlaceholder(last);
            }
            continue;
        }
        if (e->IsMultiRow()) {
            bool valid = !seenMultiRow;
            for (int i = 0; i < rows_ && valid; ++i) {
                if (i == r) continue;
                const int k = KindAt(i, last);
                if (IsEmptyAt(i, last) || k == kKindInput) continue;
                if (!HasSeveralInputs(k)) valid = false;
                if (ElementAt(i, last) != nullptr && ElementAt(i, last)->IsMultiRow()) valid = false;
            }
            if (!valid) {
                Fail(kErrReversePowerFlow, e);
                return false;
            }
            seenMultiRow = true;
            groupCount_ = GetElementInputCount(kind);
            if (groupCount_ > 1) multiInput_ = true;
            if (groupCount_ <= 1) {
                grid_[r][last].leaf = std::make_unique<CLDElement>();
                grid_[r][last].leaf->SetElement(e, last);
            } else {
                grid_[r][last].leaf = CLDElement::MakePlaceholder(last);
                pending = e;
                pendingInputs = groupCount_ - 1;
            }
            continue;
        }
        grid_[r][last].leaf = std::make_unique<CLDElement>();
        grid_[r][last].leaf->SetElement(e, last);
    }
    bool ok = true;
    for (int r = 0; r < rows_ && ok; ++r) {
        for (int c = 0; c < cols_ && ok; ++c) {
            Cell& cell = grid_[r][c];
            if (!cell.leaf) continue;
            auto copy = std::make_unique<CLDElement>();
            copy->CopyFrom(*cell.leaf);
            int reason = 0;
            if (!copy->CheckRailPlacement(cell.left, cell.right, &reason)) {
                Fail(reason == 1 ? kErrDirectOutConditional : kErrOutputWithoutCondition, cell.element);
                ok = false;
                break;
            }
            auto node = std::make_unique<CAoNode>(MakeLeafTerm(std::move(copy), r, c), cell.left, cell.right);
            GetOrCreateNet(cell.left)->AddInput(node.get());
            GetOrCreateNet(cell.right)->AddOutput(node.get());
            node->slot = nodes_.size();
            nodes_.push_back(std::move(node));
        }
    }
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c) grid_[r][c].leaf.reset();
    return ok;
}

bool CRungNetToLDObject::CheckDanglingNets() {
    for (const auto& net : nets_) {
        if (net->IsUnfed()) {
            FailAtRung(kErrNoPower);
            return true;
        }
        if (net->IsUnused()) {
            FailAtRung(kErrOpenCircuit);
            return true;
        }
    }
    return false;
}

// Longest path over the nets reached from the rail, in a topological order of the graph
// without the edges that lead back to a net on the current path.
void CRungNetToLDObject::MarkNetDepths() {
    CNetObject* rail = FindNet(1);
    if (rail == nullptr) return;
    std::map<const CNetObject*, int> state;  // 0 new, 1 on the path, 2 done
    std::vector<CNetObject*> order;          // reverse post-order
    struct Frame {
        CNetObject* net;
        size_t next;
    };
    std::vector<Frame> stack{{rail, 0}};
    state[rail] = 1;
    std::vector<std::pair<CNetObject*, CNetObject*>> forward;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next < f.net->Inputs().size()) {
            CNetObject* to = FindNet(f.net->Inputs()[f.next++]->rightNet);
            if (to == nullptr) continue;
            const int s = state[to];
            if (s == 1) continue;  // back to a net on the path: no longer path this way
            forward.emplace_back(f.net, to);
            if (s == 0) {
                state[to] = 1;
                stack.push_back(Frame{to, 0});
            }
            continue;
        }
        state[f.net] = 2;
        order.push_back(f.net);
        stack.pop_back();
    }
    std::reverse(order.begin(), order.end());
    std::map<const CNetObject*, unsigned> depth;
    for (CNetObject* n : order) depth[n] = 0;
    std::map<const CNetObject*, std::vector<CNetObject*>> next;
    for (const auto& e : forward) next[e.first].push_back(e.second);
    for (CNetObject* n : order) {
        for (CNetObject* to : next[n]) depth[to] = std::max(depth[to], depth[n] + 1);
        n->SetDepth(std::max(n->GetDepth(), depth[n]));
    }
}

bool CRungNetToLDObject::HasShortCircuit() const {
    for (const auto& node : nodes_)
        if (node->IsShortCircuit()) return true;
    return false;
}

// Merges every net that joins one node to one other, first net first. A merge changes no net's
// counts and no net before it, so one pass in order meets every joint the restart-after-each-
// merge order would; the second pass only confirms it.
bool CRungNetToLDObject::MergeAllSeries(bool* shortCircuit) {
    bool merged = false;
    bool again = true;
    while (again) {
        again = false;
        for (size_t i = 0; i < nets_.size();) {
            CNetObject* net = nets_[i].get();
            if (net->GetId() == 0 || net->GetId() == 1 || !net->IsSeriesJoint()) {
                ++i;
                continue;
            }
            CAoNode* a = net->Outputs()[0];  // ends here
            CAoNode* b = net->Inputs()[0];   // starts here
            if (a == b) {                    // a loop on one net: reported as a short circuit
                ++i;
                continue;
            }
            a->term = Join(SpTerm::kSeries, std::move(a->term), std::move(b->term));
            a->rightNet = b->rightNet;
            if (a->IsShortCircuit()) *shortCircuit = true;
            if (CNetObject* end = FindNet(b->rightNet)) end->ReplaceOutput(b, a);
            DeleteNode(b);
            DeleteNet(net);  // the next net moves to index i
            if (CNetObject* start = FindNet(a->leftNet)) UpdateParallelPair(start);
            merged = again = true;
        }
    }
    return merged;
}

void CRungNetToLDObject::DropParallelPair(const CNetObject* net) {
    ParallelPair& pair = pairs_[net->GetOrder()];
    if (pair.net != nullptr) pairsByDepth_.erase({pair.depth, net->GetOrder()});
    pair = ParallelPair();
}

void CRungNetToLDObject::UpdateParallelPair(CNetObject* net) {
    DropParallelPair(net);
    const CAoNodeList& in = net->Inputs();
    for (size_t k = 1; k < in.size(); ++k) {
        for (size_t j = 0; j < k; ++j) {
            if (in[j]->rightNet != in[k]->rightNet) continue;
            const CNetObject* end = FindNet(in[k]->rightNet);
            ParallelPair& pair = pairs_[net->GetOrder()];
            pair.x = in[j];
            pair.y = in[k];
            pair.depth = end != nullptr ? end->GetDepth() : 0;
            pair.net = net;
            pairsByDepth_.insert({pair.depth, net->GetOrder()});
            return;
        }
    }
}

bool CRungNetToLDObject::MergeParallelOnce() {
    // Nearest common end first, as the depths order them; among equals the first net.
    if (pairsByDepth_.empty()) return false;
    const ParallelPair pair = pairs_[pairsByDepth_.begin()->second];
    CAoNode* bestX = pair.x;
    CAoNode* bestY = pair.y;
    bestX->term = Join(SpTerm::kParallel, std::move(bestX->term), std::move(bestY->term));
    if (CNetObject* end = FindNet(bestY->rightNet)) end->RemoveOutput(bestY);
    pair.net->RemoveInput(bestY);
    DeleteNode(bestY);
    UpdateParallelPair(pair.net);
    return true;
}

bool CRungNetToLDObject::Reduce() {
    pairsByDepth_.clear();
    for (auto& pair : pairs_) pair = ParallelPair();
    for (const auto& net : nets_) UpdateParallelPair(net.get());
    bool shortCircuit = HasShortCircuit();
    // Each merge removes a node, so the loop ends.
    for (;;) {
        bool changed = MergeAllSeries(&shortCircuit);
        if (shortCircuit) {
            FailAtRung(kErrShortCircuit);
            return false;
        }
        changed = MergeParallelOnce() || changed;
        if (!changed) break;
    }
    if (nodes_.size() > 1) {
        FailAtRung(kErrReversePowerFlow);
        return false;
    }
    if (nodes_.size() == 1 && (nodes_[0]->leftNet != 1 || nodes_[0]->rightNet != 0)) {
        FailAtRung(kErrReversePowerFlow);
        return false;
    }
    return true;
}

bool CRungNetToLDObject::AttachResult() {
    if (nodes_.empty()) return true;
    std::unique_ptr<SpTerm> term = std::move(nodes_[0]->term);
    if (multiInput_) {
        // Every input of the box must reduce to its own path from the rail, the box last.
        bool valid = term->kind == SpTerm::kParallel && static_cast<int>(term->parts.size()) == groupCount_;
        for (size_t i = 0; valid && i < term->parts.size(); ++i) {
            const SpTerm* p = term->parts[i].get();
            while (p->kind == SpTerm::kSeries) p = p->parts.back().get();
            const bool isLast = i + 1 == term->parts.size();
            valid = p->kind == SpTerm::kLeaf && (isLast ? p->leaf->GetKind() != kKindInput : p->leaf->GetKind() == kKindInput);
        }
        if (!valid) {
            FailAtRung(kErrReversePowerFlow);
            return false;
        }
    }
    CLDRung* root = network_->GetLogicTree();
    if (root == nullptr) return false;
    TreeBuilder builder;
    builder.BuildTop(std::move(term), *root);
    if (builder.errorCode != 0) {
        root->DeleteChildren();
        Fail(builder.errorCode, builder.errorElement);
        return false;
    }
    return true;
}
