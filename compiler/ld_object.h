// The logic tree of one network: leaves are the network's elements, segments combine their
// children in series, in parallel, as an output group or as an MPS/MPR/MPP output branch, and
// rung groups start fresh logic paths. Emitting the tree writes the instruction-list lines and,
// while code generation is on, hands every line to the code buffer.
#pragma once

#include <wx/string.h>

#include <memory>
#include <vector>

class CElement;
class CLDObject;
struct CompileContext;

using CLDObjectList = std::vector<std::unique_ptr<CLDObject>>;
using CInstructionLines = std::vector<wxString>;

// Object classes.
enum LDObjectClass { kLDLeaf = 0, kLDSegment = 1, kLDRungGroup = 2 };

// Logic types.
enum LDLogicType {
    kLogicPlain = 0,
    kLogicAnd = 1,
    kLogicOr = 2,
    kLogicOutput = 0x2000,
    kLogicMps = 0x2001,
    kLogicMpr = 0x2002,
    kLogicMpp = 0x2003,
};

// Positions of an emitted object in its logic path.
enum EmitPosition { kPosStart = 0, kPosLoad = 1, kPosAnd = 2, kPosOr = 3 };

// Counters kept while one network is emitted.
struct EmitState {
    int mcsDepth = 0;
    int branchDepth = 0;
    int ldBlocks = 0;
    int errorCode = 0;
    CompileContext* context = nullptr;
};

class CLDObject {
public:
    CLDObject(int objectClass, int logicType) : objectClass_(objectClass), logicType_(logicType) {}
    virtual ~CLDObject() = default;
    CLDObject(const CLDObject&) = delete;
    CLDObject& operator=(const CLDObject&) = delete;

    virtual void DeleteChildren() { children_.clear(); }
    void AddChild(std::unique_ptr<CLDObject> child);
    // Moves every child of other, in order, to the end of this object's children.
    void TakeChildren(CLDObject* other);
    // Emits the object at a position; false on the first error (the state holds its code).
    virtual bool Emit(int position, CInstructionLines& lines, EmitState& state, CElement*& last);
    virtual void Normalize() {}

    int GetLogicType() const { return logicType_; }
    void SetLogicType(int type) { logicType_ = type; }
    int GetObjectClass() const { return objectClass_; }
    bool IsLeaf() const { return objectClass_ == kLDLeaf; }
    CLDObject* GetParent() const { return parent_; }
    const CLDObjectList& Children() const { return children_; }
    CLDObjectList& MutableChildren() { return children_; }
    size_t GetChildCount() const { return children_.size(); }

    bool HasOnlyElements() const;
    bool HasOnlyOutputs() const;
    // Readable trace of the subtree (diagnostics only).
    wxString Dump(int indent = 0) const;

protected:
    bool EmitSequence(int position, CInstructionLines& lines, EmitState& state, CElement*& last);

    int objectClass_;
    int logicType_;
    CLDObject* parent_ = nullptr;
    CLDObjectList children_;
};

// One element of the network (or a placeholder ending an input path of a multi-input box).
class CLDElement : public CLDObject {
public:
    CLDElement() : CLDObject(kLDLeaf, kLogicPlain) {}
    // Binds the leaf to an element in a column; an output kind makes the leaf an output.
    void SetElement(CElement* element, int column);
    // A placeholder leaf: kind 2, output, no element.
    static std::unique_ptr<CLDElement> MakePlaceholder(int column);
    void CopyFrom(const CLDElement& other);
    // False with reason 1 (must stand alone on the rail) or 2 (output without condition).
    bool CheckRailPlacement(int leftNet, int rightNet, int* reason) const;
    bool Emit(int position, CInstructionLines& lines, EmitState& state, CElement*& last) override;

    int GetKind() const { return kind_; }
    int GetColumn() const { return column_; }
    CElement* GetElement() const { return element_; }
    bool IsOutputKind() const;

private:
    int column_ = 0;
    int kind_ = 0;
    int elementWord_ = 0;
    CElement* element_ = nullptr;
};

class CLDRungSeg : public CLDObject {
public:
    explicit CLDRungSeg(int logicType = kLogicPlain) : CLDObject(kLDSegment, logicType) {}
    bool Emit(int position, CInstructionLines& lines, EmitState& state, CElement*& last) override;
    void Normalize() override;
};

// A network's root, or a group of children that starts a fresh logic path.
class CLDRung : public CLDObject {
public:
    CLDRung() : CLDObject(kLDRungGroup, kLogicPlain) {}
    void DeleteChildren() override;
    // Emits the root's children as one logic path; the MCS depth is carried in and out.
    bool EmitRung(CInstructionLines& lines, int& mcsDepth, CElement*& last);
    EmitState& State() { return state_; }

private:
    EmitState state_;
};

// True for element kinds that act on the logic result rather than build it (coils, boxes,
// subroutine calls).
bool IsOutputKind(int kind);
