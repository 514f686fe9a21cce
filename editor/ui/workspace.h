// The workspace pane of the main window: a notebook with the project tree ("工程") and the
// instruction tree ("指令"). The project tree lists the open project's program blocks, symbol
// tables, status charts, memory tables and settings; activating a node opens it, and its popup
// menu inserts and deletes blocks, tables and charts.
#pragma once

#include "editor/project_tree_model.h"

#include <wx/aui/auibook.h>
#include <wx/treectrl.h>

#include <functional>

class CSymbolTable;
class CWorkSpace;

class BrowItemData : public wxTreeItemData {
public:
    BrowItemData(int kind, void* object, const wxString& name) : kind_(kind), object_(object), name_(name) {}
    int GetKind() const { return kind_; }
    void* GetObject() const { return object_; }
    const wxString& GetName() const { return name_; }
    void SetName(const wxString& name) { name_ = name; }

private:
    int kind_;
    void* object_;
    wxString name_;
};

class TreeCtrlBrow : public wxTreeCtrl {
public:
    TreeCtrlBrow(CWorkSpace* owner, wxWindow* parent);

    // Rebuilds the tree from the open project; false (empty tree) without one.
    bool Fill();
    // The root's text again from the project's path and type, the rest of the tree as it stands
    // (after the project was saved under another name).
    void ShowProjectName();
    // The width that shows every fixed node's label whole beside a vertical scroll bar, in the
    // tree's font (a project's root label, its path, may still need the horizontal scroll bar).
    int FixedLabelsWidth() const;
    wxTreeItemId GetCurrentItem() const { return current_; }
    void SetCurrentItem(const wxTreeItemId& item) { current_ = item; }
    BrowItemData* GetItemData(const wxTreeItemId& item) const;
    wxTreeItemId GetProgramBlocksNode() const { return programBlocks_; }
    wxTreeItemId GetSymbolTablesNode() const { return symbolTables_; }
    wxTreeItemId GetStatusChartsNode() const { return statusCharts_; }
    wxTreeItemId GetDataBlocksNode() const { return dataBlocks_; }

    // Commands 6080..6096 on the current item, and their enable rule.
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    // What activation and the open command do for a node.
    void Activate(const wxTreeItemId& item);
    // A new user table, or one read from the system symbol file (the user is told when that file
    // is missing or unreadable), with its node, shown in the symbol window.
    void AddSymbolTable(bool systemSymbols);
    // Deletes a user table and its node; false when the tree has no node for it.
    bool DeleteSymbolTable(CSymbolTable* table);

private:
    wxTreeItemId AddNode(const wxTreeItemId& parent, const ProjectTreeNode& node);
    wxTreeItemId InsertNode(const wxTreeItemId& parent, int position, int kind, void* object, const wxString& text,
                            int image);
    void InsertBlock(int id);
    void DeleteCurrent();
    void DeleteSymbolTableNode(const wxTreeItemId& item);
    void OnItemActivated(wxTreeEvent& event);
    void OnItemMenu(wxTreeEvent& event);
    void OnItemRightClick(wxTreeEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    // The main window's File menu as a popup at that point of the tree (wxDefaultPosition: at
    // the mouse).
    void ShowFileMenu(const wxPoint& where);
    void OnSize(wxSizeEvent& event);
    void OnForgetDrag(wxTreeEvent& event);
    void OnKeyDown(wxTreeEvent& event);
    void OnMenuCommand(wxCommandEvent& event) { OnCommand(event); }
    void OnMenuUpdate(wxUpdateUIEvent& event) { OnUpdateCommand(event); }

    CWorkSpace* owner_;
    wxTreeItemId programBlocks_, dataBlocks_, symbolTables_, statusCharts_;
    wxTreeItemId dragItem_;
    wxTreeItemId current_;

    wxDECLARE_EVENT_TABLE();
};

// The instruction tree page, built by the instruction browser; it lives as long as its window,
// which the workspace's notebook owns.
class IInstructionTreePage {
public:
    virtual ~IInstructionTreePage() = default;
    virtual wxWindow* GetWindow() = 0;
    // Refills the whole tree, or only its subroutine category.
    virtual void Fill() = 0;
    virtual void RefreshSubroutines() = 0;
};

class CWorkSpace : public wxAuiNotebook {
public:
    CWorkSpace(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxEmptyString);
    ~CWorkSpace() override;

    // The owner's pointer to the pane, cleared when the pane goes.
    void SetOwnerSlot(CWorkSpace** slot) { ownerSlot_ = slot; }
    // The monitor's status charts and memory tables (null: none).
    void SetReferenceTables(IReferenceTables* tables) { tables_ = tables; }
    IReferenceTables* GetReferenceTables() const { return tables_; }

    bool FillProjectTree();
    void ShowProjectName();
    void FillInstructionTree();
    void RefreshTrees();
    void RefreshSubroutines();
    wxMenu* CreateProjectMenu(const BrowItemData* data);
    TreeCtrlBrow* GetProjectTree() const { return projectTree_; }
    // The pane's width for the project tree's fixed labels.
    int GetLabelsWidth() const;
    IInstructionTreePage* GetInstructionTree() const { return instructionTree_; }

private:
    TreeCtrlBrow* projectTree_ = nullptr;
    IInstructionTreePage* instructionTree_ = nullptr;
    CWorkSpace** ownerSlot_ = nullptr;
    IReferenceTables* tables_ = nullptr;
};
