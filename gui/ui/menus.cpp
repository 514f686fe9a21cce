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

wxString ItemText(const MenuTable& table, const ResolvedMenuItem& item) {
    wxString text = item.text ? U8(item.text) : wxString();
    // The translation is looked up before the key is added, so the catalogue entry is the bare
    // text.
    if (table.translate)
        text = wxGetTranslation(text);
    // wxWidgets reads what follows the tab as the accelerator: "Save" with key "Ctrl+S" becomes
    // "Save", a tab, "Ctrl+S".
    if (item.key)
        text << '\t' << item.key;
    return text;
}

wxString ItemHelp(const ResolvedMenuItem& item) { return item.help ? U8(item.help) : wxString(); }

// GTK gives a standard id without a picture its own stock image; a blank picture keeps such an
// item as plain as the program's other items without one.
wxBitmap BlankMenuBitmap() {
    wxImage blank(16, 16);
    blank.InitAlpha();
    // InitAlpha starts out opaque, so all 256 alpha bytes are set to 0 to make the picture fully
    // transparent.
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

// Walks the table in order and recurses for nested tables, so a table must not contain itself,
// directly or through another.
void AppendMenuItems(wxMenu* menu, const MenuTable& table, const MenuKit& kit) {
    wxFileHistory* history = kit.History();
    for (size_t i = 0; i < table.count; ++i) {
        const MenuRow& row = table.rows[i];
        const ResolvedMenuItem item = ResolveMenuRow(row, kit.Actions());
        switch (row.kind) {
        case MenuRowKind::Separator:
            menu->AppendSeparator();
            break;
        case MenuRowKind::Items:
            // The rows of the nested table go straight into this same menu, whereas a Submenu row
            // gets a menu of its own.
            AppendMenuItems(menu, *row.sub, kit);
            break;
        case MenuRowKind::Submenu:
            // Built whole before it is appended; -1 takes a fresh id.
            menu->Append(row.id < 0 ? wxID_ANY : row.id, ItemText(table, item),
                         BuildMenu(*row.sub, kit), ItemHelp(item));
            break;
        case MenuRowKind::RecentFiles: {
            wxMenu* recent = new wxMenu;
            // The submenu is appended even without a history, and then stays empty.
            menu->Append(row.id, ItemText(table, item), recent, ItemHelp(item));
            if (history) {
                // UseMenu registers the submenu for later updates, and the history keeps that
                // pointer until RemoveMenu. The files are then added to this submenu alone, so
                // menus registered earlier do not receive them twice.
                history->UseMenu(recent);
                history->AddFilesToMenu(recent);
            }
            break;
        }
        case MenuRowKind::Normal:
        case MenuRowKind::Check: {
            const wxItemKind kind = item.check ? wxITEM_CHECK : wxITEM_NORMAL;
            wxMenuItem* entry = new wxMenuItem(menu, row.id, ItemText(table, item), ItemHelp(item), kind);
            const wxBitmap bitmap = ResolveBitmap(item.bitmap);
            // Only normal items get a picture; a check item keeps that place for its mark. A
            // normal item with a stock id but no usable picture gets the blank one.
            if (bitmap.IsOk() && kind == wxITEM_NORMAL)
                entry->SetBitmap(bitmap);
            else if (kind == wxITEM_NORMAL && wxIsStockID(row.id))
                entry->SetBitmap(BlankMenuBitmap());
            // The picture is set before this call because some ports, GTK among them, want it in
            // place when the item is added. From here on the menu owns the item.
            menu->Append(entry);
            break;
        }
        }
    }
}

wxMenu* BuildMenu(const MenuTable& table, const MenuKit& kit) {
    // Style 0 gives a plain menu that cannot be torn off.
    wxMenu* menu = new wxMenu(0L);
    AppendMenuItems(menu, table, kit);
    return menu;
}

wxMenuBar* BuildMenuBar(const MenuBarTable& table, const MenuKit& kit) {
    wxMenuBar* bar = new wxMenuBar;
    // The bar takes ownership of each menu. Titles go in as the table holds them, without the
    // translation step that ItemText applies to items.
    for (size_t i = 0; i < table.count; ++i)
        bar->Append(BuildMenu(*table.menus[i].menu, kit), U8(table.menus[i].title));
    return bar;
}

wxMenuBar* CreateStartMenuBar(const MenuKit& kit) { return BuildMenuBar(kStartMenuBar, kit); }
wxMenuBar* CreateLadderMenuBar(const MenuKit& kit) { return BuildMenuBar(kLadderMenuBar, kit); }
wxMenuBar* CreateWorkViewMenuBar(const MenuKit& kit) { return BuildMenuBar(kWorkViewMenuBar, kit); }
wxMenuBar* CreateWelcomeMenuBar(const MenuKit& kit) { return BuildMenuBar(kWelcomeMenuBar, kit); }
wxMenuBar* CreateSymbolMenuBar(const MenuKit& kit) { return BuildMenuBar(kSymbolMenuBar, kit); }

wxMenu* CreateFileMenu(const MenuKit& kit) { return BuildMenu(kFileMenu, kit); }

void AppendProjectDocItems(wxMenu* menu, const IActionInfoSource& actions) {
    // This kit has no history, so a recent-files row in the table would give an empty submenu.
    AppendMenuItems(menu, kProjectDocItems, MenuKit(actions));
}
void AppendFindItems(wxMenu* menu, const IActionInfoSource& actions) {
    AppendMenuItems(menu, kFindItems, MenuKit(actions));
}

// The popup is attached to no bar, so nothing but the caller frees it.
wxMenu* CreateCommPopupMenu(const IActionInfoSource& actions) { return BuildMenu(kCommItems, MenuKit(actions)); }
wxMenu* CreateTableEditMenu(const IActionInfoSource& actions) { return BuildMenu(kTableEditItems, MenuKit(actions)); }
