// The project file (.rgx) as the programming environment opens it, then saved to memory.
#include "fuzz_support.h"
#include "model/ladder_doc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rsfuzz::Setup();
    CLadderDoc doc;
    doc.OnNewDocument();
    doc.SetModified(false);
    if (doc.OnOpenDocument(rsfuzz::WriteInput("project.rgx", data, size))) {
        ByteVector payload;
        doc.WritePayload(&payload);
    }
    return 0;
}
