// Showing a top-level window the first time under a window manager, and placing it on the screen.
#include "platform/gui/first_show.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {

// Realised by GTK itself, the window is first given the size its children ask for, and wx shows
// a realised window at once instead of holding it back.
void Realise(wxTopLevelWindow& window) {
#ifdef __WXGTK__
    GtkWidget* widget = static_cast<GtkWidget*>(window.GetHandle());
    if (widget && !window.IsShown() && !gtk_widget_get_realized(widget))
        gtk_widget_realize(widget);
#else
    (void)window;
#endif
}

// Where the parent lies on the screen, its window manager's frame included. For a shown top-level
// parent that is what the display holds now: the toolkit's own record lags behind the window
// manager (a window whose first show was held back counts as 2 × 1 pixels until the toolkit has
// laid it out; one the user moved or resized counts where it was until the notice is handled),
// and a dialog centred on that record came up at the screen's top-left corner.
wxRect ParentRect(const wxWindow& parent) {
#ifdef __WXGTK__
    if (parent.IsTopLevel() && parent.IsShown()) {
        GtkWidget* widget = static_cast<GtkWidget*>(parent.GetHandle());
        GdkWindow* shown = widget && gtk_widget_get_mapped(widget) ? gtk_widget_get_window(widget) : nullptr;
        if (shown) {
            GdkRectangle frame{};
            gdk_window_get_frame_extents(shown, &frame);
            if (frame.width > 0 && frame.height > 0)
                return wxRect(frame.x, frame.y, frame.width, frame.height);
        }
    }
#endif
    return parent.GetScreenRect();
}

}  // namespace

void PrepareFirstShow(wxTopLevelWindow& window) { Realise(window); }

void ShowMainWindow(wxTopLevelWindow& window) {
    Realise(window);
    window.Show(true);
}

void CentreOverParent(wxTopLevelWindow& window) {
    Realise(window);
    const wxWindow* parent = window.GetParent();
    if (!parent || window.IsMaximized()) {
        window.CentreOnParent(wxBOTH);  // on the screen; a maximised window stays where it is
        return;
    }
    const wxRect over = ParentRect(*parent);
    const wxRect area = WorkAreaAt(over.GetPosition() + over.GetSize() / 2);
    // Wholly on the display where it can be, its title bar first.
    const wxRect rect = MoveOntoArea(window.GetRect().CentreIn(over.Intersects(area) ? over : area), area);
    window.SetSize(rect, wxSIZE_ALLOW_MINUS_ONE);
}

wxRect FitOnWorkArea(const wxRect& frame, const std::vector<wxRect>& areas) {
    const wxRect* best = nullptr;
    long bestOverlap = 0;
    for (const wxRect& area : areas) {
        const wxRect common = frame.Intersect(area);
        const long overlap = common.IsEmpty() ? 0 : static_cast<long>(common.width) * common.height;
        if (overlap > bestOverlap) {
            best = &area;
            bestOverlap = overlap;
        }
    }
    return best == nullptr ? wxRect() : FitOntoArea(frame, *best);
}

namespace {

wxRect WorkAreaOfDisplay(int display) {
    return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}

}  // namespace

wxRect WorkAreaOf(const wxWindow& window) { return WorkAreaOfDisplay(wxDisplay::GetFromWindow(&window)); }

wxRect WorkAreaAt(const wxPoint& point) { return WorkAreaOfDisplay(wxDisplay::GetFromPoint(point)); }

std::vector<wxRect> WorkAreas() {
    std::vector<wxRect> areas;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) areas.push_back(wxDisplay(i).GetClientArea());
    return areas;
}

wxRect MoveOntoArea(const wxRect& rect, const wxRect& area) {
    wxRect onto = rect;
    onto.x = std::max(area.x, std::min(rect.x, area.GetRight() + 1 - rect.width));
    onto.y = std::max(area.y, std::min(rect.y, area.GetBottom() + 1 - rect.height));
    return onto;
}

wxRect FitOntoArea(const wxRect& rect, const wxRect& area) {
    return MoveOntoArea(wxRect(rect.GetPosition(), wxSize(std::min(rect.width, area.width),
                                                          std::min(rect.height, area.height))),
                        area);
}

bool KeepOnWorkArea(wxTopLevelWindow& window) {
    if (window.IsMaximized() || window.IsIconized() || window.IsFullScreen()) return false;
    const wxRect at = window.GetRect();
    const wxRect fit = FitOnWorkArea(at, WorkAreas());
    if (fit.IsEmpty() || fit == at) return false;
    if (fit.GetSize() == at.GetSize())
        window.Move(fit.GetPosition());
    else
        window.SetSize(fit);
    return true;
}
