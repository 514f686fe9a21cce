// The log list's target.
#include "cfgtool/lbox_logger.h"

// Taking the previous target does not install this one, so wxLog::SetActiveTarget must follow, as
// ScopedLboxLogger does.
LboxLogger::LboxLogger(ILogLines* lines, wxLog* previous) : lines_(lines), previous_(previous) {}

LboxLogger::~LboxLogger() {
    // A target installed later stays active, because only this logger's own place is handed back.
    if (wxLog::GetActiveTarget() == this) wxLog::SetActiveTarget(previous_);
}

void LboxLogger::DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo& info) {
    if (level == wxLOG_Trace) {
        if (previous_) previous_->LogRecord(level, text, info);
        return;
    }
    if (level == wxLOG_Info) {
        if (lines_) lines_->AppendLogLine(text);
        return;
    }
    wxLog::DoLogRecord(level, text, info);  // time stamp and level prefix, then DoLogTextAtLevel
}

void LboxLogger::DoLogTextAtLevel(wxLogLevel level, const wxString& text) {
    // Debug records arrive through the base DoLogRecord and end here, with no line and no beep.
    if (level == wxLOG_Debug || level == wxLOG_Trace) return;
    DoLogText(text);
}

void LboxLogger::DoLogText(const wxString& text) {
    if (!lines_) return;
    lines_->AppendLogLine(text);
    lines_->Beep();
}

ScopedLboxLogger::ScopedLboxLogger(ILogLines* lines) : logger_(new LboxLogger(lines, wxLog::GetActiveTarget())) {
    wxLog::SetActiveTarget(logger_);
}

// Deleting the logger runs its destructor, which does the restoring.
ScopedLboxLogger::~ScopedLboxLogger() { delete logger_; }
