// PC Communication Set in the configuration tool: an address or port the TCP panel refuses is
// said, stores nothing and keeps the dialog open on its field; corrected texts are stored.
#include "tests/cfgtool/tool_window_fixture.h"

#include "link/ui/link_dialogs.h"
#include "support/dialog_answers.h"
#include "support/screen_shot.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <string>

namespace {

// Plays the user inside the communication settings dialog while the command that opened it is
// still running. The test registers a callback, then sends the command; the callback selects TCP
// and presses OK on one dialog with several pairs of texts. Each refused pair is checked against a
// copy of the settings taken beforehand, and the last pair is accepted and closes the dialog. The
// stored settings are checked again once the command returns.
class CommSettings : public cfgwin::ToolWindowTest {};

// Clicks a control as a user does: its command event from the control itself.
void Click(wxWindow* control, wxEventType type) {
    wxCommandEvent e(type, control->GetId());
    e.SetEventObject(control);
    if (type == wxEVT_RADIOBUTTON) {
        // ProcessEvent only runs the handlers and does not move the button itself, so the state is
        // set first for code that reads the control.
        static_cast<wxRadioButton*>(control)->SetValue(true);
        e.SetInt(1);
    }
    control->GetEventHandler()->ProcessEvent(e);
    rstest::PumpEvents();
}

wxTextCtrl* Field(wxDialog* dialog, int id) { return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id)); }

}  // namespace

TEST_F(CommSettings, RefusedAddressOrPortKeepsTheDialogOpenAndStoresNothing) {
    OpenWindow(false);
    const LinkSettings before = link.linkSettings;
    struct Try {
        const char* ip;
        const char* port;
        const char* said;  // in the error shown; null when the texts are taken
    };
    // The accepted row has to stay last: it hides the dialog and changes the settings, while the
    // refused rows need both untouched. Ports 65536 and 65535 straddle the upper limit, and the
    // spaces around the last address must be gone from the stored one.
    const Try kTries[] = {
        {"999.1.1.1", "1502", "IP Address \"999.1.1.1\" is not an IPv4 address"},
        {"192.168.1.20", "xyz", "Port \"xyz\" is not a port number: give a number from 1 to 65535."},
        {"192.168.1.20", "65536", "Port \"65536\""},
        {" 192.168.1.20 ", "65535", nullptr},
    };
    rstest::DialogAnswers answers;
    answers.answer = [&](wxDialog* d) -> int {
        auto* dialog = dynamic_cast<CComSelDlg*>(d);
        if (!dialog) return wxID_CANCEL;
        dialog->Show();
        rstest::PumpEvents();
        Click(dialog->FindWindow(ID_COMSEL_TCP), wxEVT_RADIOBUTTON);
        for (const Try& t : kTries) {
            SCOPED_TRACE(std::string(t.ip) + " " + t.port);
            // Emptied for each row, so that the count below covers this press of OK alone.
            prompt.shown.clear();
            wxTextCtrl* ip = Field(dialog, ID_COMSEL_IP);
            wxTextCtrl* port = Field(dialog, ID_COMSEL_TCP_PORT);
            if (!ip || !port) {
                ADD_FAILURE() << "the TCP panel is not shown";
                return wxID_CANCEL;
            }
            ip->ChangeValue(t.ip);
            port->ChangeValue(t.port);
            Click(dialog->FindWindow(wxID_OK), wxEVT_BUTTON);
            if (t.said) {
                EXPECT_TRUE(dialog->IsShown());
                EXPECT_EQ(link.linkSettings.ipAddress, before.ipAddress);
                EXPECT_EQ(link.linkSettings.tcpPort, before.tcpPort);
                EXPECT_EQ(link.linkSettings.linkKind, before.linkKind);
                // An EXPECT does not stop the callback, so the size is tested before element 0 is
                // read.
                if (prompt.shown.size() == 1) {
                    EXPECT_EQ(prompt.shown[0].kind, "error");
                    EXPECT_TRUE(prompt.shown[0].text.Contains(wxString::FromUTF8(t.said))) << prompt.shown[0].text;
                    EXPECT_EQ(prompt.shown[0].caption, "communication settings");
                } else {
                    ADD_FAILURE() << prompt.shown.size() << " messages shown";
                }
                if (&t == &kTries[0]) {
                    EXPECT_TRUE(SaveWindowShot(dialog, "link_settings_refused_ip.png"));
                }
            } else {
                EXPECT_TRUE(prompt.shown.empty());
                EXPECT_FALSE(dialog->IsShown());  // OK ended it
            }
        }
        return dialog->IsShown() ? wxID_CANCEL : wxID_OK;
    };
    answers.Register();
    Command(kToolCommSettings);
    answers.Unregister();
    // The checks in the callback run only if the dialog appeared; without this line their absence
    // would go unnoticed.
    ASSERT_TRUE(answers.Saw<CComSelDlg>());
    EXPECT_EQ(link.linkSettings.linkKind, kLinkTcp);
    EXPECT_EQ(link.linkSettings.ipAddress, "192.168.1.20");
    EXPECT_EQ(link.linkSettings.tcpPort, 65535);
}
