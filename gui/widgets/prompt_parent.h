// The window a box or chooser comes up over: the topmost modal dialog, else the window the user
// works in. A window manager restacks windows by their parents, so a box over a fixed main window
// pulled the main window over the dialog or frame that asked, and that window stayed behind.
// A box is never the child of a window that the program deletes on its own while the box may be
// up (a progress dialog that a worker's end or the end of its transfer takes away): deleting a
// window deletes its children, the box in its modal run among them.
#pragma once

#include <wx/eventfilter.h>
#include <wx/modalhook.h>
#include <wx/weakref.h>

#include <vector>

class wxTopLevelWindow;
class wxWindow;

// Follows the program's modal dialogs and which top-level window was active last. One lives as
// long as the program's user prompt; PromptParent asks the live one.
class CPromptParentTracker : private wxModalDialogHook, private wxEventFilter {
public:
    CPromptParentTracker();
    ~CPromptParentTracker() override;
    CPromptParentTracker(const CPromptParentTracker&) = delete;
    CPromptParentTracker& operator=(const CPromptParentTracker&) = delete;

    // The window a box asked now comes up over: the window that asks (the topmost modal dialog,
    // or a window inside an owner scope, whichever began last); else the top-level window that
    // was active last and takes input; else the newest shown one that takes input (never a notice
    // that stays on top); else the fallback's top-level window when it shows. A transient window
    // (IsTransientWindow) stands for the window it belongs to. Null when no window shows.
    wxWindow* ParentFor(wxWindow* fallback) const;

    // While it lives, boxes come up over owner (when it shows): for windows whose commands ask
    // through the program's prompt, which does not know the window.
    class OwnerScope {
    public:
        explicit OwnerScope(wxWindow* owner);
        ~OwnerScope();
        OwnerScope(const OwnerScope&) = delete;
        OwnerScope& operator=(const OwnerScope&) = delete;

    private:
        CPromptParentTracker* tracker_;
        wxWindow* owner_;
    };

private:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;
    int FilterEvent(wxEvent& event) override;

    void PushAsking(wxWindow* window);
    void PopAsking(wxWindow* window);

    // Modal dialogs and owner scopes, the latest last.
    std::vector<wxWeakRef<wxWindow>> asking_;
    // Top-level windows by their last activation, the latest last, each once.
    std::vector<wxWeakRef<wxTopLevelWindow>> active_;
};

// The live tracker's choice for the window a box comes up over; without a tracker, the
// fallback's top-level window, or the application's top window.
wxWindow* PromptParent(wxWindow* fallback);

// Whether the program may delete the window on its own, whatever is over it: a progress dialog,
// or a window marked with the toolkit's wxWS_EX_TRANSIENT.
bool IsTransientWindow(const wxWindow* window);

// The window a box given window as its parent is made the child of: window itself unless it is
// transient; else the first top-level window it belongs to that is not transient, when that
// shows; else null (the box then has no parent to go with).
wxWindow* LastingParent(wxWindow* window);
