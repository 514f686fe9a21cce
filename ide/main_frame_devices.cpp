// The main window's remote I/O device windows.
#include "ide/main_frame.h"

#include "model/cpu_types.h"
#include "model/ladder_doc.h"

CIOConfigFrame* CMainFrame::ShowIOConfigFrame() {
    if (!ioConfigFrame_)
        // The window asks for the project whenever it needs it: the one open now may be closed.
        ioConfigFrame_ = CreateIOConfigFrame(this, [this] { return GetDocument(); });
    ioConfigFrame_->Show();
    ioConfigFrame_->Raise();
    return ioConfigFrame_;
}

CQX5ConfigFrame* CMainFrame::ShowQX5ConfigFrame() {
    if (!qx5ConfigFrame_)
        qx5ConfigFrame_ = CreateQX5ConfigFrame(this);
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
