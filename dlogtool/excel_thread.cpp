// The export worker thread.
#include "dlogtool/excel_thread.h"

#include "base/user_prompt.h"

namespace {

std::atomic<bool> g_failNextStart{false};

// Forwards each new stage text to the sink and answers the cancel flag; the percentages are not
// shown (the dialog pulses), so repeats cost nothing.
class CStageProgress : public IProgress {
public:
    CStageProgress(IDlogExportSink* sink, const std::atomic<bool>* cancel) : sink_(sink), cancel_(cancel) {}
    bool Update(int, const wxString& text) override {
        if (text != last_) {
            last_ = text;
            sink_->OnExportStage(text);
        }
        return !*cancel_;
    }

private:
    IDlogExportSink* sink_;
    const std::atomic<bool>* cancel_;
    wxString last_;
};

}  // namespace

ExcelThread::ExcelThread(const CDlogTool& tool, const wxString& path, IDlogExportSink* sink)
    : wxThread(wxTHREAD_JOINABLE), tool_(tool), path_(path), sink_(sink) {}

void ExcelThread::FailNextStartForTests() { g_failNextStart = true; }

bool ExcelThread::Start() {
    if (g_failNextStart.exchange(false)) return false;
    if (Create() != wxTHREAD_NO_ERROR) return false;
    if (Run() != wxTHREAD_NO_ERROR) return false;
    started_ = true;
    return true;
}

void ExcelThread::Join() {
    if (started_) Wait();
    started_ = false;
}

wxThread::ExitCode ExcelThread::Entry() {
    CStageProgress progress(sink_, &cancel_);
    wxString error;
    int result = BuildWorkbook(path_, tool_.File(), tool_.Values(), tool_.Formats(), &progress, &error);
    sink_->OnExportDone(result, error);
    return 0;
}
