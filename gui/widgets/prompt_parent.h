// The window a box or chooser comes up over: the topmost modal dialog, else the window the user
// works in. A window manager restacks windows by their parents, so a box over a fixed main window
// pulled the main window over the dialog or frame that asked, and that window stayed behind.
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
    // that stays on top); else the fallback's top-level window when it shows. Null when no window
    // shows.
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
