// The main window's output bar as the logic's message output.
#include "ide/frame_output.h"

#include "ide/output_bar.h"

#include "base/user_prompt.h"
#include "link/link_wait.h"

#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/thread.h>

void CFrameOutput::UseBar(COutPut* bar) {
    bar_ = bar;
    if (bar_)
        bar_->SetOwnerSlot(&bar_);
}

void CFrameOutput::OutputMessage(const wxString& text) {
    COutPut* bar = bar_;
    if (!bar)
        return;
    const wxString line = wxString::Format("%s %s", wxDateTime::Now().Format("%X"), text);
    if (wxThread::IsMain())
        bar->AppendLine(COutPut::kPageMessage, line);
    else
        bar->PostLine(COutPut::kPageMessage, line);
}

void CFrameOutput::OutputCompileMessage(const wxString& text) {
    if (bar_)
        bar_->AppendLine(COutPut::kPageCompile, text);
}

void CFrameOutput::OutputCompileError(const wxString& text) {
    if (bar_)
        bar_->AppendLine(COutPut::kPageCompile, text, true);
}

void CFrameOutput::ReportError(const wxString& text) {
    if (!NotedAsUserCut(text))
        ShowErrorBox(text, ReportCaption(false));
}

bool CFrameOutput::NotedAsUserCut(const wxString& text) {
    // The user ended the command's wait (Off line, the close): what it could not do is no fault of
    // the cable or the controller, and no box stands in the user's way.
    if (!WindowConnectsRefused())
        return false;
    OutputMessage(wxString::Format(_("Ended by the user: %s"), text));
    return true;
}

wxString ReportCaption(bool warning) {
    const wxString name = wxTheApp ? wxTheApp->GetAppDisplayName() : wxString();
    return wxString::Format(warning ? _("%s Warning") : _("%s Error"), name);
}

void ShowErrorBox(const wxString& text, const wxString& caption) {
    if (wxThread::IsMain()) {
        UserPrompt().ShowError(text, caption);
        return;
    }
    if (wxTheApp)
        wxTheApp->CallAfter([text = text.Clone(), caption = caption.Clone()] { UserPrompt().ShowError(text, caption); });
}
