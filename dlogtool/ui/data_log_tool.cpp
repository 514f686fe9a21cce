// The one data-log viewer of the program.
#include "dlogtool/ui/data_log_tool.h"

#include "dlogtool/ui/sd_file_frame.h"

namespace {

sdfilefram* g_viewer = nullptr;

}  // namespace

sdfilefram* ShowDataLogTool(wxWindow* parent) {
    if (g_viewer) {
        g_viewer->Raise();
        return g_viewer;
    }
    sdfilefram* viewer = new sdfilefram(parent, wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, &g_viewer);
    viewer->SetMinSize(wxSize(800, 600));
    viewer->Maximize();
    viewer->Show();
    return viewer;
}

sdfilefram* GetDataLogTool() { return g_viewer; }

bool IsDataLogExportRunning() { return g_viewer && g_viewer->IsExporting(); }
