// The network and element streams (undo images, clipboard networks, the blocks of a project):
// the first byte chooses the network reader or the element reader, the rest is the stream.
#include "fuzz_support.h"
#include "model/element.h"
#include "model/ladder.h"
#include "model/rung.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rsfuzz::Setup();
    if (size < 1) return 0;
    const ByteVector stream(data + 1, data + size);
    if (data[0] & 1) {
        CElement cell(0, nullptr, nullptr, 3);
        CByteReader in(stream);
        if (cell.Read(in)) {
            ByteVector out;
            CByteWriter w(&out);
            cell.Write(w);
        }
        return 0;
    }
    CLadder ladder(nullptr);
    std::unique_ptr<CRung> rung = ladder.RungFromImage(stream);
    if (rung) {
        rung->Layout();
        rung->RefreshSymbolList(true);
        ladder.RungImage(rung.get());
    }
    return 0;
}
