// The element properties dialog without its window: the dialog size, where each operand field
// sits over the element's symbol (by the instruction's size class), and saving the field texts
// into the element's operands.
#pragma once

#include <wx/string.h>

#include <vector>

class CElement;

struct InstPropField {
    int x = 0;
    int y = 0;
    int width = 0;
};

struct InstPropLayout {
    std::vector<InstPropField> fields;  // one per operand, in operand order
    int previewTop = 0;                 // where the symbol preview begins
};

// What the layout needs of the window.
struct InstPropMetrics {
    int clientWidth = 0;
    int clientHeight = 0;
    int toolBarHeight = 0;
    int charHeight = 0;
    int fieldHeight = 0;
};

class InstPropForm {
public:
    // Null gives an empty form (no fields).
    explicit InstPropForm(CElement* element);

    CElement* GetElement() const { return element_; }
    int GetKind() const { return kind_; }
    int GetOperandCount() const;
    wxString GetOperandText(int i) const;

    // The element's drawn width, at least 100; 100 high.
    int DialogWidth() const;
    static constexpr int kDialogHeight = 100;

    // The narrowest client width at which each field lying over the symbol is fieldWidth wide; 0 for
    // the fields along the bottom (their width follows the element) and for no fields.
    int WidthForFields(int fieldWidth) const;

    InstPropLayout Layout(const InstPropMetrics& m) const;
    // True when the fields lie along the dialog's bottom edge (boxes with three or more operands).
    bool FieldsAlongBottom() const;
    // The fields of a box with three or more operands: side by side along the bottom, each
    // (elementWidth - 20) / count apart.
    static std::vector<InstPropField> BottomRow(int elementWidth, int count, int clientHeight);

    // Stores every field whose text differs from its operand (case counts) and validates it;
    // untouched operands stay as they are. Returns whether anything changed.
    bool SaveChanges(const std::vector<wxString>& texts);
    bool IsModified() const { return modified_; }

private:
    CElement* element_;
    int kind_ = 0;
    bool modified_ = false;
};
