// Layout faults of a shown window. A text is cut when the control is narrower than a control of
// the same kind, label and font made at its natural size; frames and overlaps come from the
// controls' rectangles.
#include "support/layout_check.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/font.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <memory>

namespace rstest {
namespace {

std::string Name(const wxWindow* w) {
    wxString label = w->GetLabel();
    if (label.empty()) label = w->GetName();
    return std::string(wxString(w->GetClassInfo()->GetClassName()).utf8_str()) + " \"" +
           std::string(label.utf8_str()) + "\"";
}

// The natural width of a control of w's kind showing its label in its font; 0 for other kinds.
int NaturalWidth(wxWindow* w) {
    const wxString label = w->GetLabel();
    if (label.empty()) return 0;
    wxWindow* parent = w->GetParent();
    std::unique_ptr<wxWindow> probe;
    if (dynamic_cast<wxStaticBox*>(w) != nullptr) {
        return 0;  // its label is drawn over the frame; the sizer widens the box for it
    } else if (auto* text = dynamic_cast<wxStaticText*>(w)) {
        if (text->HasFlag(wxST_ELLIPSIZE_END | wxST_ELLIPSIZE_MIDDLE | wxST_ELLIPSIZE_START)) return 0;
        int width = 0;
        for (const wxString& line : wxSplit(label, '\n', '\0')) width = std::max(width, w->GetTextExtent(line).x);
        return width;
    } else if (dynamic_cast<wxCheckBox*>(w) != nullptr) {
        probe.reset(new wxCheckBox(parent, wxID_ANY, label));
    } else if (dynamic_cast<wxRadioButton*>(w) != nullptr) {
        probe.reset(new wxRadioButton(parent, wxID_ANY, label));
    } else if (dynamic_cast<wxButton*>(w) != nullptr) {
        probe.reset(new wxButton(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT));
    } else {
        return 0;
    }
    probe->Hide();
    probe->SetFont(w->GetFont());
    return probe->GetBestSize().x;
}

bool Shown(const wxWindow* w) { return w->IsShown() && !w->IsTopLevel(); }

void Check(wxWindow* parent, std::vector<std::string>* faults) {
    // A window that scrolls holds its children over its whole scrolling area.
    const auto* scrolled = dynamic_cast<const wxScrollHelperBase*>(parent);
    const wxSize client = scrolled ? parent->GetVirtualSize() : parent->GetClientSize();
    std::vector<wxWindow*> controls;
    std::vector<wxStaticBox*> boxes;
    // A copy: the width probes are made under the same parent.
    const std::vector<wxWindow*> children(parent->GetChildren().begin(), parent->GetChildren().end());
    for (wxWindow* w : children) {
        if (!Shown(w)) continue;
        wxRect r = w->GetRect();
        if (scrolled) r.SetPosition(scrolled->CalcUnscrolledPosition(r.GetPosition()));
        if (r.x < 0 || r.y < 0 || r.GetRight() >= client.x || r.GetBottom() >= client.y)
            faults->push_back(Name(w) + " reaches past the edge of its parent");
        const int natural = NaturalWidth(w);
        if (natural > r.width)
            faults->push_back(Name(w) + " is " + std::to_string(r.width) + " wide for a text of " +
                              std::to_string(natural));
        if (auto* box = dynamic_cast<wxStaticBox*>(w))
            boxes.push_back(box);
        else
            controls.push_back(w);
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (controls[i]->GetRect().Intersects(controls[j]->GetRect()))
                faults->push_back(Name(controls[i]) + " and " + Name(controls[j]) + " cover each other");
    for (wxStaticBox* box : boxes) {
        const wxRect frame = box->GetRect();
        int top = 0, other = 0;
        box->GetBordersForSizer(&top, &other);
        // The frame's lines with a pixel of room: a control inside the frame stays off them.
        const wxRect inner(frame.x + 2, frame.y + std::max(top, 2), frame.width - 4,
                           frame.height - std::max(top, 2) - 2);
        for (wxWindow* w : controls) {
            const wxRect r = w->GetRect();
            if (r.Intersects(frame) && !inner.Contains(r))
                faults->push_back(Name(w) + " lies across the frame of " + Name(box));
        }
    }
    for (wxWindow* w : children)
        if (Shown(w) && !w->GetChildren().empty() && dynamic_cast<wxControl*>(w) == nullptr) Check(w, faults);
}

void SetFontBelow(wxWindow* window, const wxFont& font) {
    window->SetFont(font);
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel()) SetFontBelow(child, font);
}

}  // namespace

std::vector<std::string> LayoutFaults(wxWindow* window) {
    std::vector<std::string> faults;
    if (window != nullptr) Check(window, &faults);
    return faults;
}

void UseFont(wxWindow* window, const wxFont& font) {
    SetFontBelow(window, font);
    for (wxWindow* child : window->GetChildren()) child->InvalidateBestSize();
    if (wxSizer* sizer = window->GetSizer()) {
        window->SetMinSize(wxDefaultSize);
        sizer->SetSizeHints(window);
        if (window->IsTopLevel()) window->Fit();
    }
    window->Layout();
}

wxFont ChineseDesktopFont() {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetFaceName("WenQuanYi Micro Hei");
    return font;
}

LeastHeightWatch::LeastHeightWatch(wxWindow* top) { Watch(top); }

LeastHeightWatch::~LeastHeightWatch() {
    for (wxWeakRef<wxWindow>& window : watched_)
        if (window) window->Unbind(wxEVT_SIZE, &LeastHeightWatch::OnSize, this);
}

void LeastHeightWatch::Watch(wxWindow* window) {
    const bool book = dynamic_cast<wxBookCtrlBase*>(window) != nullptr;
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel()) continue;
        if (child->GetContainingSizer() || book) {
            child->Bind(wxEVT_SIZE, &LeastHeightWatch::OnSize, this);
            watched_.emplace_back(child);
        }
        // The parts of a control (a list's header and rows) are its own business; a group's
        // controls and a book's pages are the window's.
        const bool holds = dynamic_cast<wxStaticBox*>(child) || dynamic_cast<wxBookCtrlBase*>(child);
        if (dynamic_cast<wxControl*>(child) && !holds) continue;
        Watch(child);
    }
}

void LeastHeightWatch::OnSize(wxSizeEvent& event) {
    event.Skip();
    auto* w = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!w || !w->IsShownOnScreen()) return;
    const int least = w->GetEffectiveMinSize().y;
    if (event.GetSize().y < least)
        found_.push_back(Name(w) + " laid out " + std::to_string(event.GetSize().y) + " px high, its least " +
                         std::to_string(least));
}

std::vector<std::string> LeastHeightWatch::Take() {
    std::vector<std::string> taken;
    taken.swap(found_);
    return taken;
}

}  // namespace rstest
