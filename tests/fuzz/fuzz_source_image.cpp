// The source image uploaded from a controller: header test, full check and unpacking into a file.
#include "fuzz_support.h"
#include "model/ladder_src_mrg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rsfuzz::Setup();
    ByteVector& image = GetSourceImage();
    image.assign(data, data + size);
    CLadderSrcMrg source;
    if (source.HasValidHeader()) {
        ByteVector whole = image;
        source.ReadImageLength();
        image = whole;
    }
    const wxString path = rsfuzz::WriteInput("source.rgx", nullptr, 0);
    source.UnpackSourceImage(path);
    image.clear();
    return 0;
}
