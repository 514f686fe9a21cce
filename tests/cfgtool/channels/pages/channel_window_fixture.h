// The tool's main window on a new Tavik52 configuration, linked to the simulated RTU on
// loopback, with helpers to reach a page by its label and drive its controls as a user would.
#pragma once

#include "tests/cfgtool/tool_window_fixture.h"
#include "cfgtool/app_settings.h"
#include "cfgtool/channels/ui/protocol_page.h"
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
#include <wx/choicebk.h>
#include <wx/combobox.h>
#include <wx/ffile.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>

#include <utility>
#include <vector>

namespace chtest {


class ChannelWindow : public cfgwin::ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        PrepareMachines();
        OpenWindow(true, wxSize(1100, 860));
        NewConfiguration(MachineName());
        ASSERT_NE(GetCurrentConfigDoc(), nullptr);
    }

    // The machine type of the new configuration, and a hook that may add descriptions first.
    virtual wxString MachineName() const { return "Tavik52"; }
    virtual void PrepareMachines() {}

    std::vector<wxString> PageLabels() const {
        std::vector<wxString> labels;
        for (size_t i = 0; i < frame->Book()->GetPageCount(); ++i) labels.push_back(frame->Book()->GetPageText(i));
        return labels;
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
    // The channel page of that label, as the page class it should be.
    template <class Page>
    Page* ShowChannelPage(const wxString& name) {
        auto* page = dynamic_cast<Page*>(ShowPage(name));
        EXPECT_NE(page, nullptr) << name;
        return page;
    }
    // Picks a protocol page of a channel's book as a user does (the change may be vetoed); the
    // page shown afterwards.
    static ProtocolPage* ChooseProtocol(wxChoicebook* book, uint8_t code) {
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            if (static_cast<ProtocolPage*>(book->GetPage(i))->protocolCode == code) {
                book->SetSelection(i);
                rstest::PumpEvents(2);
                break;
            }
        return static_cast<ProtocolPage*>(book->GetCurrentPage());
    }
    // A machine description made from the shipped Tavik52's with lines replaced, and a machine
    // list naming machines.
    void AddMachineFromTavik52(const wxString& name, const std::vector<std::pair<wxString, wxString>>& changes,
                               const wxString& machines) {
        LoadMachineList();
        wxString text;
        wxFFile in(GetMachineDescriptionPath("Tavik52"), "rb");
        ASSERT_TRUE(in.IsOpened());
        ASSERT_TRUE(in.ReadAll(&text));
        text.Replace("name=Tavik52\n", "name=" + name + "\n");
        for (const auto& [from, to] : changes) ASSERT_TRUE(text.Replace(from, to) > 0) << from;
        wxFFile out(GetMachineDescriptionPath(name), "wb");
        ASSERT_TRUE(out.Write(text));
        out.Close();
        wxFFile list(GetMachineListPath(), "wb");
        ASSERT_TRUE(list.Write("[MACHINEINFO]\nmachine=" + machines + "\ntoolsVersion=1\n"));
        list.Close();
        LoadMachineList();
    }

};

}  // namespace chtest
