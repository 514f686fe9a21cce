// The two ways of picking an instruction without their windows: the instruction navigator's
// pages, categories and lists (by browse code and controller instruction level), and the
// instruction tree's categories, entries, greying and subroutine list.
#pragma once

#include <wx/string.h>

#include <vector>

class CladderManager;

// ---- instruction navigator ----------------------------------------------------------------------

namespace InstBrowse {
constexpr int kPageContacts = 0;
constexpr int kPageCoils = 1;
constexpr int kPageFunctions = 2;
constexpr int kPageCount = 3;

// Category list entries of a page (entry 0 "所有指令").
std::vector<wxString> Categories(int page);
// Element kinds of a page's instruction list for a category, in list order: for each browse
// code of the page (the selected one, or all for category 0), instruction kinds with that code whose
// level is at most cpuLevel. Empty for an unknown page or category.
std::vector<int> Kinds(int page, int category, int cpuLevel);
}  // namespace InstBrowse

// ---- instruction tree ---------------------------------------------------------------------------

// The node kinds the tree's item data carries.
namespace InsItemType {
constexpr int kRoot = 0;
constexpr int kFavourites = 1;
constexpr int kCategory = 2;
constexpr int kLibraries = 3;
constexpr int kSubroutines = 4;
constexpr int kInstruction = 6;
constexpr int kSubroutine = 9;
}  // namespace InsItemType

struct InstructionTreeEntry {
    wxString text;
    int type = InsItemType::kInstruction;
    int value = 0;  // element kind, or subroutine number
    bool enabled = false;
    int image = 0;
};

struct InstructionTreeCategory {
    wxString text;
    int type = InsItemType::kCategory;
    int image = 0;
    std::vector<InstructionTreeEntry> entries;
};

namespace InstructionTree {
// "指令(CPU%s)" with the CPU type's name, "未设定" without a project (cpuType < 0).
wxString RootText(int cpuType);
constexpr int kRootImage = 8;
constexpr int kCategoryCount = 20;
constexpr int kSubroutineCategory = 19;  // index of "子程序"
// The twenty categories with their instruction entries (the subroutine category empty).
std::vector<InstructionTreeCategory> Build(int cpuLevel);
// The subroutine entries of a project's blocks ("name(SBR n)"); empty without a manager.
std::vector<InstructionTreeEntry> Subroutines(const CladderManager* manager);
// Image of an instruction entry by shape, greyed when not enabled.
int InstructionImage(int kind, bool enabled);
// The element kind an entry places (400 + n for subroutine n); 0 when it places nothing.
int PlacedKind(int type, int value, bool enabled);
}  // namespace InstructionTree
