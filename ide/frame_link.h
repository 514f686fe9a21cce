// The main window's view of the one link object: the link description for the link button and
// closing the link in the close sequence.
#pragma once

#include "ide/frame_services.h"

class CRS232;

class CFrameLinkAdapter : public IFrameLink {
public:
    explicit CFrameLinkAdapter(CRS232& link) : link_(link) {}
    wxString GetLinkDescription(bool connected) const override;
    // The link has no monitor thread of its own yet: nothing to stop.
    void StopMonitor() override {}
    bool Disconnect() override;

private:
    CRS232& link_;
};
