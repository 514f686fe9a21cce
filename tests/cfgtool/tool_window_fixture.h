// The configuration tool's main window linked to the simulated RTU on loopback, for window tests
// that drive it as a user does: commands through the window's menu ids, a new configuration
// through its dialog, pages chosen in the tree, going online.
#pragma once

#include "cfgtool/app_settings.h"
#include "cfgtool/channels/ui/ip_choice.h"
#include "cfgtool/comm_link.h"
#include "cfgtool/config_doc.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/pages/config_tool_pages.h"
#include "cfgtool/tool_folders.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/ui/tool_dialogs.h"
#include "cfgtool/ui/widgets_frame.h"
#include "cfgtool/ui/widgets_page.h"
#include "cfgtool/virtual_plc.h"
#include "gui/widgets/window_prompt.h"
#include "link/rs232.h"
#include "support/fake_prompt.h"
#include "tests/cfgtool/device_configuration.h"
#include "support/test_support.h"
#include "support/wait_until.h"
#include "support/window_manager.h"
#include "tests/sim/sim_rtu.h"
#include "tests/sim/sim_servers.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cfgwin {

// Every window of a kind below a parent, in creation order; with shownOnly, only those shown
// below shown parents.
template <class T>
void CollectWindows(wxWindow* parent, std::vector<T*>& out, bool shownOnly = false) {
    for (wxWindow* child : parent->GetChildren()) {
        if (shownOnly && !child->IsShown()) continue;
        if (T* t = dynamic_cast<T*>(child)) out.push_back(t);
        CollectWindows(child, out, shownOnly);
    }
}

// The shown controls of a kind on a page (on a channel page, those of the protocol it shows).
template <class T>
std::vector<T*> Shown(wxWindow* page) {
    std::vector<T*> found;
    CollectWindows(page, found, true);
    return found;
}

inline std::string Text(const wxRect& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + " at " + std::to_string(r.x) + "," +
           std::to_string(r.y);
}

inline wxRect ClientOnScreen(wxWindow* window) {
    return wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
}

// What the user types where a new configuration leaves a field empty that a protocol's store refuses
// empty: the Modbus TCP master's device address.
struct TypedField {
    int id;
    const char* text;
};
inline const TypedField kTyped[] = {{10020, "192.168.1.10"}};

