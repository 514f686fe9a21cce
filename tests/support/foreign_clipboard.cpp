// A clipboard owner on a display connection of its own, answering the targets and UTF-8 text.
#include "support/foreign_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

namespace rstest {

// Without a display it returns early: no thread starts, Owned() stays false and the destructor has
// nothing to join or close.
ForeignClipboard::ForeignClipboard(const wxString& text) : utf8_(text.utf8_str().data()) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    display_ = display;
    window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    XSetSelectionOwner(display, clipboard, window_, CurrentTime);
    // Asking the server for the owner is a round trip, so the claim above has been handled by the
    // time the answer comes.
    owned_ = XGetSelectionOwner(display, clipboard) == window_;
    XFlush(display);
    // Started last: from here on the connection is the thread's alone, until the destructor has
    // joined it.
    thread_ = std::thread([this] { Serve(); });
}

ForeignClipboard::~ForeignClipboard() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (display_) {
        auto* display = static_cast<Display*>(display_);
        XDestroyWindow(display, window_);
        XCloseDisplay(display);
    }
}

void ForeignClipboard::Serve() {
    auto* display = static_cast<Display*>(display_);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom plain = XInternAtom(display, "text/plain;charset=utf-8", False);
    // Bounded: a test ends it in far less.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
        // XPending also counts events Xlib has already read into its queue, which a poll of the
        // socket would miss. The 20 ms limit on the poll lets the loop notice stop_ soon when no
        // request comes.
        if (!XPending(display)) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 20);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest) continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        // An old client may name no property; the target's atom then serves as the property's
        // name.
        reply.property = request.property == None ? request.target : request.property;
        if (request.target == targets) {
            Atom offered[] = {targets, utf8, plain};
            // Xlib takes format 32 data as an array of longs, even where a long has 64 bits, and
            // Atom is such a type.
            XChangeProperty(display, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(offered), 3);
        } else if (request.target == utf8 || request.target == plain) {
            XChangeProperty(display, request.requestor, reply.property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(utf8_.data()),
                            static_cast<int>(utf8_.size()));
        } else {
            // None in the reply tells the requestor that its target was refused.
            reply.property = None;
        }
        XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(display);
        // A paste that asks for TARGETS and then for UTF8_STRING counts once: only the text is
        // counted.
        if (reply.property != None && request.target != targets) ++served_;
    }
}

}  // namespace rstest
