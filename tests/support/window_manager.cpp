#include "support/window_manager.h"

#include "support/test_support.h"
#include "support/wait_until.h"

#include <wx/toplevel.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
// After GTK: Xlib's macros (None, Bool, Status) clash with names in other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>

namespace rstest {
namespace {

Display* XDisplay() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return nullptr;
    return gdk_x11_display_get_xdisplay(display);
}

// A window-valued property of the root window (list of windows; empty when missing).
std::vector<Window> RootWindows(const char* name) {
    std::vector<Window> windows;
    Display* display = XDisplay();
    if (!display)
        return windows;
    XSync(display, False);
    const Atom property = XInternAtom(display, name, False);
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 4096, False, XA_WINDOW, &type,
                           &format, &n, &after, &data) == Success &&
        data) {
        if (format == 32) {
            for (unsigned long k = 0; k < n; ++k)
                windows.push_back(static_cast<Window>(reinterpret_cast<unsigned long*>(data)[k]));
        }
        XFree(data);
    }
    return windows;
}

Window XidOf(wxTopLevelWindow* window) {
    GtkWidget* widget = static_cast<GtkWidget*>(window->GetHandle());
    if (!widget)
        return 0;
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    return gdkWindow && GDK_IS_X11_WINDOW(gdkWindow) ? gdk_x11_window_get_xid(gdkWindow) : 0;
}

wxTopLevelWindow* TopLevelOf(Window xid) {
    if (!xid)
        return nullptr;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* top = wxDynamicCast(window, wxTopLevelWindow);
        if (top && top->IsShown() && XidOf(top) == xid)
            return top;
    }
    return nullptr;
}

}  // namespace

bool UnderWindowManager() {
    const char* manager = std::getenv("RS_WINDOW_MANAGER");
    return manager && *manager && !RootWindows("_NET_SUPPORTING_WM_CHECK").empty();
}

bool WaitForWindowManager() {
    return WaitUntil([] { return UnderWindowManager(); }, "the window manager manages the display",
                     std::chrono::milliseconds(60000));
}

wxTopLevelWindow* ActiveTopLevel() {
    const std::vector<Window> active = RootWindows("_NET_ACTIVE_WINDOW");
    return active.empty() ? nullptr : TopLevelOf(active.front());
}

std::vector<wxTopLevelWindow*> StackedTopLevels() {
    std::vector<wxTopLevelWindow*> stacked;
    for (Window xid : RootWindows("_NET_CLIENT_LIST_STACKING"))
        if (wxTopLevelWindow* top = TopLevelOf(xid))
            stacked.push_back(top);
    return stacked;
}

wxTopLevelWindow* TopmostTopLevel() {
    const std::vector<wxTopLevelWindow*> stacked = StackedTopLevels();
    return stacked.empty() ? nullptr : stacked.back();
}

bool InFront(wxTopLevelWindow* window) {
    const Window xid = window ? XidOf(window) : 0;
    const std::vector<Window> active = RootWindows("_NET_ACTIVE_WINDOW");
    const std::vector<Window> stacked = RootWindows("_NET_CLIENT_LIST_STACKING");
    return xid && !active.empty() && active.front() == xid && !stacked.empty() && stacked.back() == xid;
}

std::string Describe(const wxTopLevelWindow* window) {
    if (!window)
        return "no window of the program";
    return "\"" + window->GetTitle().ToStdString(wxConvUTF8) + "\" (" +
           wxString(window->GetClassInfo()->GetClassName()).ToStdString() + ")";
}

::testing::AssertionResult PumpUntilInFront(wxTopLevelWindow* window, const std::string& what) {
    ::testing::AssertionResult ok =
        PumpUntil([&] { return ActiveTopLevel() == window && TopmostTopLevel() == window; }, what);
    if (!ok)
        ok << " (active: " << Describe(ActiveTopLevel()) << ", on top: " << Describe(TopmostTopLevel()) << ")";
    return ok;
}

bool SaveDesktopShot(const std::string& name) {
    PumpEvents();
    GdkWindow* root = gdk_get_default_root_window();
    if (!root)
        return false;
    GdkPixbuf* picture =
        gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    if (!picture)
        return false;
    const bool saved = gdk_pixbuf_save(picture, ArtifactPath(name).c_str(), "png", nullptr, nullptr);
    g_object_unref(picture);
    return saved;
}

}  // namespace rstest
