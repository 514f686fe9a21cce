// Cross-reference entries: where an operand text is used (block, network, row, column, element
// and operand index). The cross reference and the find results keep lists of them.
#pragma once

#include <wx/string.h>

#include <vector>

class CElement;
class CRung;
class CladderInfo;

struct CCrossRefObj {
    wxString text;
    int block = 0;
    int row = 0;
    int column = 0;
    CElement* element = nullptr;
    int operandIndex = 0;
    CRung* network = nullptr;
    // The block itself, so that a reference can name its block and be gone to; null when unknown.
    CladderInfo* blockInfo = nullptr;
};

using CCrossRefList = std::vector<CCrossRefObj>;

// Where a reference pass stands: the block's number and the cell's row and column.
struct CrossRefContext {
    int block = 0;
    int row = 0;
    int column = 0;
    CladderInfo* blockInfo = nullptr;
};
