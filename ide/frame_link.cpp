// Forwarding from the main window to the link object, and the frame side of the link-state
// polling thread.
#include "ide/frame_link.h"

#include "ide/main_frame.h"
#include "link/plc_msg_scan_thread.h"
#include "link/rs232.h"

#include <wx/event.h>

wxString CFrameLinkAdapter::GetLinkDescription(bool connected) const {
    return link_.GetLinkDescription(connected);
}

bool CFrameLinkAdapter::Disconnect() { return link_.Disconnect(); }

// ---- polling thread --------------------------------------------------------------------------

void CFrameScanHost::PostCommand(int command, int value) {
    // wxQueueEvent takes ownership and is safe from any thread; the event holds only integers.
    wxCommandEvent* event = new wxCommandEvent(wxEVT_MENU, command);
    event->SetInt(value);
    wxQueueEvent(&frame_, event);
}

bool CFrameScanHost::IsOnline() { return frame_.IsOnline(); }
bool CFrameScanHost::IsDebugging() { return frame_.IsDebugging(); }
bool CFrameScanHost::IsScanStopRequested() { return frame_.IsScanStopRequested(); }
bool CFrameScanHost::IsLinkWanted() { return frame_.IsLinkWanted(); }
IMessageOutput* CFrameScanHost::GetMessageOutput() { return &frame_.Output(); }

CFrameScanWorker::CFrameScanWorker(CMainFrame& frame, CRS232& link)
    : host_(frame), thread_(new CPlcMsgScanThread(host_, link)) {}

CFrameScanWorker::~CFrameScanWorker() { thread_->Stop(); }

bool CFrameScanWorker::Start() { return thread_->Run(); }
void CFrameScanWorker::RequestStop() { thread_->RequestStop(); }
void CFrameScanWorker::Join() { thread_->Stop(); }
bool CFrameScanWorker::IsRunning() const { return thread_->IsRunning(); }

std::unique_ptr<IFrameWorker> CreateFrameScanWorker(CMainFrame& frame, CRS232& link) {
    // The frame reports a thread that does not start.
    std::unique_ptr<CFrameScanWorker> worker(new CFrameScanWorker(frame, link));
    if (!worker->Start())
        return nullptr;
    return worker;
}
