/*
 * Installs a capturing log target, sends one line of each kind through the default output, then
 * checks that a single record arrived, with error level and unchanged text.
 */
#include "base/message_output.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <string>
#include <vector>

namespace {

class CapturingLog : public wxLog {
public:
    std::vector<std::pair<wxLogLevel, std::string>> records;

protected:
    // Overridden at record level to get the severity and the bare message, before wxLog's own
    // formatting.
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
        records.emplace_back(level, std::string(msg.utf8_str()));
    }
};

// Without a window, errors still reach the user through the log target; other lines go nowhere.
TEST(MessageOutput, DefaultReportsErrorsToTheLogOnly) {
    CapturingLog* log = new CapturingLog;
    wxLog* previous = wxLog::SetActiveTarget(log);
    IMessageOutput& output = DefaultMessageOutput();
    output.OutputMessage("message line");
    output.OutputCompileMessage("compile line");
    output.ReportError("Unable to open the COM3");
    // Flushed while the capture is still the active target, which must be replaced before it is
    // deleted or wxLog would keep a dangling pointer.
    wxLog::FlushActive();
    wxLog::SetActiveTarget(previous);
    ASSERT_EQ(log->records.size(), 1u);
    EXPECT_EQ(log->records[0].first, wxLOG_Error);
    EXPECT_EQ(log->records[0].second, "Unable to open the COM3");
    delete log;
}

}  // namespace
