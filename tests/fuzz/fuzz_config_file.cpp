// A configuration file (*.cfg) as the configuration tool opens it: the header, the configuration
// image it carries, and every page category checked against that image.
#include "fuzz_support.h"
#include "cfgtool/config_doc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rsfuzz::Setup();
    ConfigDoc doc(wxEmptyString);
    if (doc.Open(rsfuzz::WriteInput("config.cfg", data, size))) doc.UpdateCategories();
    return 0;
}
