// Shared set-up of the configuration tool tests: a scratch settings folder with a machine list
// and descriptions, a fake user prompt and a log sink that keeps the lines.
#pragma once

#include "base/text.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/tool_folders.h"
#include "support/fake_prompt.h"
#include "support/test_support.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <string>
#include <vector>

namespace cfgtest {

inline std::string Fixture(const std::string& name) { return std::string(CFG_FIXTURES) + "/" + name; }

// Collects log lines instead of printing them.
class CaptureLog : public wxLog {
public:
    CaptureLog() : old_(wxLog::SetActiveTarget(this)) {}
    ~CaptureLog() override { wxLog::SetActiveTarget(old_); }
    std::vector<wxString> lines;

protected:
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override { lines.push_back(msg); }

private:
    wxLog* old_;
};

// Settings folder with the given machine list and descriptions (name → description text).
class MachineSandbox {
public:
    MachineSandbox() : prompt_(&prompt) { EnsureToolFolders(); }

    void WriteList(const std::string& names) {
        Write(GetMachineListPath(), "[MACHINEINFO]\nmachine=" + names + "\ntoolsVersion=3\n");
        LoadMachineList();
    }
    void WriteDescription(const wxString& name, const std::string& text) {
        Write(GetMachineDescriptionPath(name), text);
    }
    // The shipped database of the program folder, installed as on a first start.
    void InstallShipped() { LoadMachineList(); }
    static void Write(const wxString& path, const std::string& text) {
        rstest::WriteBytes(path.ToStdString(), std::vector<uint8_t>(text.begin(), text.end()));
    }

    rstest::FakePrompt prompt;

private:
    rstest::ScopedSettingsHome home_;
    rstest::ScopedPrompt prompt_;
};

}  // namespace cfgtest
