// Pictures drawn once on a key colour that becomes transparent, and menu items from the action
// table.
#include "cfgtool/ui/tool_images.h"

#include "cfgtool/tool_actions.h"
#include "cfgtool/tool_command_ids.h"
#include "gui/ui/alpha_bitmap.h"

#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/translation.h>

#include <functional>
#include <vector>

namespace {

// Every picture here is painted over this colour, which Draw then masks out, so a paint function
// must not use exactly this colour for anything meant to be visible. The getters draw on first
// request and keep the result in function-level statics, so the toolkit has to be running before
// the first call. AppendToolItems takes its built-in pictures from the same numbered set.
const wxColour kKey(255, 0, 255);

// Runs the paint function on a bitmap filled with the key colour, then masks that colour out. The
// inner block matters: the memory DC must let go of the bitmap before ConvertToImage reads it. At
// 24 bits a pixel the key colour is stored exactly, so the mask finds it.
wxBitmap Draw(int w, int h, const std::function<void(wxDC&)>& paint) {
    wxBitmap bitmap(w, h, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(kKey));
        dc.Clear();
        paint(dc);
    }
    wxImage image = bitmap.ConvertToImage();
    image.SetMaskColour(kKey.Red(), kKey.Green(), kKey.Blue());
    return AlphaBitmap(image);
}

// The pen and brush stay selected in the DC afterwards, so a caller that draws on sets its own
// where it needs others.
void Box(wxDC& dc, const wxColour& pen, const wxColour& fill, int x, int y, int w, int h) {
    dc.SetPen(wxPen(pen));
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(x, y, w, h);
}

// A vertical arrow from y0 to y1 at x.
void Arrow(wxDC& dc, const wxColour& c, int x, int y0, int y1) {
    dc.SetPen(wxPen(c, 2));
    dc.DrawLine(x, y0, x, y1);
    // The head's strokes run back from the tip towards the tail. From 1 to 10 the arrow points
    // down, d is -3 and they end at y = 7; from 10 to 1 it points up and they end at y = 4.
    const int d = y1 > y0 ? -3 : 3;
    dc.DrawLine(x, y1, x - 3, y1 + d);
    dc.DrawLine(x, y1, x + 3, y1 + d);
}

wxBitmap Numbered(int n) {
    switch (n) {
    case 4:  // read all: into the computer
        return Draw(16, 16, [](wxDC& dc) {
            Box(dc, *wxBLACK, wxColour(200, 220, 255), 1, 9, 14, 6);
            Arrow(dc, wxColour(0, 90, 200), 8, 1, 10);
        });
    case 5:  // write all: out to the device
        return Draw(16, 16, [](wxDC& dc) {
            Box(dc, *wxBLACK, wxColour(255, 230, 180), 1, 9, 14, 6);
            Arrow(dc, wxColour(200, 90, 0), 8, 10, 1);
        });
    case 18:  // RUN
        return Draw(16, 16, [](wxDC& dc) {
            dc.SetPen(wxPen(wxColour(0, 100, 0)));
            dc.SetBrush(wxBrush(wxColour(40, 180, 40)));
            const wxPoint p[] = {{3, 2}, {13, 8}, {3, 14}};
            dc.DrawPolygon(3, p);
        });
    case 19:  // Stop
        return Draw(16, 16, [](wxDC& dc) { Box(dc, wxColour(120, 0, 0), wxColour(220, 40, 40), 3, 3, 10, 10); });
    case 54:  // communication settings: two stations and a cable
        return Draw(16, 16, [](wxDC& dc) {
            Box(dc, *wxBLACK, wxColour(180, 200, 230), 0, 2, 6, 5);
            Box(dc, *wxBLACK, wxColour(180, 230, 180), 10, 9, 6, 5);
            dc.SetPen(wxPen(wxColour(60, 60, 60), 2));
            dc.DrawLine(3, 7, 3, 11);
            dc.DrawLine(3, 11, 10, 11);
        });
    case 12:  // offline
        return Draw(16, 10, [](wxDC& dc) {
            Box(dc, wxColour(90, 90, 90), wxColour(170, 170, 170), 1, 2, 14, 6);
            dc.SetPen(wxPen(wxColour(200, 0, 0), 2));
            dc.DrawLine(4, 1, 12, 9);
        });
    case 11:
    case 13:
    case 14:
    case 15:
    case 16: {  // online animation: a dot walks along the line
        // 11 and 13 both give step 0, and 14 to 16 give 1 to 3. The dot's centre is then at x = 3,
        // 6, 9 or 12, which with radius 2 stays inside the 16 pixels.
        const int step = n == 11 ? 0 : n - 13;
        return Draw(16, 10, [step](wxDC& dc) {
            Box(dc, wxColour(0, 90, 0), wxColour(150, 220, 150), 1, 2, 14, 6);
            dc.SetPen(wxPen(wxColour(0, 120, 0)));
            dc.SetBrush(wxBrush(wxColour(0, 160, 0)));
            dc.DrawCircle(3 + step * 3, 5, 2);
        });
    }
    case 86:
        return GetConfigToolAppImage();
    default:  // pictures of no current item: a small tinted tile
        return Draw(16, 16, [n](wxDC& dc) {
            // The tint depends on the number alone, so an image looks the same on each run. For n
            // = 20 it is (100, 180, 60). Each channel lies between 40 and 239, so the fill can
            // never equal the key colour.
            const wxColour c((n * 53) % 200 + 40, (n * 97) % 200 + 40, (n * 31) % 200 + 40);
            Box(dc, c.ChangeLightness(60), c, 3, 3, 10, 10);
        });
    }
}

}  // namespace

