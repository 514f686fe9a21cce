// Entry point of the Tavik52Config configuration tool: the application, with the data-log tool
// as its SD file viewer.
#include "cfgtool/pages/config_tool_pages.h"
#include "cfgtool/ui/tool_window_hooks.h"
#include "cfgtool/ui/widgets_app.h"
#include "dlogtool/ui/data_log_tool.h"

namespace {

class Tavik52ConfigApp : public WidgetsApp {
public:
    Tavik52ConfigApp() : WidgetsApp(ConfigToolPages()) {}
    bool OnInit() override {
        SetSdFileToolFactory(OpenDataLogTool);
        SetSdFileToolBusyCheck(IsDataLogExportRunning);
        return WidgetsApp::OnInit();
    }
};

}  // namespace

wxIMPLEMENT_APP(Tavik52ConfigApp);
