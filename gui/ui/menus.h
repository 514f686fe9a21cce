// Builders of the main window's menus, menu bars and popup menus, made from the item tables.
// Every call builds new objects: a menu bar per child window, never shared. The recent-projects
// list (may be null) is told to use and fill each File menu's "Most Recent Files" submenu.
#pragma once

#include <wx/bitmap.h>

class IActionInfoSource;
class wxFileHistory;
class wxMenu;
class wxMenuBar;
struct BitmapRef;
struct MenuTable;
struct MenuBarTable;

// Menu bars, one per kind of window that shows one.
wxMenuBar* CreateStartMenuBar(wxFileHistory* history = nullptr);     // main frame, no child
wxMenuBar* CreateLadderMenuBar(wxFileHistory* history = nullptr);    // ladder view
wxMenuBar* CreateWorkViewMenuBar(wxFileHistory* history = nullptr);  // STL, cross, memory, status
wxMenuBar* CreateWelcomeMenuBar(wxFileHistory* history = nullptr);   // welcome page
wxMenuBar* CreateSymbolMenuBar(wxFileHistory* history = nullptr);    // symbol table view

// Menus.
wxMenu* CreateFileMenu(wxFileHistory* history = nullptr);
wxMenu* CreateLadderEditMenu();
wxMenu* CreateSymbolEditMenu();
wxMenu* CreateViewMenu();
wxMenu* CreateControllerMenu();
wxMenu* CreateControllerShortMenu();
wxMenu* CreateDebugMenu();
wxMenu* CreateWindowMenu();
wxMenu* CreateHelpMenu();

// Fill operations: append their items to the end of a menu.
void AppendProjectDocItems(wxMenu* menu);
void AppendFindItems(wxMenu* menu);
void AppendCommItems(wxMenu* menu);
void AppendTableEditItems(wxMenu* menu);

// Popup menus; the caller shows and deletes them.
wxMenu* CreateCommPopupMenu();   // the status bar's link button
wxMenu* CreateTableEditMenu();   // the symbol table's context menu

// Generic builders behind the operations above: the items take their texts and pictures from the
// action table (Rungsmith's main window when none is given).
wxMenu* BuildMenu(const MenuTable& table, wxFileHistory* history = nullptr,
                  const IActionInfoSource* actions = nullptr);
void AppendMenuItems(wxMenu* menu, const MenuTable& table, wxFileHistory* history = nullptr,
                     const IActionInfoSource* actions = nullptr);
wxMenuBar* BuildMenuBar(const MenuBarTable& table, wxFileHistory* history = nullptr,
                        const IActionInfoSource* actions = nullptr);

// The picture an item or tool names; the null bitmap for none.
wxBitmap ResolveBitmap(const BitmapRef& ref);
