// The editor settings file Edit.dat as the programming environment reads it at start-up and
// writes it back at exit.
#include "fuzz_support.h"
#include "ide/edit_settings.h"

#include <wx/fileconf.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rsfuzz::Setup();
    const wxString path = rsfuzz::WriteInput("Edit.dat", data, size);
    std::unique_ptr<wxFileConfig> config = OpenEditSettingsFile(path);
    EditSettings settings;
    ReadEditSettings(*config, &settings);
    WriteEditSettings(*config, settings);
    SaveEditSettingsFile(*config, rsfuzz::ScratchFolder() + "/Edit.out", nullptr);
    return 0;
}
