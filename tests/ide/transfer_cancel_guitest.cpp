// Rungsmith's transfer box cancelled while its request waits for a controller that answers
// everything but that request: UpLoad's source read, DownLoad's write, the system block dialog's
// read with the link open. The transfer ends there: no box after it, nothing more on the message
// page, that request not sent again and nothing else of the command sent; the link and the
// polling go on.
#include "tests/ide/slow_link_window.h"

#include "ctrlconfig/ui/sys_block_dlg.h"
#include "ide/output_bar.h"
#include "support/hang_watch.h"

#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/progdlg.h>
#include <wx/timer.h>

#include <chrono>
#include <string>

using namespace idetest;

namespace {

constexpr int kMemoryRead = 65;
constexpr int kTimeoutMs = 2000;

struct TransferCancelCase {
    const char* name;
    int command;
    int function;  // the transfer's requests, which the controller leaves unanswered
};

// The transfer box shown now, if any.
wxGenericProgressDialog* TransferBox() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* box = dynamic_cast<wxGenericProgressDialog*>(w))
            if (box->IsShown() && !box->IsBeingDeleted()) return box;
    return nullptr;
}

// Runs as the user in the system block dialog: once it runs its own loop, presses Read controller;
// once the read has returned, the dialog's Cancel.
class ReadScript : public wxTimer {
public:
    wxDialog* dialog = nullptr;
    bool pressed = false;
    bool readReturned = false;

    void Notify() override {
        if (!dialog || !dialog->IsModal()) return;
        if (!pressed) {
            pressed = true;
            wxCommandEvent press(wxEVT_BUTTON, CSysBlockDlg::ID_READ_CONTROLLER);
            press.SetEventObject(dialog->FindWindow(CSysBlockDlg::ID_READ_CONTROLLER));
            dialog->ProcessWindowEvent(press);
            readReturned = true;
            return;
        }
        dialog->EndModal(wxID_CANCEL);
    }
};

class IdeTransferCancel : public SlowLinkWindow, public ::testing::WithParamInterface<TransferCancelCase> {
protected:
    // The message page's lines with this text.
    size_t MessagesSaying(const char* utf8) {
        wxListBox* page = frame_->GetOutputBar()->GetPageByIndex(COutPut::kPageMessage);
        size_t n = 0;
        for (unsigned i = 0; page && i < page->GetCount(); ++i) n += page->GetString(i).Contains(U8(utf8));
        return n;
    }
    // Requests since the log's seq from that are not the polling's run state reads.
    std::string CommandRequestsSince(uint64_t from) {
        std::string text;
        for (const SimRequest& r : sim_.sim.RequestLog()) {
            if (r.seq < from || r.pdu.empty()) continue;
            if (r.pdu.size() >= 2 && r.pdu[0] == kDeviceFunction && r.pdu[1] == kDevRunStatus) continue;
            text += std::to_string(r.pdu[0]) + (r.pdu.size() > 1 ? "/" + std::to_string(r.pdu[1]) : "") + " ";
        }
        return text;
    }
    size_t RequestsOf(int function, uint64_t from) {
        size_t n = 0;
        for (const SimRequest& r : sim_.sim.RequestLog()) n += r.seq >= from && !r.pdu.empty() && r.pdu[0] == function;
        return n;
    }
};

}  // namespace

