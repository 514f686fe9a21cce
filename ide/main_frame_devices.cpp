// The main window's remote I/O device windows.
#include "ide/main_frame.h"

#include "model/cpu_types.h"
#include "model/ladder_doc.h"
#include "platform/gui/first_show.h"


#include <algorithm>

namespace {

// A new device window goes over the work area, centred there and never above its top: left where
// the toolkit puts it, it covered the main window's tool bars, so that the next click on the tool
// that opened it hit the window's own Delete Device. It stays on the display.
void PlaceOverWorkArea(wxTopLevelWindow* window, wxWindow* workArea) {
    if (!workArea || !workArea->IsShownOnScreen()) {
        CentreOverParent(*window);
        return;
    }
    const wxRect area = workArea->GetScreenRect();
    const wxSize size = window->GetSize();
    const wxPoint at(area.x + (area.width - size.x) / 2, area.y + std::max(0, (area.height - size.y) / 2));
    window->Move(MoveOntoArea(wxRect(at, size), WorkAreaOf(*workArea)).GetPosition());
}

}  // namespace

CIOConfigFrame* CMainFrame::ShowIOConfigFrame() {
    if (!ioConfigFrame_) {
        // The window asks for the project whenever it needs it: the one open now may be closed.
        ioConfigFrame_ = CreateIOConfigFrame(this, [this] { return GetDocument(); });
        PlaceOverWorkArea(ioConfigFrame_, GetClientWindow());
    }
    ioConfigFrame_->Show();
    ioConfigFrame_->Raise();
    return ioConfigFrame_;
}

CQX5ConfigFrame* CMainFrame::ShowQX5ConfigFrame() {
    if (!qx5ConfigFrame_) {
        qx5ConfigFrame_ = CreateQX5ConfigFrame(this);
        PlaceOverWorkArea(qx5ConfigFrame_, GetClientWindow());
    }
    qx5ConfigFrame_->Show();
    qx5ConfigFrame_->Raise();
    return qx5ConfigFrame_;
}

void CMainFrame::UpdateIOConfigView(int code) {
    if (ioConfigFrame_)
        ioConfigFrame_->UpdateView(code);
}

bool CMainFrame::CloseIOConfigFrame(bool force) {
    return !ioConfigFrame_ || ioConfigFrame_->Close(force);
}

bool CMainFrame::CloseDeviceWindows(bool force) {
    if (!CloseIOConfigFrame(force))
        return false;
    return !qx5ConfigFrame_ || qx5ConfigFrame_->Close(force);
}

void CMainFrame::OnToggleDeviceWindow(const wxCommandEvent&) {
    if (ioConfigFrame_ || qx5ConfigFrame_) {
        // Floating on this window, an open one is in sight and the tool closes it, as the other
        // view toggles do; a minimised one the user cannot see is shown instead.
        bool restored = false;
        for (wxFrame* open : {static_cast<wxFrame*>(ioConfigFrame_), static_cast<wxFrame*>(qx5ConfigFrame_)}) {
            if (open && (open->IsIconized() || !open->IsShown())) {
                open->Iconize(false);
                open->Show();
                open->Raise();
                restored = true;
            }
        }
        if (!restored)
            CloseDeviceWindows(false);
        return;
    }
    if (!doc_)
        return;
    // The project's controller series chooses the editor.
    if (GetSeriesName(GetCpuTypeSeries(cpuType_)) == "QX5")
        ShowQX5ConfigFrame();
    else
        ShowIOConfigFrame();
}
