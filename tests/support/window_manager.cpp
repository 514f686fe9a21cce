#include "support/window_manager.h"

#include "support/test_support.h"
#include "support/wait_until.h"

#include <wx/toplevel.h>
#include <wx/uiaction.h>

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
        auto* top = dynamic_cast<wxTopLevelWindow*>(window);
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

namespace {

// The frame widths the manager has given an X window (_NET_FRAME_EXTENTS); all -1 until it has.
FrameExtents ExtentsOf(Window xid) {
    FrameExtents extents;
    Display* display = XDisplay();
    if (!display || !xid)
        return extents;
    XSync(display, False);
    const Atom property = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, xid, property, 0, 4, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
            Success &&
        data) {
        if (format == 32 && n == 4) {
            const auto* v = reinterpret_cast<unsigned long*>(data);
            extents = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
        }
        XFree(data);
    }
    return extents;
}

// Whether the manager has handled every event the server queued for it before this call: it
// answers a request for the frame a new window would get (_NET_REQUEST_FRAME_EXTENTS) in turn.
// The request is sent again now and then: one that came while the manager was still starting up
// can go unanswered, and a later answer shows as much.
bool ManagerCaughtUp() {
    Display* display = XDisplay();
    if (!display)
        return false;
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    constexpr auto kAskAgain = std::chrono::milliseconds(500);
    auto asked = std::chrono::steady_clock::time_point();
    const bool answered = WaitUntil(
        [&] {
            if (std::chrono::steady_clock::now() - asked >= kAskAgain) {
                XEvent copy = request;
                XSendEvent(display, DefaultRootWindow(display), False,
                           SubstructureRedirectMask | SubstructureNotifyMask, &copy);
                asked = std::chrono::steady_clock::now();
            }
            return ExtentsOf(probe).top >= 0;
        },
        "the window manager answers", Scaled(std::chrono::milliseconds(10000)));
    XDestroyWindow(display, probe);
    XSync(display, False);
    return answered;
}

}  // namespace

bool WaitForWindowManager() {
    return WaitUntil([] { return UnderWindowManager(); }, "the window manager manages the display",
                     Scaled(std::chrono::milliseconds(60000)));
}

bool SettleManagerKeyBindings() {
    // The first synthetic key of a display comes from the server's test keyboard, and the server
    // tells every client that the keyboard map changed; the manager then lets go of its key
    // bindings and takes them again, and a key pressed meanwhile (Alt+F4) reaches nobody. A tap of
    // Shift has that change happen now, while no window of the program is there to take it.
    Display* display = XDisplay();
    if (!display)
        return false;
    wxUIActionSimulator keys;
    keys.KeyDown(WXK_SHIFT);
    keys.KeyUp(WXK_SHIFT);
    XSync(display, False);
    return ManagerCaughtUp();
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

FrameExtents FrameExtentsOf(wxTopLevelWindow* window) {
    return ExtentsOf(window ? XidOf(window) : 0);
}

namespace {

// The window's topmost ancestor below the root: the manager's frame once it has taken the window.
Window OutermostOf(Display* display, Window xid) {
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(display, xid, &root, &parent, &children, &n))
            return xid;
        if (children)
            XFree(children);
        if (!parent || parent == root)
            return xid;
        xid = parent;
    }
}

}  // namespace

wxRect ScreenRectOf(wxTopLevelWindow* window) {
    Display* display = XDisplay();
    const Window xid = window ? XidOf(window) : 0;
    if (!display || !xid)
        return wxRect();
    XSync(display, False);
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display, OutermostOf(display, xid), &root, &x, &y, &width, &height, &border, &depth))
        return wxRect();
    return wxRect(x, y, static_cast<int>(width + 2 * border), static_cast<int>(height + 2 * border));
}

::testing::AssertionResult MoveByWindowManager(wxTopLevelWindow* window, const wxPoint& to) {
    Display* display = XDisplay();
    const Window xid = window ? XidOf(window) : 0;
    if (!display || !xid)
        return ::testing::AssertionFailure() << "no shown window to move";
    // _NET_MOVERESIZE_WINDOW from a pager: the manager moves the frame's top-left corner there.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xid;
    event.xclient.message_type = XInternAtom(display, "_NET_MOVERESIZE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = StaticGravity | (1 << 8) | (1 << 9) | (2 << 12);
    event.xclient.data.l[1] = to.x;
    event.xclient.data.l[2] = to.y;
    const FrameExtents frame = FrameExtentsOf(window);
    if (frame.left > 0)
        event.xclient.data.l[1] += frame.left;
    if (frame.top > 0)
        event.xclient.data.l[2] += frame.top;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    ::testing::AssertionResult moved =
        WaitUntil([&] { return ScreenRectOf(window).GetPosition() == to; }, "the manager moves the window");
    if (!moved)
        moved << " (it lies at " << ScreenRectOf(window).x << ", " << ScreenRectOf(window).y << ")";
    return moved;
}

bool CloseByWindowManager(wxTopLevelWindow* window) {
    Display* display = XDisplay();
    const Window xid = window ? XidOf(window) : 0;
    if (!display || !xid) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xid;
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // a pager's, as the user's own
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
    return true;
}

::testing::AssertionResult PumpUntilCentredOver(wxTopLevelWindow* window, wxTopLevelWindow* under) {
    auto offset = [&] {
        const wxRect over = ScreenRectOf(window), below = ScreenRectOf(under);
        return (over.GetPosition() + over.GetSize() / 2) - (below.GetPosition() + below.GetSize() / 2);
    };
    // Placed before the manager framed it, the window was measured with the toolkit's guess of its
    // frame, which can miss by the whole frame: half of it either way, and a pixel for rounding.
    auto within = [&] {
        const FrameExtents frame = FrameExtentsOf(window);
        const wxPoint off = offset();
        return frame.top >= 0 && std::abs(off.x) <= (frame.left + frame.right) / 2 + 1 &&
               std::abs(off.y) <= (frame.top + frame.bottom) / 2 + 1;
    };
    ::testing::AssertionResult centred = PumpUntil(within,
        Describe(window) + " lies centred over " + Describe(under));
    if (!centred) {
        const wxRect over = ScreenRectOf(window), below = ScreenRectOf(under);
        centred << " (it lies at " << over.x << ", " << over.y << " size " << over.width << " x " << over.height
                << ", the other at " << below.x << ", " << below.y << " size " << below.width << " x "
                << below.height << ")";
    }
    return centred;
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
