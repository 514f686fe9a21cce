// The project tree of the workspace without its window: the nodes of an open project with their
// kinds, texts and pictures, the popup items of each node kind, the enable rule of the tree's
// commands, and the insertion and deletion of program blocks behind those commands.
#pragma once

#include "ladderview/reference_tables.h"

#include <wx/string.h>

#include <vector>

class CLadderDoc;
class CladderInfo;

// Node kinds.
namespace BrowKind {
constexpr int kProject = 0;
constexpr int kProgramBlocks = 1;
constexpr int kSymbolTables = 2;
constexpr int kStatusCharts = 3;
constexpr int kDataBlocks = 4;
constexpr int kSystemBlock = 5;
constexpr int kCrossReference = 6;
constexpr int kCommunications = 7;
constexpr int kCycleBlock = 8;
constexpr int kInterruptBlock = 9;
constexpr int kSubroutineBlock = 10;
constexpr int kSystemSymbols = 11;
constexpr int kUserSymbols = 12;
constexpr int kStatusChart = 13;
constexpr int kMemoryTable = 14;
constexpr int kCount = 15;
}  // namespace BrowKind

struct ProjectTreeNode {
    int kind = BrowKind::kProject;
    void* object = nullptr;
    wxString name;   // used in the "Delete " item
    wxString text;   // shown in the tree
    int image = -1;
    int selectedImage = -1;
    std::vector<ProjectTreeNode> children;
};

struct PopupItem {
    enum Type { Item, Separator, Submenu } type = Item;
    int id = 0;
    wxString text;
    std::vector<PopupItem> items;  // of a submenu
};

enum class EnableState { Unchanged, Enabled, Disabled };

class ProjectTreeModel {
public:
    // Built-in icon numbers of the tree's pictures 0 to 13.
    static const std::vector<int>& IconNumbers();

    // Texts of the fixed nodes under the root, in tree order.
    static std::vector<wxString> FixedNodeTexts();
    // The project path up to its last "." and "(CPU <type name>)".
    static wxString RootText(const wxString& path, int cpuType);
    // The node text of a block: its name and "(" identifier ")".
    static wxString BlockText(const CladderInfo& block);
    // Picture of a block node: 2, or 3 when the block carries a user title.
    static int BlockImage(const CladderInfo& block);

    // The whole tree of a project; false (empty root) without one.
    static bool Build(CLadderDoc* doc, const IReferenceTables* tables, ProjectTreeNode* root);

    // Popup contents by node kind (bits of the item table) and the items built from them.
    static int PopupBits(int kind);
    static std::vector<PopupItem> PopupItems(int kind, const wxString& name);

    // The tree's enable rule for 6079..6096 (node kind -1 when the node has no data); the items
    // that have no effect (6081-6083, 6093-6095) are always disabled.
    static EnableState EnableRule(int id, bool hasCurrentItem, int kind, bool monitoring);

    // Inserting a block for 6084 (cycle), 6085 (subroutine), 6086 (interrupt): the new block with
    // one network, the project marked modified; null (nothing changed) when the kind's list is
    // full or the project has no room for another network, the user told which limit.
    static CladderInfo* InsertBlock(CLadderDoc* doc, int commandId);
    // Deletes a block; false (nothing changed) for the main block "OB0" or a block not in the
    // project. The ladder work window is told the program changed.
    static bool DeleteBlock(CLadderDoc* doc, CladderInfo* block);
};
