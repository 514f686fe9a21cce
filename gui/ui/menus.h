// Builders of the main window's menus, menu bars and popup menus, made from the item tables.
// Every call builds new objects: a menu bar per child window, never shared. The program hands the
// windows that build menus a MenuKit: its own action table, which gives every item its texts and
// picture, and its recent-projects list (may be null), told to use and fill each File menu's
// "Most Recent Files" submenu.
#pragma once

#include <wx/bitmap.h>

class IActionInfoSource;
class wxFileHistory;
class wxMenu;
class wxMenuBar;
struct BitmapRef;
struct MenuTable;
struct MenuBarTable;

class MenuKit {
public:
    explicit MenuKit(const IActionInfoSource& actions, wxFileHistory* history = nullptr)
        : actions_(&actions), history_(history) {}

    const IActionInfoSource& Actions() const { return *actions_; }
    wxFileHistory* History() const { return history_; }

private:
    const IActionInfoSource* actions_;
    wxFileHistory* history_;
};

// Menu bars, one per kind of window that shows one.
wxMenuBar* CreateStartMenuBar(const MenuKit& kit);     // main frame, no child
wxMenuBar* CreateLadderMenuBar(const MenuKit& kit);    // ladder view
wxMenuBar* CreateWorkViewMenuBar(const MenuKit& kit);  // STL, cross, memory, status
wxMenuBar* CreateWelcomeMenuBar(const MenuKit& kit);   // welcome page
wxMenuBar* CreateSymbolMenuBar(const MenuKit& kit);    // symbol table view

// Menus.
wxMenu* CreateFileMenu(const MenuKit& kit);

// Fill operations: append their items to the end of a menu.
void AppendProjectDocItems(wxMenu* menu, const IActionInfoSource& actions);
void AppendFindItems(wxMenu* menu, const IActionInfoSource& actions);

// Popup menus; the caller shows and deletes them.
wxMenu* CreateCommPopupMenu(const IActionInfoSource& actions);  // the status bar's link button
wxMenu* CreateTableEditMenu(const IActionInfoSource& actions);  // the symbol table's context menu

// Generic builders behind the operations above.
wxMenu* BuildMenu(const MenuTable& table, const MenuKit& kit);
void AppendMenuItems(wxMenu* menu, const MenuTable& table, const MenuKit& kit);
wxMenuBar* BuildMenuBar(const MenuBarTable& table, const MenuKit& kit);

// The picture an item or tool names; the null bitmap for none.
wxBitmap ResolveBitmap(const BitmapRef& ref);
