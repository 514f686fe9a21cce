// Pictures of windows for the test artefacts: a window that changes while its picture is taken.
#include "support/screen_shot.h"
#include "support/toolkit_log.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <string>

namespace {

// A window whose text changes whenever the program is idle, as a clock or a status line does: the
// toolkit has it laid out again at its next frame. A picture taken between the change and that
// frame drew a window not laid out, which the toolkit refused with a critical complaint.
TEST(ScreenShot, DrawsAWindowThatChangesAsItIsTaken) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "changing");
    auto* panel = new wxPanel(frame);
    auto* text = new wxStaticText(panel, wxID_ANY, "0");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(text, 0, wxALL, 10);
    panel->SetSizer(sizer);
    frame->SetClientSize(300, 100);
    frame->Show();
    rstest::PumpEvents();
    int changes = 0;
    frame->Bind(wxEVT_IDLE, [&](wxIdleEvent& event) {
        event.Skip();
        ++changes;
        text->SetLabel(wxString('1', 1 + changes % 20));
    });
    rstest::TakeToolkitWarnings();
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(SaveWindowShot(frame, "screen_shot_changing.png"));
        for (const std::string& complaint : rstest::TakeToolkitWarnings())
            ADD_FAILURE() << "picture " << i << ": the toolkit complained: " << complaint;
    }
    EXPECT_GT(changes, 0);
    frame->Destroy();
    rstest::PumpEvents();
}

}  // namespace
