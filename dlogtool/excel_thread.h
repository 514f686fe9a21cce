// The export worker: builds the workbook of the loaded data-log file on its own joinable thread
// and reports its stage messages and its end through a sink. The sink is called on the worker
// thread; a window's sink only queues the values to the window's thread.
#pragma once

#include "dlogtool/dlog_tool.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>

class IDlogExportSink {
public:
    virtual ~IDlogExportSink() = default;
    // A new stage message for the progress dialog ("Save excel file, wait." …).
    virtual void OnExportStage(const wxString& text) = 0;
    // The last call: a DlogExportResult and the message of a failure.
    virtual void OnExportDone(int result, const wxString& error) = 0;
};

class ExcelThread : public wxThread {
public:
    // The tool's file, values and format rows must not change until the thread was joined.
    ExcelThread(const CDlogTool& tool, const wxString& path, IDlogExportSink* sink);

    // Creates and runs the thread; false when it cannot be started (the sink is then never
    // called and the object may be deleted at once).
    bool Start();
    // Asks the export to stop at its next progress step; the partial workbook is dropped.
    void Cancel() { cancel_ = true; }
    // Waits for a started thread to end.
    void Join();

    // Makes the next Start fail, so tests reach the path of a worker that cannot start.
    static void FailNextStartForTests();

protected:
    ExitCode Entry() override;

private:
    const CDlogTool& tool_;
    wxString path_;
    IDlogExportSink* sink_;
    std::atomic<bool> cancel_{false};
    bool started_ = false;
};
