// Line cap of the output pages and the cross-thread line relay.
#include "ide/output_lines.h"

#include <wx/thread.h>

namespace {
wxDEFINE_EVENT(EVT_OUTPUT_LINE, wxThreadEvent);
}

void AppendCappedLine(IOutputPage& page, OutputPageMarks& marks, const wxString& text, bool failure) {
    if (page.GetCount() > kOutputLineCap) {
        // The oldest line goes, unless it is the first failure: then the one after it.
        const unsigned oldest = marks.firstFailure == 0 ? 1 : 0;
        page.Delete(oldest);
        if (marks.firstFailure > 0) --marks.firstFailure;
    }
    page.Append(text);
    const unsigned newest = page.GetCount() - 1;
    if (failure && marks.firstFailure < 0) marks.firstFailure = static_cast<int>(newest);
    page.Show(marks.firstFailure >= 0 ? static_cast<unsigned>(marks.firstFailure) : newest);
}

COutputRelay::COutputRelay(Sink sink) : sink_(std::move(sink)) {
    Bind(EVT_OUTPUT_LINE, &COutputRelay::OnLine, this);
}

void COutputRelay::Post(int page, const wxString& text) {
    if (wxThread::IsMain()) {
        if (sink_) sink_(page, text);
        return;
    }
    wxThreadEvent* event = new wxThreadEvent(EVT_OUTPUT_LINE);
    event->SetInt(page);
    event->SetString(text);  // the event keeps its own copy of the text
    wxQueueEvent(this, event);
}

void COutputRelay::OnLine(wxThreadEvent& event) {
    if (sink_) sink_(event.GetInt(), event.GetString());
}
