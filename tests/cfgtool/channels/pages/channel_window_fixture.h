// The tool's main window on a new Tavik52 configuration, linked to the simulated RTU on
// loopback, with helpers to reach a page by its label and drive its controls as a user would.
#pragma once

#include "cfgtool/app_settings.h"
#include "cfgtool/comm_link.h"
#include "cfgtool/config_doc.h"
#include "cfgtool/config_image.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/tool_folders.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/ui/tool_dialogs.h"
#include "cfgtool/ui/widgets_frame.h"
#include "cfgtool/ui/widgets_page.h"
#include "cfgtool/virtual_plc.h"
#include "link/rs232.h"
#include "support/fake_prompt.h"
#include "support/screen_shot.h"
#include "support/test_support.h"
#include "tests/sim/sim_rtu.h"
#include "tests/sim/sim_servers.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>

#include <vector>

namespace chtest {

class ChooseMachine : public wxExpectModalBase<dlg_fileNew, ChooseMachine> {
public:
    explicit ChooseMachine(const wxString& machine) : machine_(machine) {}

protected:
    int OnInvoked(dlg_fileNew* dialog) const override {
        dialog->MachineCombo()->SetValue(machine_);
        return wxID_OK;
    }

private:
    wxString machine_;
};

inline void Pump(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

class ChannelWindow : public ::testing::Test {
protected:
    void SetUp() override {
        LoadAppSettings();
        LoadMachineList();
        ASSERT_TRUE(tcp.Start());
        rtu.With([](SimRtuState& s) { return s.typeName = "Tavik52", 0; });
        link.linkSettings.linkKind = kLinkTcp;
        link.linkSettings.ipAddress = "127.0.0.1";
        link.linkSettings.tcpPort = static_cast<uint16_t>(tcp.Port());
        link.linkSettings.address = 1;
        link.linkSettings.responseTimeout = 500;
        SetCommLink(&link);
        cfgtool::GetVirtualPlc().SetOffline();
        PrepareMachines();
        frame = new _WidgetsFrame("wxMSW Tavik52 Config Tools", &link, true);
        frame->SetSize(1100, 860);
        frame->Show();
        Pump();
        wxTEST_DIALOG(Command(kToolNew), ChooseMachine(MachineName()));
        ASSERT_NE(GetCurrentConfigDoc(), nullptr);
    }
    void TearDown() override {
        if (frame) {
            prompt.defaultAnswer = IUserPrompt::kNo;
            frame->Close(true);
            Pump();
        }
        link.Disconnect();
        SetCommLink(nullptr);
        SetLinkOnline(false);
        CloseToolSettings();
    }

    // The machine type of the new configuration, and a hook that may add descriptions first.
    virtual wxString MachineName() const { return "Tavik52"; }
    virtual void PrepareMachines() {}

    void Command(int id) {
        wxCommandEvent e(wxEVT_MENU, id);
        e.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(e);
        Pump();
    }
    // Selects the page with that label in the tree; null when there is none.
    _WidgetsPage* ShowPage(const wxString& label) {
        wxTreebook* book = frame->Book();
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            if (book->GetPageText(i) != label || !book->GetPage(i)) continue;
            book->SetSelection(i);
            Pump();
            return frame->GetCurrentPage();
        }
        return nullptr;
    }
    std::vector<wxString> PageLabels() const {
        std::vector<wxString> labels;
        for (size_t i = 0; i < frame->Book()->GetPageCount(); ++i) labels.push_back(frame->Book()->GetPageText(i));
        return labels;
    }
    std::vector<wxString> LogLines() const {
        std::vector<wxString> lines;
        for (unsigned i = 0; i < frame->LogList()->GetCount(); ++i) lines.push_back(frame->LogList()->GetString(i));
        return lines;
    }
    void GoOnline() {
        Command(kToolOnline);
        for (int i = 0; i < 50 && !IsLinkOnline(); ++i) Pump(2);
        ASSERT_TRUE(IsLinkOnline());
    }

    template <class T>
    T* Find(int id, wxWindow* within = nullptr) {
        return dynamic_cast<T*>((within ? within : static_cast<wxWindow*>(frame))->FindWindow(id));
    }
    static void Type(wxTextCtrl* text, const wxString& value) {
        ASSERT_NE(text, nullptr);
        text->SetValue(value);  // raises the text event, as typing does
    }
    static void Click(wxCheckBox* box, bool value) {
        ASSERT_NE(box, nullptr);
        box->SetValue(value);
        wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
        e.SetEventObject(box);
        e.SetInt(value ? 1 : 0);
        box->GetEventHandler()->ProcessEvent(e);
    }
    static void Pick(wxChoice* choice, int item) {
        ASSERT_NE(choice, nullptr);
        choice->SetSelection(item);
        wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
        e.SetEventObject(choice);
        e.SetInt(item);
        choice->GetEventHandler()->ProcessEvent(e);
    }
    static void Spin(wxSpinCtrl* spin, int value) {
        ASSERT_NE(spin, nullptr);
        spin->SetValue(value);
        wxSpinEvent e(wxEVT_SPINCTRL, spin->GetId());
        e.SetEventObject(spin);
        e.SetPosition(value);
        spin->GetEventHandler()->ProcessEvent(e);
    }
    // Presses the shown page's (or protocol page's) "&Apply" button.
    void Apply(wxWindow* within) {
        wxWindow* button = within->FindWindow(kToolApply);
        ASSERT_NE(button, nullptr);
        wxCommandEvent e(wxEVT_BUTTON, kToolApply);
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
        Pump(4);
    }
    bool ApplyEnabled(wxWindow* button) {
        wxUpdateUIEvent e(kToolApply);
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
        return e.GetEnabled();
    }
    std::vector<uint8_t> ImageBytes(size_t offset, size_t size) {
        const uint8_t* p = GetConfigImage().At(offset);
        return std::vector<uint8_t>(p, p + size);
    }

    rstest::ScopedSettingsHome home;
    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scopedPrompt{&prompt};
    CSimController sim;
    CSimRtu rtu{sim};
    CSimTcpServer tcp{sim};
    CRS232 link{LinkVariant::ConfigTool};
    _WidgetsFrame* frame = nullptr;
};

}  // namespace chtest
