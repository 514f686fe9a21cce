// Pictures of windows for the test artefacts. The window draws itself into an off-screen cairo
// surface, so a picture shows only the window under test, whatever else is on the display. A
// top-level window gets a title bar above it showing its title as a usual window manager would
// at that width, so a shortened title shows in the picture.
#include "support/screen_shot.h"

#include "gui/widgets/title_width.h"
#include "support/test_support.h"
#include "support/wait_until.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/toplevel.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <gtk/gtk.h>

namespace {

// GTK lays out what changed (a page chosen, a text set) at the start of its next frame, before it
// paints. Painting at once, as Update() does, would draw what is not laid out yet: the tab of a page
// chosen out of the tab strip's view has no size until then, and GTK complains of drawing it.
void LayOutNow(wxWindow* window) {
    wxWindow* top = wxGetTopLevelParent(window);
    GtkWidget* widget = top ? static_cast<GtkWidget*>(top->GetHandle()) : nullptr;
    if (widget && GTK_IS_CONTAINER(widget))
        gtk_container_check_resize(GTK_CONTAINER(widget));
}

void Settle(wxWindow* window) {
    for (int i = 0; i < 15; ++i) {
        window->Refresh();
        LayOutNow(window);
        window->Update();
        rstest::PumpEvents(1);
        wxMilliSleep(10);
    }
}

// The picture with a title bar drawn above it.
wxImage WithTitleBar(const wxImage& content, const wxTopLevelWindow& window) {
    const int bar = window.GetCharHeight() * 2;
    wxBitmap bitmap(content.GetWidth(), content.GetHeight() + bar, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(0x3C, 0x3C, 0x3C)));
    dc.DrawRectangle(0, 0, content.GetWidth(), bar);
    dc.SetFont(window.GetFont().Bold());
    dc.SetTextForeground(*wxWHITE);
    const wxString title = ShownTitle(window);
    dc.DrawText(title, 8, (bar - dc.GetTextExtent(title).y) / 2);
    dc.DrawBitmap(wxBitmap(content), 0, bar);
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

}  // namespace

bool SaveWindowShot(wxWindow* window, const std::string& name) {
    if (!window)
        return false;
    Settle(window);
    // What changed in the last round (a text set while idle) is laid out before the drawing, which
    // GTK refuses for a window not laid out.
    LayOutNow(window);
    GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (!widget)
        return false;
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    if (width <= 1 || height <= 1)
        return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    wxImage image(width, height);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    }
    cairo_surface_destroy(surface);
    if (const auto* top = dynamic_cast<const wxTopLevelWindow*>(window)) image = WithTitleBar(image, *top);
    return image.SaveFile(rstest::ArtifactPath(name), wxBITMAP_TYPE_PNG);
}
