// Pictures of windows on the test display. The X server is read directly: reading it through a
// wxWidgets screen DC stops the toolkit from drawing windows shown afterwards on the virtual
// display.
#include "screen_shot.h"

#include "support/test_support.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

void Settle(wxWindow* window) {
    for (int i = 0; i < 30; ++i) {
        window->Refresh();
        window->Update();
        wxYield();
        wxMilliSleep(20);
    }
}

}  // namespace

bool SaveWindowShot(wxWindow* window, const std::string& name) {
    Settle(window);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const int screenW = DisplayWidth(display, DefaultScreen(display));
    const int screenH = DisplayHeight(display, DefaultScreen(display));
    const wxRect r = window->GetScreenRect().Intersect(wxRect(0, 0, screenW, screenH));
    bool saved = false;
    if (!r.IsEmpty()) {
        XImage* shot = XGetImage(display, DefaultRootWindow(display), r.x, r.y, r.width,
                                 r.height, AllPlanes, ZPixmap);
        if (shot) {
            wxImage image(r.width, r.height);
            for (int y = 0; y < r.height; ++y) {
                for (int x = 0; x < r.width; ++x) {
                    const unsigned long p = XGetPixel(shot, x, y);
                    image.SetRGB(x, y, (p & shot->red_mask) >> 16, (p & shot->green_mask) >> 8,
                                 p & shot->blue_mask);
                }
            }
            XDestroyImage(shot);
            saved = image.SaveFile(rstest::ArtifactPath(name), wxBITMAP_TYPE_PNG);
        }
    }
    XCloseDisplay(display);
    return saved;
}
