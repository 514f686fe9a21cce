// The configuration tool's log target: every report becomes one line of the main window's log
// list. Information lines go in as they are; other levels get the framework's time stamp and
// prefix ("Warning: ", "Error: ") and a beep; trace reports go to the previous target. Reports
// made on a worker thread are buffered by the framework and delivered on the GUI thread, so the
// list is only changed there.
#pragma once

#include <wx/log.h>

// Where the lines go: the log list box in the window, a recorder in tests.
class ILogLines {
public:
    virtual ~ILogLines() = default;
    // Appends the line and selects it, so the newest line stays in view.
    virtual void AppendLogLine(const wxString& line) = 0;
    virtual void Beep() = 0;
};

class LboxLogger : public wxLog {
public:
    // Remembers the target active before; the caller makes this one active.
    LboxLogger(ILogLines* lines, wxLog* previous);
    // Makes the previous target active again.
    ~LboxLogger() override;
    wxLog* Previous() const { return previous_; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo& info) override;
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override;
    void DoLogText(const wxString& text) override;

private:
    ILogLines* lines_;
    wxLog* previous_;
};

// Installs a logger as the active target for the life of the object and restores the previous.
class ScopedLboxLogger {
public:
    explicit ScopedLboxLogger(ILogLines* lines);
    ~ScopedLboxLogger();
    ScopedLboxLogger(const ScopedLboxLogger&) = delete;
    ScopedLboxLogger& operator=(const ScopedLboxLogger&) = delete;

private:
    LboxLogger* logger_;
};
