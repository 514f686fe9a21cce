// The main window's link-state polling thread on a real (closed) link: started with the window,
// reporting the offline state to it, stopped and joined by its close.
#include "ide/main_frame.h"

#include "gui/core/command_ids.h"
#include "ide/frame_link.h"
#include "link/plc_msg_scan_thread.h"
#include "link/rs232.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/weakref.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Forwards to the frame's real polling thread and notes whether it still runs after the join.
class WatchedWorker : public IFrameWorker {
public:
    WatchedWorker(std::unique_ptr<IFrameWorker> inner, std::vector<std::string>* log)
        : inner_(std::move(inner)), log_(log) {}
    void RequestStop() override {
        log_->push_back("stop");
        inner_->RequestStop();
    }
    void Join() override {
        inner_->Join();
        log_->push_back(Real().IsRunning() ? "join, still running" : "joined");
    }
    CFrameScanWorker& Real() { return static_cast<CFrameScanWorker&>(*inner_); }

private:
    std::unique_ptr<IFrameWorker> inner_;
    std::vector<std::string>* log_;
};

TEST(FramePolling, StartsWithTheWindowReportsOfflineAndIsJoinedByTheClose) {
    CRS232 link(LinkVariant::Ide);
    CFrameLinkAdapter adapter(link);
    FrameServices services;
    services.link = &adapter;
    std::vector<std::string> log;
    bool runningAtStart = false;
    services.scanThread = [&](CMainFrame* frame) -> std::unique_ptr<IFrameWorker> {
        std::unique_ptr<IFrameWorker> real = CreateFrameScanWorker(*frame, link);
        if (!real) return nullptr;
        auto watched = std::make_unique<WatchedWorker>(std::move(real), &log);
        runningAtStart = watched->Real().IsRunning();
        log.push_back("start");
        return watched;
    };

    CMainFrame* frame = new CMainFrame(nullptr, wxID_ANY, "Rungsmith Studio", wxDefaultPosition, wxDefaultSize,
                                       wxDEFAULT_FRAME_STYLE, std::move(services));
    wxWeakRef<wxWindow> alive(frame);
    EXPECT_TRUE(frame->HasScanThread());
    EXPECT_TRUE(runningAtStart);
    EXPECT_FALSE(frame->IsOnline());

    std::vector<int> states;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
        states.push_back(event.GetInt());
        event.Skip();
    }, NOTICE_RUN_STATE);
    frame->Show();
    // The offline window hears once that it is offline, then the thread just keeps polling.
    EXPECT_TRUE(rstest::PumpUntil([&] { return !states.empty(); }, "the offline state is reported"));
    rstest::PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(states, std::vector<int>{kScanStateOffline});
    EXPECT_EQ(log, std::vector<std::string>{"start"});

    frame->Close();
    EXPECT_TRUE(rstest::PumpUntil([&] { return !alive; }, "the closed window is destroyed"));
    EXPECT_EQ(log, (std::vector<std::string>{"start", "stop", "joined"}));

    SetUserPrompt(nullptr);
    SetModelServices(ModelServices());
}

}  // namespace
