// The one data-log viewer of the program.
#include "dlogtool/ui/data_log_tool.h"

#include "dlogtool/ui/sd_file_frame.h"

// Opens the data-log viewer as a frame floating over its parent, or raises the one
// sdfilefram::Current() reports; the queries read that same pointer.
wxWindow* OpenDataLogTool(wxWindow* parent, wxWindow** slot) {
    sdfilefram* viewer = new sdfilefram(parent, wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, slot);
    viewer->SetMinSize(wxSize(800, 600));
    viewer->Maximize();
    viewer->Show();
    return viewer;
}

sdfilefram* ShowDataLogTool(wxWindow* parent) {
    if (sdfilefram* open = sdfilefram::Current()) {
        open->Raise();
        return open;
    }
    // No slot is needed: the viewer's constructor sets Current(), which is returned below.
    OpenDataLogTool(parent, nullptr);
    return sdfilefram::Current();
}

sdfilefram* GetDataLogTool() { return sdfilefram::Current(); }

bool IsDataLogExportRunning() { return sdfilefram::Current() && sdfilefram::Current()->IsExporting(); }
