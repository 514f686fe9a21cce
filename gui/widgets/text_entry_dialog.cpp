// The programs' text entry box.
#include "gui/widgets/text_entry_dialog.h"

#include "platform/gui/first_show.h"
#include "platform/gui/dialog_buttons.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/translation.h>

#include <utility>

// Takes the stock wxTextEntryDialog, gives its two buttons labels from the program's translations,
// refits it and centres it over its parent; AskTextFromUser runs one modally and hands back the
// text.
MyTextEntryDialog::MyTextEntryDialog(wxWindow* parent, const wxString& message, const wxString& caption,
                                     const wxString& value)
    : wxTextEntryDialog(parent, message, caption, value, wxOK | wxCANCEL) {
    // wxTRANSLATE only marks the texts for the catalogue; the lookup happens in the loop, at run
    // time.
    const std::pair<int, const char*> kLabels[] = {{wxID_OK, wxTRANSLATE("OK")},
                                                   {wxID_CANCEL, wxTRANSLATE("Cancel")}};
    for (const auto& label : kLabels)
        if (auto* button = dynamic_cast<wxButton*>(FindWindow(label.first)))
            SetOwnLabel(button, wxGetTranslation(label.second));
    // The labels' own widths.
    if (wxSizer* sizer = GetSizer()) {
        // Must follow the relabelling, since the base constructor measured the old labels, and
        // precede the centring, which needs the final size.
        sizer->SetSizeHints(this);
        sizer->Fit(this);
    }
    CentreOverParent(*this);
}

wxString AskTextFromUser(const wxString& message, const wxString& caption, const wxString& value,
                         wxWindow* parent) {
    MyTextEntryDialog dialog(parent, message, caption, value);
    // An empty result is ambiguous: Cancel, or OK on an empty line.
    return dialog.ShowModal() == wxID_OK ? dialog.GetValue() : wxString();
}
