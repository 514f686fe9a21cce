// Start-up and exit of the configuration tool.
#include "cfgtool/ui/widgets_app.h"

#include "base/user_prompt.h"
#include "cfgtool/app_settings.h"
#include "cfgtool/comm_link.h"
#include "cfgtool/iap_download.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/tool_folders.h"
#include "cfgtool/ui/widgets_frame.h"
#include "gui/widgets/window_prompt.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/scroll_bars.h"
#include "link/rs232.h"

#include <wx/image.h>

wxString ConfigToolBaseTitle() { return wxString("wxMSW") + " Tavik52 Config Tools"; }

WidgetsApp::WidgetsApp(const ConfigToolPageKit& pages) : pages_(pages) {
    UseClassicScrollBars();
    // Before anything can report: the toolkit's own log box would shorten its title.
    InstallMessageBoxLog();
}
WidgetsApp::~WidgetsApp() = default;

bool WidgetsApp::OnInit() {
    if (!wxApp::OnInit()) return false;
    SetAppName(kConfigToolAppName);
    wxInitAllImageHandlers();
    const AppSettings settings = LoadAppSettings();
    LoadMachineList();
    LoadToolConfig();

    link_ = std::make_unique<CRS232>(LinkVariant::ConfigTool);
    SetCommLink(link_.get());
    // The tool's files are *.cfg unless the chooser's wildcard names another.
    prompt_ = std::make_unique<CWindowPrompt>(nullptr, PromptStyle{0, wxICON_EXCLAMATION, "cfg"});
    SetUserPrompt(prompt_.get());

    auto* frame = new WidgetsFrame(ConfigToolBaseTitle(), link_.get(), settings.scanThreadDisable != 1, pages_);
    prompt_->SetMainWindow(frame);
    frame->Maximize();
    frame->Show();
    return true;
}

int WidgetsApp::OnExit() {
    SaveToolConfig();
    CloseToolSettings();
    SetUserPrompt(nullptr);
    prompt_.reset();  // its tracker leaves the toolkit's hooks before the toolkit goes
    // The main window ended the download; nothing that could still use the link outlives it.
    StopIapDownload();
    if (link_) {
        CLinkLock lock(*link_);
        link_->Disconnect();
    }
    SetCommLink(nullptr);
    return wxApp::OnExit();
}
