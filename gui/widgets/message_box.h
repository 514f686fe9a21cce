// The message boxes of both programs, and the log target that shows errors and warnings in them.
// The toolkit's own box is as narrow as its text, so a window manager shortened its title
// ("Rungs... Error"); these boxes are wide enough for their whole title and wrap long texts.
#pragma once

#include <wx/dialog.h>
#include <wx/log.h>

class CMessageBox : public wxDialog {
public:
    // style: wxOK, wxCANCEL, wxYES_NO (wxNO_DEFAULT: No is the default) and one wxICON_ flag, as
    // for wxMessageBox. A parent that may go while the box is up (a progress dialog) gives the box
    // to the window it belongs to (LastingParent).
    CMessageBox(wxWindow* parent, const wxString& text, const wxString& caption, long style);

    const wxString& GetMessage() const { return text_; }
    long GetMessageDialogStyle() const { return style_; }

private:
    void OnButton(wxCommandEvent& event);

    wxString text_;
    long style_;
};

// Shows text in a CMessageBox; wxOK, wxYES, wxNO or wxCANCEL as wxMessageBox answers.
int ShowMessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent);

// The GUI log target with its reports in CMessageBox boxes; several reports made before the
// box shows come in one box, oldest first.
class CMessageBoxLog : public wxLogGui {
protected:
    void DoShowSingleLogMessage(const wxString& message, const wxString& title, int style) override;
    void DoShowMultipleLogMessages(const wxArrayString& messages, const wxArrayInt& severities,
                                   const wxArrayLong& times, const wxString& title, int style) override;
};

// Makes a CMessageBoxLog the active log target (the one before it is deleted).
void InstallMessageBoxLog();
