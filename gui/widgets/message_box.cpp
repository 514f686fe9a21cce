// Message boxes sized for their titles, and the log target that uses them.
#include "gui/widgets/message_box.h"

#include "gui/widgets/prompt_parent.h"
#include "gui/widgets/title_width.h"
#include "platform/gui/dialog_buttons.h"
#include "platform/gui/first_show.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include <algorithm>
#include <utility>

namespace {

// Texts wrap at about this many average characters, as the toolkit's own boxes do.
constexpr int kWrapChars = 60;

// The first matching flag decides, so an error flag wins over the others. Without an icon flag the
// id is empty and the constructor leaves the picture out.
wxArtID IconOf(long style) {
    if (style & wxICON_ERROR) return wxART_ERROR;
    if (style & wxICON_EXCLAMATION) return wxART_WARNING;
    if (style & wxICON_QUESTION) return wxART_QUESTION;
    if (style & wxICON_INFORMATION) return wxART_INFORMATION;
    return wxArtID();
}

}  // namespace

CMessageBox::CMessageBox(wxWindow* parent, const wxString& text, const wxString& caption, long style)
    : wxDialog(LastingParent(parent), wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "messageBox"),
      text_(text),
      style_(style) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const wxArtID icon = IconOf(style);
    if (!icon.empty())
        row->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(icon, wxART_MESSAGE_BOX)), 0,
                 wxRIGHT | wxALIGN_TOP, 12);
    auto* message = new wxStaticText(this, wxID_ANY, text);
    // Wrapping has to come before SetSizerAndFit, which takes the box's size from the wrapped
    // text.
    message->Wrap(kWrapChars * GetCharWidth());
    row->Add(message, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 1, wxALL | wxEXPAND, 12);

    // Drops the icon flags, which are no business of the button sizer. A style with an icon alone
    // leaves 0 and gets an OK button, so that the box can be answered.
    const long buttons = style & (wxOK | wxCANCEL | wxYES_NO | wxNO_DEFAULT);
    if (wxSizer* sizer = CreateSeparatedButtonSizer(buttons != 0 ? buttons : wxOK))
        top->Add(sizer, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 12);
    // GTK labels standard buttons in the process locale's language; ours follow the program's.
    const std::pair<int, const char*> kLabels[] = {
        {wxID_OK, wxTRANSLATE("OK")}, {wxID_CANCEL, wxTRANSLATE("Cancel")},
        {wxID_YES, wxTRANSLATE("Yes")}, {wxID_NO, wxTRANSLATE("No")}};
    // FindWindow gives null for buttons the style did not ask for, and those are passed over. The
    // labels are set before the fit, so the box is sized for the translated texts.
    for (const auto& label : kLabels)
        if (auto* button = dynamic_cast<wxButton*>(FindWindow(label.first)))
            SetOwnLabel(button, wxGetTranslation(label.second));
    // The whole title beside a title bar's buttons.
    top->Add(TitleBarWidth(*this), 0);
    SetSizerAndFit(top);

    if (style & wxYES_NO) {
        SetAffirmativeId(wxID_YES);
        // Escape answers Cancel where there is such a button, otherwise No.
        SetEscapeId((style & wxCANCEL) ? wxID_CANCEL : wxID_NO);
        // Enter presses the default button, the one with the focus: No where Yes would lose a file.
        auto* first = dynamic_cast<wxButton*>(FindWindow((style & wxNO_DEFAULT) ? wxID_NO : wxID_YES));
        if (first) {
            first->SetDefault();
            first->SetFocus();
        }
    } else {
        // With OK alone, Escape counts as OK, so ShowMessageBox returns wxOK and not wxCANCEL.
        SetEscapeId((style & wxCANCEL) ? wxID_CANCEL : wxID_OK);
        if (wxWindow* ok = FindWindow(wxID_OK)) ok->SetFocus();
    }
    Bind(wxEVT_BUTTON, &CMessageBox::OnButton, this, wxID_YES);
    // wxDialog ends its modal run by itself only for the affirmative and escape ids. In a box with
    // Yes, No and Cancel, No is neither, and without this binding it would not close the box.
    Bind(wxEVT_BUTTON, &CMessageBox::OnButton, this, wxID_NO);
    // Centring needs the final size, so it follows the fit.
    CentreOverParent(*this);
}

void CMessageBox::OnButton(wxCommandEvent& event) { EndModal(event.GetId()); }

// Turns the id that ended the modal run into the flag wxMessageBox would return; anything but OK,
// Yes and No, such as wxID_CANCEL, becomes wxCANCEL.
int ShowMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent) {
    CMessageBox box(parent, text, caption, style);
    switch (box.ShowModal()) {
    case wxID_OK: return wxOK;
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    default: return wxCANCEL;
    }
}

void CMessageBoxLog::DoShowSingleLogMessage(const wxString& message, const wxString& title, int style) {
    ShowMessageBox(message, title, wxOK | style, PromptParent(wxTheApp ? wxTheApp->GetTopWindow() : nullptr));
}

void CMessageBoxLog::DoShowMultipleLogMessages(const wxArrayString& messages, const wxArrayInt&,
                                               const wxArrayLong&, const wxString& title, int style) {
    // The '\0' turns off wxJoin's escaping; with its default a line break inside a message would
    // get a backslash before it.
    DoShowSingleLogMessage(wxJoin(messages, '\n', '\0'), title, style);
}

// SetActiveTarget hands the former target back to the caller, who then owns it; deleting null is
// harmless when there was none.
void InstallMessageBoxLog() { delete wxLog::SetActiveTarget(new CMessageBoxLog); }