wxBitmap GetConfigToolBitmap(int number) {
    // Rejecting the number here also keeps the index into the cache within its bounds.
    if (number < 0 || number >= kToolImageCount) return wxNullBitmap;
    static std::vector<wxBitmap> cache(kToolImageCount);
    // Each slot starts as an invalid bitmap and is drawn when first asked for; later calls return
    // the kept one.
    if (!cache[number].IsOk()) cache[number] = Numbered(number);
    return cache[number];
}

wxBitmap GetConfigToolAppImage() {
    static wxBitmap image = Draw(32, 32, [](wxDC& dc) {
        // The RTU: a module with its terminal rows and a status light.
        Box(dc, wxColour(30, 50, 90), wxColour(60, 100, 170), 3, 5, 26, 22);
        Box(dc, wxColour(30, 30, 30), wxColour(230, 230, 230), 7, 9, 18, 8);
        dc.SetPen(wxPen(wxColour(40, 40, 40)));
        // Six pins, at x = 6, 10 and so on to 26, above and below the module.
        for (int x = 6; x < 28; x += 4) {
            dc.DrawLine(x, 2, x, 5);
            dc.DrawLine(x, 27, x, 30);
        }
        // Only the brush changes, so the light keeps the dark outline of the pins' pen.
        dc.SetBrush(wxBrush(wxColour(40, 220, 40)));
        dc.DrawCircle(24, 22, 2);
    });
    return image;
}

wxBitmap GetCategoryFolderImage() {
    static wxBitmap image = Draw(32, 32, [](wxDC& dc) {
        Box(dc, wxColour(150, 110, 20), wxColour(240, 200, 90), 2, 6, 12, 6);
        Box(dc, wxColour(150, 110, 20), wxColour(250, 215, 110), 2, 10, 28, 18);
    });
    return image;
}

wxBitmap GetCategoryOtherImage() {
    static wxBitmap image = Draw(32, 32, [](wxDC& dc) {
        Box(dc, wxColour(60, 60, 60), wxColour(200, 200, 200), 4, 4, 24, 24);
        dc.SetPen(wxPen(wxColour(60, 60, 60)));
        // Four lines, at y = 9, 14, 19 and 24.
        for (int y = 9; y < 26; y += 5) dc.DrawLine(8, y, 24, y);
    });
    return image;
}

wxBitmap GetControllerPageImage() {
    static wxBitmap image = Draw(32, 32, [](wxDC& dc) {
        Box(dc, wxColour(40, 40, 40), wxColour(90, 160, 90), 5, 5, 22, 22);
        dc.SetPen(wxPen(wxColour(240, 240, 240), 2));
        dc.DrawLine(10, 16, 22, 16);
        dc.DrawLine(16, 10, 16, 22);
    });
    return image;
}

void AppendToolItems(wxMenu* menu, std::initializer_list<int> ids) {
    for (int id : ids) {
        // An id the table does not know, or one without a label, also ends up as a separator, just
        // as 0 does.
        const ActionInfo* info = id != 0 ? ToolActions().FindInfo(id) : nullptr;
        if (!info || !info->label) {
            menu->AppendSeparator();
            continue;
        }
        // Texts are translated while the menu is built, so the catalog must be loaded before. A
        // missing help text is caught here because the conversion needs a real string.
        const wxString help = info->help ? wxGetTranslation(wxString::FromUTF8(info->help)) : wxString();
        auto* item = new wxMenuItem(menu, id, wxGetTranslation(wxString::FromUTF8(info->label)), help,
                                    info->kind == ActionKind::Check ? wxITEM_CHECK : wxITEM_NORMAL);
        if (info->bitmap.from == BitmapFrom::Builtin) item->SetBitmap(GetConfigToolBitmap(info->bitmap.index));
        // The menu owns the item from here on and deletes it.
        menu->Append(item);
    }
}

void AppendLinkMenuItems(wxMenu* menu) { AppendToolItems(menu, {kToolOnline, kToolOffline, 0, kToolCommSettings}); }

wxMenu* CreateLinkMenu() {
    auto* menu = new wxMenu;
    AppendLinkMenuItems(menu);
    return menu;
}
