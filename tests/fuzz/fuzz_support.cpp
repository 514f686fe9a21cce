// Shared set-up of the fuzz targets.
#include "fuzz_support.h"

#include "base/atomic_file.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <cstdlib>
#include <unistd.h>

namespace rsfuzz {

namespace {

// Gives the targets a silent environment of their own: questions are declined, file choices come
// back empty, and files go to a temporary folder named after the process id. Setup does its work
// once however often it is called. Both it and WriteInput build their paths on ScratchFolder,
// which makes the folder on first use.
class QuietPrompt : public IUserPrompt {
public:
    void ShowError(const wxString&, const wxString&) override {}
    void ShowMessage(const wxString&, const wxString&) override {}
    bool AskOkCancel(const wxString&, const wxString&) override { return false; }
    bool AskYesNo(const wxString&, const wxString&) override { return false; }
    Answer AskYesNoCancel(const wxString&, const wxString&) override { return kNo; }
    wxString ChooseFileToOpen(const wxString&, const wxString&, const wxString&) override { return wxString(); }
    wxString ChooseFileToSave(const wxString&, const wxString&, const wxString&, const wxString&) override {
        return wxString();
    }
};

}  // namespace

const wxString& ScratchFolder() {
    static const wxString folder = [] {
        wxString f = wxFileName::GetTempDir() + wxString::Format("/rsfuzz-%d", static_cast<int>(getpid()));
        wxFileName::Mkdir(f, 0700, wxPATH_MKDIR_FULL);
        return f;
    }();
    return folder;
}

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    // Static, so that wxWidgets stays started until the process ends and not just until this call
    // returns.
    static wxInitializer wx;
    static QuietPrompt prompt;
    SetUserPrompt(&prompt);
    const wxString home = ScratchFolder() + "/config";
    wxFileName::Mkdir(home, 0700, wxPATH_MKDIR_FULL);
    setenv("XDG_CONFIG_HOME", home.fn_str(), 1);
    wxLog::EnableLogging(false);
}

wxString WriteInput(const char* name, const uint8_t* data, size_t size) {
    // The same name gives the same path, so an input replaces the one before it.
    const wxString path = ScratchFolder() + "/" + name;
    WriteFileAtomic(path, data, size, nullptr);
    return path;
}

}  // namespace rsfuzz
