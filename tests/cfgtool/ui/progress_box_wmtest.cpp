// Write all's progress box in Chinese under a window manager: the manager keeps a dialog that
// cannot be resized at the size it was shown with, so the box must come up wide enough for every
// text it will show.
#include "tests/cfgtool/tool_window_fixture.h"

#include "support/screen_shot.h"
#include "support/window_manager.h"

#include <wx/evtloop.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include <functional>
#include <memory>
#include <set>

namespace {

// Each update of a progress box: looked at before it is passed on and after.
using Look = std::function<void(const wxString& text, bool after)>;

class WatchedProgress : public IProgress {
public:
    WatchedProgress(IProgress* box, Look look) : box_(box), look_(std::move(look)) {}
    bool Update(int value, const wxString& text) override {
        look_(text, false);
        const bool go = box_->Update(value, text);
        look_(text, true);
        return go;
    }
    void Reserve(const wxString& text) override { box_->Reserve(text); }
    IProgress* Box() const { return box_; }

private:
    IProgress* box_;
    Look look_;
};

// The main window as the link's host, with every progress update looked at.
class WatchingHost : public ILinkHost {
public:
    WatchingHost(ILinkHost& frame, Look look) : frame_(frame), look_(std::move(look)) {}
    IDeviceState* GetDeviceState() override { return frame_.GetDeviceState(); }
    void PostLinkEvent(int command, int value, const wxString& text) override {
        frame_.PostLinkEvent(command, value, text);
    }
    IProgress* BeginProgress(const wxString& title, const wxString& message, int maximum,
                             bool canCancel) override {
        IProgress* box = frame_.BeginProgress(title, message, maximum, canCancel);
        return box ? new WatchedProgress(box, look_) : nullptr;
    }
    void ShowProgressFailure(IProgress* progress, const wxString& text, const wxString& title) override {
        frame_.ShowProgressFailure(progress ? static_cast<WatchedProgress*>(progress)->Box() : nullptr, text, title);
    }
    void EndProgress(IProgress* progress) override {
        if (!progress) return;
        auto* watched = static_cast<WatchedProgress*>(progress);
        frame_.EndProgress(watched->Box());
        delete watched;
    }

private:
    ILinkHost& frame_;
    Look look_;
};

// The shown progress box and the label that shows its text (the first label, above the gauge).
wxProgressDialog* ShownBox(wxStaticText** message) {
    for (wxWindow* top : wxTopLevelWindows) {
        auto* box = dynamic_cast<wxProgressDialog*>(top);
        if (!box || !box->IsShown()) continue;
        for (wxWindow* child : box->GetChildren())
            if ((*message = dynamic_cast<wxStaticText*>(child))) return box;
    }
    return nullptr;
}

class ProgressBoxUnderManager : public cfgwin::ToolWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(rstest::WaitForWindowManager());
        activeLoop_.reset(new wxEventLoopActivator(&loop_));
        ToolWindowTest::SetUp();
    }
    void TearDown() override {
        ToolWindowTest::TearDown();
        InstallToolTranslations(kLanguageEnglish);
        activeLoop_.reset();
    }

    wxGUIEventLoop loop_;
    std::unique_ptr<wxEventLoopActivator> activeLoop_;
};

TEST_F(ProgressBoxUnderManager, WriteAllShowsEachTextWhole) {
    StoreLanguage(LanguageText(kLanguageChinese));
    CloseToolSettings();
    LoadAppSettings();
    OpenWindow(false);
    ASSERT_TRUE(rstest::PumpUntilInFront(frame, "the main window is in front"));
    NewConfiguration("Tavik52");
    ASSERT_NE(GetCurrentConfigDoc(), nullptr);
    ASSERT_NO_FATAL_FAILURE(GoOnline());

    // A text must fit the box as it stands when the text comes: the manager keeps the box at the
    // size it was shown with until GTK lays it out again, and until then the text is cut.
    int looked = 0;
    int width = 0;
    std::set<wxString> cut;
    WatchingHost host(*frame, [&](const wxString& text, bool after) {
        wxStaticText* message = nullptr;
        wxProgressDialog* box = ShownBox(&message);
        if (!box) return;  // hidden at its end
        if (!after) {
            width = message->GetSize().x;
            return;
        }
        if (message->GetLabel() != text) {
            cut.insert("the box does not show \"" + text + "\"");
            return;
        }
        const int need = message->GetTextExtent(text).x;
        if (width < need)
            cut.insert(wxString::Format("\"%s\": %d pixels shown, the text needs %d", text, width, need));
        if (++looked == 3) {
            EXPECT_TRUE(rstest::SaveDesktopShot("cfgtool_write_all_progress_wm_zh.png"));
        }
    });
    link.SetHost(&host);
    Command(kToolWriteAll);
    link.SetHost(frame);

    EXPECT_GT(looked, 2);
    EXPECT_TRUE(prompt.shown.empty()) << prompt.shown.front().text.utf8_string();
    wxString list;
    for (const wxString& c : cut) list += "\n  " + c;
    EXPECT_TRUE(cut.empty()) << list.utf8_string();
}

}  // namespace
