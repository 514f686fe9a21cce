// The instruction tree of the workspace.
#include "editor/ui/instruction_tree.h"

#include "base/text.h"
#include "editor/instruction_catalog.h"
#include "editor/ui/ladder_canvas.h"
#include "editor/ui/ladder_edit_input.h"
#include "ladderview/ui/view_host.h"
#include "gui/core/command_ids.h"
#include "gui/ui/builtin_images.h"
#include "model/cpu_types.h"
#include "model/ladder_doc.h"
#include "model/ladder_manager.h"
#include "model/model_services.h"
#include "model/project_host.h"

#include <wx/imaglist.h>
#include <wx/menu.h>

// Shows the instruction categories and the project's subroutines as tree nodes, and turns a double
// click or a drop on a ladder cell into a command posted to the main window. Nodes carry an
// InsItemData, from which PlaceItem works out the element kind to place. A drag runs through plain
// mouse handlers: OnBeginDrag arms it, OnMotion moves the drop mark from cell to cell, and
// OnLeftUp removes the mark, makes the cell current and places the entry. The marked element and
// its canvas are kept between those events, so each step depends on what the one before it left.
wxBEGIN_EVENT_TABLE(TreeCtrlInstruct, wxTreeCtrl)
    EVT_TREE_BEGIN_DRAG(wxID_ANY, TreeCtrlInstruct::OnBeginDrag)
    EVT_MOTION(TreeCtrlInstruct::OnMotion)
    EVT_LEFT_UP(TreeCtrlInstruct::OnLeftUp)
    EVT_TREE_ITEM_ACTIVATED(wxID_ANY, TreeCtrlInstruct::OnActivated)
    EVT_TREE_ITEM_EXPANDING(wxID_ANY, TreeCtrlInstruct::OnExpanding)
    EVT_TREE_ITEM_MENU(wxID_ANY, TreeCtrlInstruct::OnItemMenu)
    EVT_SIZE(TreeCtrlInstruct::OnSize)
    EVT_TREE_ITEM_GETTOOLTIP(wxID_ANY, TreeCtrlInstruct::OnNothing)
    EVT_TREE_END_DRAG(wxID_ANY, TreeCtrlInstruct::OnNothing)
wxEND_EVENT_TABLE()

TreeCtrlInstruct::TreeCtrlInstruct(wxWindow* parent)
    : wxTreeCtrl(parent, wxID_ANY, wxPoint(0, 0), wxSize(200, 600), wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxNO_BORDER,
                 wxDefaultValidator, "treeCtrl") {
    // Tree image numbers are positions in this list and not built-in icon numbers: image 0 is icon
    // 23 and image 29 is icon 52.
    auto* images = new wxImageList(16, 16, true, 30);
    for (int i = 0; i < 30; ++i) images->Add(GetBuiltinIcon(23 + i));
    // AssignImageList hands the list to the control, which deletes it; SetImageList would leave
    // that to the caller.
    AssignImageList(images);
    Fill();
}

// The static_cast holds because the nodes are created here with an InsItemData. An invalid item
// gives null, which callers have to check.
InsItemData* TreeCtrlInstruct::GetData(const wxTreeItemId& item) const {
    return item.IsOk() ? static_cast<InsItemData*>(GetItemData(item)) : nullptr;
}

// Without a document the tree is still built, with controller type -1 and instruction level 0.
// Deleting the items also deletes their InsItemData.
void TreeCtrlInstruct::Fill() {
    DeleteAllItems();
    CLadderDoc* doc = ProjectHost().GetDocument();
    const int cpuType = doc != nullptr ? ProjectHost().GetCpuType() : -1;
    const int level = doc != nullptr ? GetCpuInstructionLevel(cpuType) : 0;
    const wxTreeItemId root =
        AddRoot(InstructionTree::RootText(cpuType), InstructionTree::kRootImage, -1, new InsItemData(InsItemType::kRoot));
    const std::vector<InstructionTreeCategory> categories = InstructionTree::Build(level);
    for (size_t i = 0; i < categories.size(); ++i) {
        const InstructionTreeCategory& c = categories[i];
        const wxTreeItemId node = AppendItem(root, c.text, c.image, -1, new InsItemData(c.type));
        for (const InstructionTreeEntry& e : c.entries)
            AppendItem(node, e.text, e.image, -1, new InsItemData(e.value, e.enabled));
        // The node is picked by its position among the categories and kept, so that
        // FillSubroutines can later refill it alone.
        if (static_cast<int>(i) == InstructionTree::kSubroutineCategory) subroutines_ = node;
    }
    FillSubroutines();
    Expand(root);
}

// Replaces the children of one node and leaves the rest of the tree as it is. The old children go
// before the document is checked, so without a document the category ends up empty.
void TreeCtrlInstruct::FillSubroutines() {
    if (!subroutines_.IsOk()) return;
    DeleteChildren(subroutines_);
    CLadderDoc* doc = ProjectHost().GetDocument();
    if (doc == nullptr || doc->GetLadderManager() == nullptr) return;
    for (const InstructionTreeEntry& e : InstructionTree::Subroutines(doc->GetLadderManager())) {
        auto* data = new InsItemData(InsItemType::kSubroutine);
        // The one-argument constructor leaves value at 0 and enabled at false, so both are set
        // here for PlaceItem to read.
        data->value = e.value;
        data->enabled = true;
        AppendItem(subroutines_, e.text, e.image, -1, data);
    }
}

