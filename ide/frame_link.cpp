// Forwarding from the main window to the link object.
#include "ide/frame_link.h"

#include "link/rs232.h"

wxString CFrameLinkAdapter::GetLinkDescription(bool connected) const {
    return link_.GetLinkDescription(connected);
}

bool CFrameLinkAdapter::Disconnect() { return link_.Disconnect(); }
