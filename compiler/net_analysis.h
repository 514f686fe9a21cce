// Network analysis and series-parallel reduction: turns one network's grid of cells into nets
// joined by element nodes (repairing dead wiring in the model on the way), applies the rail and
// last-column placement rules, reduces the graph by series and parallel merges and builds the
// network's logic tree from the result.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "compiler/ld_object.h"

class CElement;
class CRung;
class CRungNetToLDObject;
struct CompileContext;
struct SpTerm;

class CAoNode;
using CAoNodeList = std::vector<CAoNode*>;

// One element node: leads from its left net to its right net.
class CAoNode {
public:
    CAoNode(std::unique_ptr<SpTerm> term, int leftNet, int rightNet);
    virtual ~CAoNode();
    bool IsShortCircuit() const { return leftNet == rightNet; }

    int leftNet;
    int rightNet;
    std::unique_ptr<SpTerm> term;  // the logic the node stands for so far
    size_t slot = 0;               // index in the owner's node list
};

// One net: where wires meet.
class CNetObject {
public:
    explicit CNetObject(int id, uint32_t order = 0) : id_(id), order_(order) {}
    virtual ~CNetObject() = default;

    int GetId() const { return id_; }
    // Creation order; the reduction's choices follow it.
    uint32_t GetOrder() const { return order_; }
    void AddInput(CAoNode* node) { inputs_.push_back(node); }
    void AddOutput(CAoNode* node) { outputs_.push_back(node); }
    void RemoveInput(CAoNode* node);
    void RemoveOutput(CAoNode* node);
    void ReplaceOutput(CAoNode* oldNode, CAoNode* newNode);
    // Not the left rail, and nothing ends here.
    bool IsUnfed() const { return id_ != 1 && outputs_.empty(); }
    // Not the right end, and nothing starts here.
    bool IsUnused() const { return id_ != 0 && inputs_.empty(); }
    bool IsSeriesJoint() const { return inputs_.size() == 1 && outputs_.size() == 1; }
    const CAoNodeList& Inputs() const { return inputs_; }    // nodes starting at this net
    const CAoNodeList& Outputs() const { return outputs_; }  // nodes ending at this net
    unsigned GetDepth() const { return depth_; }
    void SetDepth(unsigned depth) { depth_ = depth; }

private:
    int id_;
    CAoNodeList inputs_;
    CAoNodeList outputs_;
    unsigned depth_ = 0;
    uint32_t order_ = 0;
};

class CRungNetToLDObject {
public:
    static constexpr int kGridSize = 32;

    explicit CRungNetToLDObject(CRung* network);
    virtual ~CRungNetToLDObject();
    CRungNetToLDObject(const CRungNetToLDObject&) = delete;
    CRungNetToLDObject& operator=(const CRungNetToLDObject&) = delete;

    // Analyses and reduces the network; on success its logic-tree root holds the result. On
    // failure the block's compile error is recorded.
    bool Convert(CompileContext* context);

    CNetObject* FindNet(int id) const;
    CNetObject* GetOrCreateNet(int id);
    const std::vector<std::unique_ptr<CNetObject>>& Nets() const { return nets_; }
    const std::vector<std::unique_ptr<CAoNode>>& Nodes() const { return nodes_; }
    // Longest node path from the left rail to every net (memoised, ignoring paths that return to
    // a net already on them).
    void MarkNetDepths();
    bool IsMultiInput() const { return multiInput_; }
    int GetGroupCount() const { return groupCount_; }

private:
    struct Cell {
        int left = -1;
        int right = -1;
        CElement* element = nullptr;
        std::unique_ptr<CLDElement> leaf;
    };

    void LoadGrid();
    bool AssignNets();
    bool AssignNetsPass();
    bool AssignCellNets(int r, int c);
    bool RemoveDeadLinkChain(int r, int c);
    void RemoveDeadVerticalLink(int r, int c);
    void RenumberNet(int from, int to);
    void StoreNetIds();
    void CreateNets();
    bool PlaceElements();
    bool CheckDanglingNets();
    bool Reduce();
    bool MergeAllSeries(bool* shortCircuit);
    bool MergeParallelOnce();
    bool HasShortCircuit() const;
    // The parallel pair each net offers (the first two of its starting nodes with one end),
    // kept up to date as merges change the net, and ordered by the end's depth, then the net's
    // creation order.
    void UpdateParallelPair(CNetObject* net);
    void DropParallelPair(const CNetObject* net);
    bool AttachResult();
    void DeleteNode(CAoNode* node);
    void DeleteNet(CNetObject* net);
    void Fail(int code, CElement* element);
    void FailAtRung(int code);

    int KindAt(int r, int c) const;
    CElement* ElementAt(int r, int c) const;
    int LinksAt(int r, int c) const;
    bool IsEmptyAt(int r, int c) const;
    bool IsWireAt(int r, int c) const;
    void MakeEmpty(int r, int c);
    void ClearLinks(int r, int c, int bits);

    CRung* network_;
    CompileContext* context_ = nullptr;
    std::vector<std::unique_ptr<CNetObject>> nets_;
    std::vector<std::unique_ptr<CAoNode>> nodes_;
    std::unordered_map<int, CNetObject*> netById_;
    struct ParallelPair {
        CAoNode* x = nullptr;
        CAoNode* y = nullptr;
        unsigned depth = 0;
        CNetObject* net = nullptr;
    };
    std::vector<ParallelPair> pairs_;                       // by net creation order
    std::set<std::pair<unsigned, uint32_t>> pairsByDepth_;  // (end depth, net order) of nets with a pair
    Cell grid_[kGridSize][kGridSize];
    int rows_ = 0;
    int cols_ = 0;
    int netCounter_ = 1;
    bool changed_ = false;
    bool multiInput_ = false;
    int groupCount_ = 0;
};