// The control's event, handled as when the control sends it.
inline void Send(wxWindow* control, wxCommandEvent&& event) {
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

// What the page's store needs that a new configuration leaves empty, as the user fills it: the typed
// fields, a remote host where the protocol needs one (as the user gives it in the choice's entry box),
// and a choice left empty (a port to connect), its first item picked.
inline void FillNeeded(wxWindow* page) {
    for (wxTextCtrl* text : Shown<wxTextCtrl>(page))
        for (const auto& typed : kTyped)
            if (text->GetId() == typed.id && text->IsEmpty()) text->SetValue(typed.text);
    for (myIPChoice* host : Shown<myIPChoice>(page))
        if (host->GetSelection() <= 0) host->SetStaticIp(0xC0A8010Au);
    for (wxChoice* choice : Shown<wxChoice>(page)) {
        if (choice->GetSelection() >= 0 || choice->IsEmpty() || !choice->IsEnabled()) continue;
        choice->SetSelection(0);
        wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
        e.SetInt(0);
        Send(choice, std::move(e));
    }
}

// Whether the page has an edit for Apply: if not yet, its controls (skip left alone) are changed
// in turn and set back, as their events tell the page, until one edits it; false when none does
// (a page of tables or states).
inline bool EditPage(WidgetsPage* page, const wxWindow* skip) {
    if (page->IsEdited()) return true;
    for (wxSpinCtrl* spin : Shown<wxSpinCtrl>(page)) {
        if (!spin->IsEnabled() || spin->GetMin() == spin->GetMax()) continue;
        const int was = spin->GetValue();
        for (int v : {was < spin->GetMax() ? was + 1 : was - 1, was}) {
            spin->SetValue(v);
            wxSpinEvent e(wxEVT_SPINCTRL, spin->GetId());
            e.SetPosition(v);
            Send(spin, std::move(e));
        }
        if (page->IsEdited()) return true;
    }
    for (wxChoice* choice : Shown<wxChoice>(page)) {
        if (choice == skip || !choice->IsEnabled() || choice->GetCount() < 2 || choice->GetSelection() < 0)
            continue;
        const int was = choice->GetSelection();
        const wxEventType type = dynamic_cast<wxComboBox*>(choice) ? wxEVT_COMBOBOX : wxEVT_CHOICE;
        for (int v : {(was + 1) % static_cast<int>(choice->GetCount()), was}) {
            choice->SetSelection(v);
            wxCommandEvent e(type, choice->GetId());
            e.SetInt(v);
            Send(choice, std::move(e));
        }
        if (page->IsEdited()) return true;
    }
    for (wxCheckBox* box : Shown<wxCheckBox>(page)) {
        if (!box->IsEnabled()) continue;
        for (int i = 0; i < 2; ++i) {
            box->SetValue(!box->GetValue());
            wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
            e.SetInt(box->GetValue() ? 1 : 0);
            Send(box, std::move(e));
        }
        if (page->IsEdited()) return true;
    }
    for (wxTextCtrl* text : Shown<wxTextCtrl>(page)) {
        if (!text->IsEnabled() || !text->IsEditable() || text->IsMultiLine()) continue;
        const wxString was = text->GetValue();
        text->SetValue(was + "1");
        text->SetValue(was);
        if (page->IsEdited()) return true;
    }
    return false;
}

// Answers the new-configuration dialog with a machine type.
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


class ToolWindowTest : public ::testing::Test {
protected:
    // Settings in a scratch home, the link set to the simulated RTU (a Tavik52 holding a
    // configuration of its own), offline.
    void SetUp() override {
        LoadAppSettings();
        LoadToolConfig();  // as the program starts: nothing of an earlier test's folders
        LoadMachineList();
        ASSERT_TRUE(tcp.Start());
        rtu.With([](SimRtuState& s) { return s.typeName = "Tavik52", 0; });
        cfgtest::DeviceHolds(rtu, "Tavik52", cfgtest::DeviceOwnConfiguration());
        link.linkSettings.linkKind = kLinkTcp;
        link.linkSettings.ipAddress = "127.0.0.1";
        link.linkSettings.tcpPort = static_cast<uint16_t>(tcp.Port());
        link.linkSettings.address = 1;
        link.linkSettings.responseTimeout = 500;
        SetCommLink(&link);
        cfgtool::GetVirtualPlc().SetOffline();
    }
    // Closes the window without saving, then the link and the settings.
    void TearDown() override {
        if (frame) {
            prompt.defaultAnswer = IUserPrompt::kNo;
            frame->Close(true);
            rstest::PumpEvents();
        }
        link.Disconnect();
        SetCommLink(nullptr);
        SetLinkOnline(false);
        CloseToolSettings();
    }

    // Chooses the menu item as a click does: refused when the item is disabled.
    static void Choose(wxFrame* window, int id) {
        window->UpdateWindowUI();
        wxMenuItem* item = window->GetMenuBar()->FindItem(id);
        ASSERT_NE(item, nullptr) << "no menu item " << id;
        ASSERT_TRUE(item->IsEnabled()) << "menu item " << id << " is disabled";
        window->ProcessCommand(item);
        rstest::PumpEvents();
    }

    void OpenWindow(bool polling = true, const wxSize& size = wxSize(1100, 820)) {
        frame = new WidgetsFrame("wxMSW Tavik52 Config Tools", &link, polling, ConfigToolPages());
        frame->SetSize(size);
        frame->Show();
        rstest::PumpEvents();
    }
    // As the program starts under a window manager: maximised, in front, no polling.
    void OpenMaximisedWindow() {
        frame = new WidgetsFrame("wxMSW Tavik52 Config Tools", &link, false, ConfigToolPages());
        frame->Maximize();
        frame->Show();
        ASSERT_TRUE(rstest::PumpUntilInFront(frame, "the main window is in front"));
        ASSERT_TRUE(rstest::PumpUntil([&] { return frame->IsMaximized(); }, "the window is maximised"));
    }
    void Command(int id) {
        wxCommandEvent e(wxEVT_MENU, id);
        e.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(e);
        rstest::PumpEvents();
    }
    void NewConfiguration(const wxString& machine) { wxTEST_DIALOG(Command(kToolNew), ChooseMachine(machine)); }
    void GoOnline() {
        Command(kToolOnline);
        ASSERT_TRUE(rstest::PumpUntil([] { return IsLinkOnline(); }, "the link goes online"));
    }
    // Selects the page with that label in the tree and returns the page then shown (another one
    // when the shown page refused to be left); null when there is no such page.
    WidgetsPage* ShowPage(const wxString& label) {
        wxTreebook* book = frame->Book();
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            if (book->GetPageText(i) != label || !book->GetPage(i)) continue;
            book->SetSelection(i);
            rstest::PumpEvents();
            return frame->GetCurrentPage();
        }
        return nullptr;
    }
    // Shows the page of that id and returns it (null when the book has none or the page shown
    // refused to be left).
    WidgetsPage* Show(uint32_t id) {
        wxTreebook* book = frame->Book();
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            auto* page = dynamic_cast<WidgetsPage*>(book->GetPage(i));
            if (page && page->value == id) {
                book->SetSelection(i);
                rstest::PumpEvents();
                return frame->GetCurrentPage() == page ? page : nullptr;
            }
        }
        return nullptr;
    }
    // Presses the "&Apply" button of a page (or of a protocol page) as a click does.
    static void Apply(wxWindow* within) {
        ASSERT_NE(within, nullptr);
        wxWindow* button = within->FindWindow(kToolApply);
        ASSERT_NE(button, nullptr);
        Send(button, wxCommandEvent(wxEVT_BUTTON, kToolApply));
        rstest::PumpEvents(4);
    }
    std::vector<wxString> LogLines() const {
        std::vector<wxString> lines;
        for (unsigned i = 0; i < frame->LogList()->GetCount(); ++i) lines.push_back(frame->LogList()->GetString(i));
        return lines;
    }

    rstest::ScopedToolkitLanguage toolkitLanguage;  // the tool's language choice changes it
    rstest::ScopedSettingsHome home;
    rstest::FakePrompt prompt;
    rstest::ScopedPrompt scopedPrompt{&prompt};
    CSimController sim;
    CSimRtu rtu{sim};
    CSimTcpServer tcp{sim};
    CRS232 link{LinkVariant::ConfigTool};
    WidgetsFrame* frame = nullptr;
};

// The window under a window manager, in Chinese; boxes come as the program shows them once
// UseWindowPrompt is called.
class ChineseToolWindowUnderManager : public ToolWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(rstest::WaitForWindowManager());
        ToolWindowTest::SetUp();
        StoreLanguage(LanguageText(kLanguageChinese));
        CloseToolSettings();
        LoadAppSettings();
    }
    void TearDown() override {
        // The window's close asks about the document through the fake prompt.
        SetUserPrompt(&prompt);
        windowPrompt_.reset();
        ToolWindowTest::TearDown();
        InstallToolTranslations(kLanguageEnglish);
    }
    // Boxes over the window the user works in.
    void UseWindowPrompt() {
        windowPrompt_ = std::make_unique<CWindowPrompt>(frame, PromptStyle{0, wxICON_EXCLAMATION, "cfg"});
        SetUserPrompt(windowPrompt_.get());
    }

private:
    std::unique_ptr<CWindowPrompt> windowPrompt_;
};

}  // namespace cfgwin
