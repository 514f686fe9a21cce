// Registration slots of the link object and the polling thread.
#include "ide/frame_services.h"

namespace {
FrameWorkerFactory& ScanFactory() {
    static FrameWorkerFactory factory;
    return factory;
}
IFrameLink* g_link = nullptr;
}  // namespace

void SetScanThreadFactory(FrameWorkerFactory factory) { ScanFactory() = std::move(factory); }
const FrameWorkerFactory& GetScanThreadFactory() { return ScanFactory(); }
void SetFrameLink(IFrameLink* link) { g_link = link; }
IFrameLink* GetFrameLink() { return g_link; }
