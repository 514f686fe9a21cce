// The help window's place file as the programming environment reads it at start-up and writes it
// back when the help window closes.
#include "fuzz_support.h"
#include "platform/help_window_place.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rsfuzz::Setup();
    const wxString path = rsfuzz::WriteInput("HelpWindow.ini", data, size);
    HelpWindowPlace place;
    if (ReadHelpWindowPlace(path, &place)) WriteHelpWindowPlace(rsfuzz::ScratchFolder() + "/HelpWindow.out", place);
    return 0;
}
