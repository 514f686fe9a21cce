// The project's cross reference: every operand use the last full compile reported, and the byte
// and bit usage maps of the controller memory areas built from the compile's used operands.
#pragma once

#include <wx/string.h>

#include <vector>

#include "model/cross_ref.h"

class CLadderDoc;
class CCrossTabMrg;

// One row of a usage map: key (byte map: address / 10; bit map: the byte address), its label and
// one usage letter per cell, blank when unused.
struct CCrossByteBit {
    int key = 0;
    wxString label;
    char cells[10] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};

using CCrossByteBitList = std::vector<CCrossByteBit>;

// One memory area of the usage maps: the operand prefixes of its bit, byte, word and double-word
// forms.
struct CrossArea {
    const char* bit;
    const char* byte;
    const char* word;
    const char* dword;
};

constexpr int kCrossAreaCount = 13;
constexpr int kCrossAreaSM = 10;
const CrossArea& GetCrossArea(int index);

// Files the used operands by area and appends the rows they give to the two maps. Every operand
// it files is taken out of `used`; operands of no area (indirect ones, for example) stay there.
void BuildUsageRows(std::vector<wxString>& used, CCrossByteBitList& byteRows, CCrossByteBitList& bitRows);

// The window that shows a manager; it sets its pages up again on Rebuild.
class ICrossRefWindow {
public:
    virtual ~ICrossRefWindow() = default;
    virtual void BindManager(CCrossTabMrg* manager) = 0;
    // Closes the window; it lets go of the manager through SetWindow(nullptr) or not at all.
    virtual void CloseView() = 0;
};

class CCrossTabMrg {
public:
    explicit CCrossTabMrg(CLadderDoc* document);
    virtual ~CCrossTabMrg();
    CCrossTabMrg(const CCrossTabMrg&) = delete;
    CCrossTabMrg& operator=(const CCrossTabMrg&) = delete;

    CLadderDoc* GetDocument() const { return document_; }
    // The project whose used operands the maps are built from (null: none).
    void SetDocument(CLadderDoc* document) { document_ = document; }
    bool IsValid() const { return valid_; }
    // Clearing a clear flag does nothing; otherwise stores it, files the document's used operands
    // into the maps and has a bound window set its pages up again.
    void SetValid(bool valid);

    // The compiler fills the pending entry between these two calls.
    CCrossRefObj* NewRef();
    void CommitRef();
    // The entries of one compiled network, in order.
    void AddReferences(const CCrossRefList& entries);

    void ClearReferences();
    void ClearUsageRows();
    void BuildUsageRows();

    const CCrossRefList& References() const { return references_; }
    const CCrossByteBitList& ByteRows() const { return byteRows_; }
    const CCrossByteBitList& BitRows() const { return bitRows_; }

    ICrossRefWindow* GetWindow() const { return window_; }
    void SetWindow(ICrossRefWindow* window) { window_ = window; }
    // Invalidates and closes a bound window, then empties every list.
    void CloseWindow();

private:
    CLadderDoc* document_;
    bool valid_ = false;
    CCrossRefList references_;
    bool pending_ = false;
    CCrossRefObj pendingRef_;
    CCrossByteBitList byteRows_;
    CCrossByteBitList bitRows_;
    ICrossRefWindow* window_ = nullptr;
};

// Texts of the reference table: the column titles, and the cell texts of one reference (empty
// for a column outside 0..3).
wxString CrossReferenceColumnLabel(int column);
wxString CrossReferenceCellText(const CCrossRefObj& ref, int column);
// Column titles of the usage maps: the byte map's column 0 is "+9", the bit map's "+7".
wxString CrossUsageColumnLabel(int column, int columns);
