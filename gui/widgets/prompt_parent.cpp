// The window a box or chooser comes up over.
#include "gui/widgets/prompt_parent.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/progdlg.h>
#include <wx/thread.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

// The trackers alive, the latest last (one per program; tests may make several).
std::vector<CPromptParentTracker*>& LiveTrackers() {
    static std::vector<CPromptParentTracker*> trackers;
    return trackers;
}

// Activations remembered; older ones only matter while newer windows are gone or disabled.
constexpr size_t kActiveKept = 32;

bool Shows(const wxWindow* w) { return w && !w->IsBeingDeleted() && w->IsShown(); }

// A window the user can answer a box over: shown and taking input. Notices that stay on top (busy
// boxes, the start-up picture) go away on their own and would take the box with them.
bool TakesBoxes(const wxWindow* w) { return Shows(w) && w->IsEnabled() && !w->HasFlag(wxSTAY_ON_TOP); }

wxWindow* TopOf(wxWindow* w) { return w ? wxGetTopLevelParent(w) : nullptr; }

// What a box over the top-level window w is made the child of: w, or for a window that goes on
// its own, the first window it belongs to that does not.
wxWindow* Lasting(wxWindow* w) {
    while (w && IsTransientWindow(w)) w = TopOf(w->GetParent());
    return w;
}

}  // namespace

bool IsTransientWindow(const wxWindow* window) {
    return window && (window->HasExtraStyle(wxWS_EX_TRANSIENT) ||
                      dynamic_cast<const wxGenericProgressDialog*>(window) != nullptr);
}

wxWindow* LastingParent(wxWindow* window) {
    if (!IsTransientWindow(window)) return window;
    wxWindow* owner = Lasting(window);
    return Shows(owner) ? owner : nullptr;
}

CPromptParentTracker::CPromptParentTracker() {
    wxModalDialogHook::Register();
    wxEvtHandler::AddFilter(this);
    LiveTrackers().push_back(this);
}

CPromptParentTracker::~CPromptParentTracker() {
    auto& live = LiveTrackers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    wxEvtHandler::RemoveFilter(this);
    wxModalDialogHook::Unregister();
}

int CPromptParentTracker::Enter(wxDialog* dialog) {
    PushAsking(dialog);
    return wxID_NONE;
}

void CPromptParentTracker::Exit(wxDialog* dialog) { PopAsking(dialog); }

int CPromptParentTracker::FilterEvent(wxEvent& event) {
    if (event.GetEventType() != wxEVT_ACTIVATE || !wxIsMainThread()) return Event_Skip;
    if (!static_cast<wxActivateEvent&>(event).GetActive()) return Event_Skip;
    auto* window = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject());
    if (!window || !window->IsTopLevel()) return Event_Skip;
    active_.erase(std::remove_if(active_.begin(), active_.end(),
                                 [window](const wxWeakRef<wxTopLevelWindow>& w) { return !w || w == window; }),
                  active_.end());
    if (active_.size() >= kActiveKept) active_.erase(active_.begin());
    active_.emplace_back(window);
    return Event_Skip;
}

void CPromptParentTracker::PushAsking(wxWindow* window) {
    asking_.erase(std::remove_if(asking_.begin(), asking_.end(), [](const wxWeakRef<wxWindow>& w) { return !w; }),
                  asking_.end());
    asking_.emplace_back(window);
}

void CPromptParentTracker::PopAsking(wxWindow* window) {
    // The latest entry of the window: scopes and modal runs nest.
    for (auto it = asking_.rbegin(); it != asking_.rend(); ++it) {
        if (*it == window) {
            asking_.erase(std::next(it).base());
            return;
        }
    }
}

wxWindow* CPromptParentTracker::ParentFor(wxWindow* fallback) const {
    // A dialog whose modal run a test hook answered never ends its run here; it no longer shows.
    for (auto it = asking_.rbegin(); it != asking_.rend(); ++it)
        if (wxWindow* top = Lasting(TopOf(it->get())); Shows(top)) return top;
    // A window disabled by an application-modal one is not where the user can answer. A progress
    // dialog is, but the box goes over the window it works for (disabled by it or not).
    for (auto it = active_.rbegin(); it != active_.rend(); ++it)
        if (wxTopLevelWindow* w = it->get(); TakesBoxes(w))
            if (wxWindow* lasting = Lasting(w); Shows(lasting)) return lasting;
    // No activation seen (no window manager, or none of ours active yet): the newest window that
    // takes input, which an application-modal window is.
    for (auto node = wxTopLevelWindows.GetLast(); node; node = node->GetPrevious())
        if (wxWindow* w = node->GetData(); TakesBoxes(w))
            if (wxWindow* lasting = Lasting(w); Shows(lasting)) return lasting;
    wxWindow* top = Lasting(TopOf(fallback));
    return Shows(top) ? top : nullptr;
}

CPromptParentTracker::OwnerScope::OwnerScope(wxWindow* owner)
    : tracker_(LiveTrackers().empty() ? nullptr : LiveTrackers().back()), owner_(owner) {
    if (tracker_ && owner_) tracker_->PushAsking(owner_);
}

CPromptParentTracker::OwnerScope::~OwnerScope() {
    // The tracker may have gone with its program's main window meanwhile.
    const auto& live = LiveTrackers();
    if (tracker_ && owner_ && std::find(live.begin(), live.end(), tracker_) != live.end()) tracker_->PopAsking(owner_);
}

wxWindow* PromptParent(wxWindow* fallback) {
    if (!LiveTrackers().empty()) return LiveTrackers().back()->ParentFor(fallback);
    wxWindow* top = TopOf(fallback);
    if (!top && wxTheApp) top = wxTheApp->GetTopWindow();
    top = Lasting(top);
    return Shows(top) ? top : nullptr;
}