// True means that the command was posted, not that an element has been placed; a kind of 0 stands
// for nothing to place.
bool TreeCtrlInstruct::PlaceItem(const wxTreeItemId& item) {
    const InsItemData* data = GetData(item);
    if (data == nullptr) return false;
    const int kind = InstructionTree::PlacedKind(data->type, data->value, data->enabled);
    if (kind == 0) return false;
    wxCommandEvent place(wxEVT_MENU, CMD_PLACE_INSTRUCTION);
    place.SetInt(kind);
    ViewHost().PostToFrame(place);
    return true;
}

// FinishDrag leaves targetCanvas_ set, so the state of an earlier drag is reset here.
void TreeCtrlInstruct::BeginDrag(const wxTreeItemId& item) {
    dragging_ = true;
    dragItem_ = item;
    overCell_ = false;
    target_ = nullptr;
    targetCanvas_ = nullptr;
}

void TreeCtrlInstruct::TrackDrag(const wxPoint& screen) {
    if (!dragging_) return;
    wxWindow* under = wxFindWindowAtPoint(screen);
    auto* canvas = dynamic_cast<CLadderCanvas*>(under);
    // The null test comes before GetLabel. Over any other window the method returns early, and the
    // last mark and target stay.
    if (under == this || canvas == nullptr || canvas->GetLabel() != "ldview") return;
    LadderCanvasEditInput* input = GetEditInput(canvas);
    if (input == nullptr) return;
    CElement* cell = canvas->ElementAtScreenPoint(screen);
    // A mark left on another canvas goes first.
    if (targetCanvas_ != nullptr && targetCanvas_ != canvas && target_ != nullptr) {
        // The mark is removed through the controller of the canvas it was set on, not the one now
        // under the pointer.
        if (LadderCanvasEditInput* old = GetEditInput(targetCanvas_)) old->Controller().SetDropTarget(target_, false);
        target_ = nullptr;
    }
    if (cell != nullptr) {
        overCell_ = true;
        // Movement inside one cell changes nothing; the mark is only moved when the pointer
        // reaches a different cell.
        if (cell != target_) {
            input->Controller().SetDropTarget(target_, false);
            target_ = cell;
            input->Controller().SetDropTarget(target_, true);
        }
    } else {
        input->Controller().SetDropTarget(target_, false);
        target_ = nullptr;
        overCell_ = false;
    }
    targetCanvas_ = canvas;
}

void TreeCtrlInstruct::FinishDrag() {
    dragging_ = false;
    if (target_ == nullptr || targetCanvas_ == nullptr) return;
    LadderCanvasEditInput* input = GetEditInput(targetCanvas_);
    if (input == nullptr) return;
    input->Controller().SetDropTarget(target_, false);
    if (overCell_) {
        overCell_ = false;
        // The posted command carries only the element kind, so the drop cell has to become current
        // before PlaceItem is called.
        input->Controller().SetCurrentElement(target_);
        targetCanvas_->SetFocus();
        PlaceItem(dragItem_);
    }
    target_ = nullptr;
}

void TreeCtrlInstruct::OnBeginDrag(wxTreeEvent& event) {
    if (!event.GetItem().IsOk()) return;
    BeginDrag(event.GetItem());
    // wxWidgets refuses a tree drag unless the handler allows it.
    event.Allow();
}

void TreeCtrlInstruct::OnMotion(wxMouseEvent& event) {
    if (dragging_) TrackDrag(ClientToScreen(event.GetPosition()));
    event.Skip();
}

void TreeCtrlInstruct::OnLeftUp(wxMouseEvent& event) {
    if (dragging_) FinishDrag();
    event.Skip();
}

void TreeCtrlInstruct::OnActivated(wxTreeEvent& event) { PlaceItem(event.GetItem()); }

// Keeps one category open at a time by collapsing the others under the root. When the root itself
// expands, no child matches the event's item, so every open category is collapsed.
void TreeCtrlInstruct::OnExpanding(wxTreeEvent& event) {
    const wxTreeItemId root = GetRootItem();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(root, cookie); child.IsOk(); child = GetNextChild(root, cookie))
        if (child != event.GetItem() && IsExpanded(child)) Collapse(child);
}

void TreeCtrlInstruct::OnItemMenu(wxTreeEvent& event) {
    const InsItemData* data = GetData(event.GetItem());
    if (data == nullptr) return;
    wxMenu menu;
    // For example, type 6, an instruction, gets Hide, a separator and Help, while type 3 gets the
    // two library items, a separator and Help. A type in none of the lists leaves the menu empty,
    // and it is not shown.
    const int t = data->type;
    if (t == 0 || t == 1 || t == 2 || t == 4 || t == 6 || t == 9) menu.Append(CMD_CLEAR, U8("&Hide 隐藏"));
    if (t == 3) {
        menu.Append(CMD_ABOUT, U8("Creat &Library...创建库..."));
        menu.Append(CMD_ABOUT, U8("&Add/Remove Libraries...添加/删除..."));
    }
    if (t == 3 || t == 6 || t == 9) {
        menu.AppendSeparator();
        menu.Append(CMD_ABOUT, U8("&Help  帮助..."));
    }
    if (menu.GetMenuItemCount() > 0) PopupMenu(&menu, event.GetPoint());
}

void TreeCtrlInstruct::OnSize(wxSizeEvent& event) {
    Refresh();
    event.Skip();
}
