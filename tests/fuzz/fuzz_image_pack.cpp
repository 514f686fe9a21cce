// Image-pack files (*.image, firmware packs): the head and stream, then the single and combined
// payloads and the header text, as the pack loaders and the firmware download take them.
#include "fuzz_support.h"
#include "transfer/image_pack.h"
#include "link/image_pack_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rsfuzz::Setup();
    const ByteVector file(data, data + size);
    ImagePackContent content;
    if (ParseImagePackFile(file, &content) != ImagePackReadResult::Ok) return 0;
    std::vector<PackPart> parts;
    uint8_t generation = 0;
    ImagePackHeader header;
    DecodeSinglePayload(content.payload, &parts);
    DecodeCombinedPayload(content.payload, &parts, &generation);
    ParseImagePackHeader(content.headerText, false, &header);
    ParseImagePackHeader(content.headerText, true, &header);
    return 0;
}
