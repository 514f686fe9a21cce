// The configuration tool's main window over the simulated RTU on loopback, for driving the
// device function pages as a user does: new configuration, choose a page, edit, apply, write
// all, read all.
#pragma once

#include "tests/cfgtool/tool_window_fixture.h"
#include "cfgtool/app_settings.h"
#include "cfgtool/comm_link.h"
#include "cfgtool/config_doc.h"
#include "cfgtool/config_image.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/tool_folders.h"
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
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>

#include <functional>
#include <vector>

namespace pagetest {

using cfgwin::ChooseMachine;

// Every window of a kind below a parent, in creation order.
template <class T>
std::vector<T*> All(wxWindow* parent) {
    // The pointers do not own the windows. After a page rebuilds its controls they are stale, and
    // the list must be collected again.
    std::vector<T*> out;
    cfgwin::CollectWindows(parent, out);
    return out;
}

class FunctionPages : public cfgwin::ToolWindowTest {
protected:
    void SetUp() override {
        // The window must exist before a configuration can be made in it. A failed assertion here
        // keeps the test body from running.
        ToolWindowTest::SetUp();
        OpenWindow();
        NewConfiguration("Tavik52");
        ASSERT_NE(GetCurrentConfigDoc(), nullptr);
    }

    // A button of the page pressed by the user.
    static void Press(wxWindow* page, int id) {
        wxWindow* w = page->FindWindow(id);
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_NE(w, nullptr) << id;
        wxCommandEvent e(wxEVT_BUTTON, id);
        e.SetEventObject(w);
        // The event goes straight to the handler, whether or not the button is enabled. Tests that
        // care about the enabled state ask ApplyEnabled separately.
        w->GetEventHandler()->ProcessEvent(e);
        rstest::PumpEvents(2);
    }
    static bool ApplyEnabled(wxWindow* page) {
        wxUpdateUIEvent e(kToolApply);
        e.SetEventObject(page->FindWindow(kToolApply));
        page->GetEventHandler()->ProcessEvent(e);
        // GetSetEnabled is true only if some handler called Enable on the event, so a page that
        // does not answer counts as Apply off.
        return e.GetSetEnabled() && e.GetEnabled();
    }
    static void Select(wxChoice* choice, int index) {
        // SetSelection sends no event by itself, so the one a user's choice would cause is built
        // by hand. The same holds for the combo box, check box and spin helpers.
        choice->SetSelection(index);
        wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
        e.SetEventObject(choice);
        e.SetInt(index);
        choice->GetEventHandler()->ProcessEvent(e);
    }
    static void Select(wxComboBox* combo, int index) {
        combo->SetSelection(index);
        wxCommandEvent e(wxEVT_COMBOBOX, combo->GetId());
        e.SetEventObject(combo);
        e.SetInt(index);
        combo->GetEventHandler()->ProcessEvent(e);
    }
    static void Click(wxCheckBox* box, bool on) {
        box->SetValue(on);
        wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
        e.SetEventObject(box);
        e.SetInt(on ? 1 : 0);
        box->GetEventHandler()->ProcessEvent(e);
    }
    static void Spin(wxSpinCtrl* spin, int value) {
        spin->SetValue(value);
        wxSpinEvent e(wxEVT_SPINCTRL, spin->GetId());
        e.SetEventObject(spin);
        // The position is read back from the control, so the handler gets the value the control
        // really holds, not the one asked for.
        e.SetPosition(spin->GetValue());
        spin->GetEventHandler()->ProcessEvent(e);
    }
    // Unlike the setters above, wxTextCtrl::SetValue sends its own text event, so none is built
    // here.
    static void Type(wxTextCtrl* text, const wxString& value) { text->SetValue(value); }

    std::vector<uint8_t> Image(size_t offset, size_t size) const {
        // The bytes are copied, so a result does not change with a later Apply. The caller must
        // keep offset + size within the image.
        const uint8_t* p = GetConfigImage().At(offset);
        return std::vector<uint8_t>(p, p + size);
    }

};

}  // namespace pagetest