// The transfer box's Cancel a second after the transfer's request went out to a controller that
// leaves it unanswered: the command returns at that request's time-out, quietly.
TEST_P(IdeTransferCancel, EndsTheTransferQuietlyAndSendsNothingAfter) {
    const TransferCancelCase& c = GetParam();
    rstest::HangWatch watch(5 * rstest::kWaitDeadline);
    relay_.SetDelayMs(0);
    // A time-out within the window's wait for an answer: a read left unanswered would be sent again.
    frame_->GetLinkObject()->linkSettings.responseTimeout = kTimeoutMs;
    ASSERT_NO_FATAL_FAILURE(NewProject());
    Next(CMD_GO_ONLINE);
    ASSERT_TRUE(frame_->GetLinkObject()->IsLinked());
    // A source stored in the controller for UpLoad: its header (length, 55 AA) is all that is read
    // before the transfer.
    plc_.SetAreaBytes(4, 0, {0x02, 0x58, 0x55, 0xAA});
    frame_->GetDocument()->SetModified(false);
    rstest::PumpEvents();
    const int links = relay_.Connections();
    const size_t promptsBefore = prompt_.shown.size();
    const size_t failuresBefore = MessagesSaying("检查通讯电路");

    wxDialog* systemBlock = nullptr;
    ReadScript script;
    if (c.command == CMD_SYSTEM_BLOCK) {
        dialogs_.answer = [&](wxDialog* d) {
            if (!dynamic_cast<CSysBlockDlg*>(d)) return Answer(d);
            systemBlock = d;
            return static_cast<int>(wxID_NONE);  // shown for real, with its own loop
        };
        script.Start(20);
    }
    sim_.sim.InjectFault({SimFaultKind::Silence, c.function, -1});
    const uint64_t from = NextSeq();
    const SteadyClock::time_point start = SteadyClock::now();
    bool cancelled = false, late = false;
    uint64_t seqAtCancel = 0;
    SteadyClock::time_point sentAt;
    pace_.At(
        [&] {
            script.dialog = systemBlock;
            if (SteadyClock::now() - start >= 2 * rstest::kWaitDeadline) return late = true;
            if (sentAt == SteadyClock::time_point() && RequestsOf(c.function, from) > 0) sentAt = SteadyClock::now();
            return sentAt != SteadyClock::time_point() && SteadyClock::now() - sentAt >= Ms(1000) && TransferBox();
        },
        [&] {
            wxGenericProgressDialog* box = TransferBox();
            cancelled = box != nullptr;
            watch.Note("the transfer box's Cancel");
            seqAtCancel = NextSeq();
            if (!box) return;
            SaveWindowShot(box, std::string("ide_transfer_box_cancel_") + c.name + ".png");
            wxWindow* button = box->FindWindow(wxID_CANCEL);
            ASSERT_NE(button, nullptr) << "the transfer box has no Cancel";
            wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
            press.SetEventObject(button);
            button->ProcessWindowEvent(press);
        });
    Paced(c.command);
    script.Stop();
    watch.Note("the command returned");
    ASSERT_TRUE(cancelled && !late) << "the transfer never waited for its request: " << CommandRequestsSince(from);
    if (c.command == CMD_SYSTEM_BLOCK) {
        ASSERT_TRUE(script.readReturned) << "the dialog never came, or its read never ran";
    }
    ASSERT_TRUE(rstest::PumpUntil([&] { return !frame_->IsWaitingForLink(); }, "the command returns"));

    // Nothing after the Cancel: no box, no failure on the message page, no request of the command
    // (that request sent again included); the link and the polling go on.
    rstest::PumpFor(rstest::Scaled(Ms(400)));
    std::string after;
    for (size_t i = promptsBefore; i < prompt_.shown.size(); ++i)
        if (prompt_.shown[i].kind != "okcancel" || c.command != CMD_DOWNLOAD)
            after += prompt_.shown[i].kind + ": " + std::string(prompt_.shown[i].text.utf8_str()) + "\n";
    EXPECT_EQ(after, "") << "a box after the Cancel";
    EXPECT_EQ(MessagesSaying("检查通讯电路"), failuresBefore) << "a failure said after the Cancel";
    EXPECT_EQ(CommandRequestsSince(seqAtCancel), "") << "requests of the command after the Cancel";
    EXPECT_EQ(TransferBox(), nullptr) << "the transfer box stayed";
    EXPECT_TRUE(frame_->IsOnline()) << "the Cancel took the window off line";
    EXPECT_TRUE(frame_->GetLinkObject()->IsLinked()) << "the Cancel took the link down";
    EXPECT_EQ(relay_.Connections(), links) << "the link was opened again";
    EXPECT_FALSE(frame_->GetDocument()->IsModified()) << "the cancelled transfer changed the project";
    const uint64_t afterCancel = NextSeq();
    EXPECT_TRUE(rstest::PumpUntil([&] { return DeviceRequests(kDevRunStatus, afterCancel) >= 1; },
                                  "the polling goes on"));
    sim_.sim.ClearFaults();
}

INSTANTIATE_TEST_SUITE_P(Transfers, IdeTransferCancel,
                         ::testing::Values(TransferCancelCase{"UpLoadsSourceRead", CMD_UPLOAD, kMemoryRead},
                                           TransferCancelCase{"DownLoadsWrite", CMD_DOWNLOAD, kMemoryWrite},
                                           TransferCancelCase{"SystemBlockRead", CMD_SYSTEM_BLOCK, kMemoryRead}),
                         [](const ::testing::TestParamInfo<TransferCancelCase>& info) {
                             return std::string(info.param.name);
                         });
