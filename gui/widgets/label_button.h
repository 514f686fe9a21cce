// Buttons with the standard ids (OK, Cancel, Apply) that keep the label given: wxGTK would show
// its stock label instead, translated by GTK's own catalog in the process locale, so a Chinese
// interface on a system without a Chinese locale would get English buttons.
#pragma once

#include <wx/button.h>

inline wxButton* MakeLabelButton(wxWindow* parent, int id, const wxString& label) {
    auto* button = new wxButton(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
    button->SetId(id);
    return button;
}

// Gives a button made with a standard id the label given, as MakeLabelButton does: wxGTK takes a
// label that matches the id's stock label for the stock item and shows GTK's text for it.
inline void SetOwnLabel(wxButton* button, const wxString& label) {
    const wxWindowID id = button->GetId();
    button->SetId(wxID_ANY);
    button->SetLabel(label);
    button->SetId(id);
}
