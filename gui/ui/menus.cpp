// Menus, menu bars and popups of the main window, built from their item tables.
#include "gui/ui/menus.h"

#include "base/text.h"
#include "gui/core/menu_tables.h"
#include "gui/ui/bitmap_resources.h"
#include "gui/ui/builtin_images.h"
#include "gui/ui/layout_bitmaps.h"

#include <wx/filehistory.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/stockitem.h>

#include <cstring>

namespace {

wxString RowText(const MenuTable& table, const MenuRow& row) {
    wxString text = U8(row.text);
    if (table.translate)
        text = wxGetTranslation(text);
    if (row.key)
        text << '\t' << row.key;
    return text;
}

wxString RowHelp(const MenuRow& row) { return row.help ? U8(row.help) : wxString(); }

// GTK gives a standard id without a picture its own stock image; a blank picture keeps such an
// item as plain as the program's other items without one.
wxBitmap BlankMenuBitmap() {
    wxImage blank(16, 16);
    blank.InitAlpha();
    memset(blank.GetAlpha(), 0, 16 * 16);
    return wxBitmap(blank);
}

}  // namespace

wxBitmap ResolveBitmap(const BitmapRef& ref) {
    switch (ref.from) {
    case BitmapFrom::Resource: return LoadBitmapResource(ref.name);
    case BitmapFrom::Builtin: return GetBuiltinBitmap(ref.index);
    case BitmapFrom::ToolBitmap: return GetToolBitmap(ref.index);
    case BitmapFrom::Layout3: return LayoutBitmaps3(ref.index);
    case BitmapFrom::None: break;
    }
    return wxNullBitmap;
}

void AppendMenuItems(wxMenu* menu, const MenuTable& table, wxFileHistory* history) {
    for (size_t i = 0; i < table.count; ++i) {
        const MenuRow& row = table.rows[i];
        switch (row.kind) {
        case MenuRowKind::Separator:
            menu->AppendSeparator();
            break;
        case MenuRowKind::Items:
            AppendMenuItems(menu, *row.sub, history);
            break;
        case MenuRowKind::Submenu:
            // Built whole before it is appended; -1 takes a fresh id.
            menu->Append(row.id < 0 ? wxID_ANY : row.id, RowText(table, row),
                         BuildMenu(*row.sub, history), RowHelp(row));
            break;
        case MenuRowKind::RecentFiles: {
            wxMenu* recent = new wxMenu;
            menu->Append(row.id, RowText(table, row), recent, RowHelp(row));
            if (history) {
                history->UseMenu(recent);
                history->AddFilesToMenu(recent);
            }
            break;
        }
        case MenuRowKind::Normal:
        case MenuRowKind::Check: {
            const wxItemKind kind = row.kind == MenuRowKind::Check ? wxITEM_CHECK : wxITEM_NORMAL;
            wxMenuItem* item = new wxMenuItem(menu, row.id, RowText(table, row), RowHelp(row), kind);
            const wxBitmap bitmap = ResolveBitmap(row.bitmap);
            if (bitmap.IsOk())
                item->SetBitmap(bitmap);
            else if (kind == wxITEM_NORMAL && wxIsStockID(row.id))
                item->SetBitmap(BlankMenuBitmap());
            menu->Append(item);
            break;
        }
        }
    }
}

wxMenu* BuildMenu(const MenuTable& table, wxFileHistory* history) {
    wxMenu* menu = new wxMenu(0L);
    AppendMenuItems(menu, table, history);
    return menu;
}

wxMenuBar* BuildMenuBar(const MenuBarTable& table, wxFileHistory* history) {
    wxMenuBar* bar = new wxMenuBar;
    for (size_t i = 0; i < table.count; ++i)
        bar->Append(BuildMenu(*table.menus[i].menu, history), U8(table.menus[i].title));
    return bar;
}

wxMenuBar* CreateStartMenuBar(wxFileHistory* h) { return BuildMenuBar(kStartMenuBar, h); }
wxMenuBar* CreateLadderMenuBar(wxFileHistory* h) { return BuildMenuBar(kLadderMenuBar, h); }
wxMenuBar* CreateWorkViewMenuBar(wxFileHistory* h) { return BuildMenuBar(kWorkViewMenuBar, h); }
wxMenuBar* CreateWelcomeMenuBar(wxFileHistory* h) { return BuildMenuBar(kWelcomeMenuBar, h); }
wxMenuBar* CreateSymbolMenuBar(wxFileHistory* h) { return BuildMenuBar(kSymbolMenuBar, h); }

wxMenu* CreateFileMenu(wxFileHistory* history) { return BuildMenu(kFileMenu, history); }
wxMenu* CreateLadderEditMenu() { return BuildMenu(kLadderEditMenu); }
wxMenu* CreateSymbolEditMenu() { return BuildMenu(kSymbolEditMenu); }
wxMenu* CreateViewMenu() { return BuildMenu(kViewMenu); }
wxMenu* CreateControllerMenu() { return BuildMenu(kControllerMenu); }
wxMenu* CreateControllerShortMenu() { return BuildMenu(kControllerShortMenu); }
wxMenu* CreateDebugMenu() { return BuildMenu(kDebugMenu); }
wxMenu* CreateWindowMenu() { return BuildMenu(kWindowMenu); }
wxMenu* CreateHelpMenu() { return BuildMenu(kHelpMenu); }

void AppendProjectDocItems(wxMenu* menu) { AppendMenuItems(menu, kProjectDocItems); }
void AppendFindItems(wxMenu* menu) { AppendMenuItems(menu, kFindItems); }
void AppendCommItems(wxMenu* menu) { AppendMenuItems(menu, kCommItems); }
void AppendTableEditItems(wxMenu* menu) { AppendMenuItems(menu, kTableEditItems); }

wxMenu* CreateCommPopupMenu() { return BuildMenu(kCommItems); }
wxMenu* CreateTableEditMenu() { return BuildMenu(kTableEditItems); }
