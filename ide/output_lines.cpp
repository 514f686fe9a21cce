// Line cap of the output pages and the cross-thread line relay.
#include "ide/output_lines.h"

#include <wx/thread.h>

namespace {
wxDEFINE_EVENT(EVT_OUTPUT_LINE, wxThreadEvent);
}

void AppendCappedLine(IOutputPage& page, const wxString& text) {
    if (page.GetCount() > kOutputLineCap)
        page.Delete(0);
    page.Append(text);
    page.ShowLast();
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
