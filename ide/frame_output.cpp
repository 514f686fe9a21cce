// The main window's output bar as the logic's message output.
#include "ide/frame_output.h"

#include "ide/output_bar.h"

#include <wx/datetime.h>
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
