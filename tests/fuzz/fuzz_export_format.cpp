// An export column format (*.txls) as the data-log tool loads it from its format folder, then
// saved back into the settings folder.
#include "fuzz_support.h"
#include "base/app_folders.h"
#include "dlogtool/export_format.h"

#include <wx/filename.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rsfuzz::Setup();
    const wxString program = rsfuzz::ScratchFolder() + "/program";
    wxFileName::Mkdir(program + "/sdexcelCfg", 0700, wxPATH_MKDIR_FULL);
    SetProgramFolderOverride(program);
    rsfuzz::WriteInput("program/sdexcelCfg/F.txls", data, size);
    CDlogExportFormats formats;
    if (formats.LoadExportFormat("F") == 0) {
        DlogValueList values(3);
        formats.BuildFormatRows(values);
        formats.SaveExportFormat("G");
    }
    return 0;
}
