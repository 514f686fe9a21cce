/*
 * Holds the GPRS text, measures it against the master-command area it shares with other groups,
 * and exchanges it with .ctxt files. A right click builds the menu afresh so that its byte count
 * is current, and the chosen command runs through OnMenu to RunCommand, which saves or loads. Both
 * the count and the load limit depend on the group, so SetGroup has to come before either is used;
 * the group is -1 until then.
 */
#include "cfgtool/channels/ui/gprs_text_ctrl.h"

#include "base/user_prompt.h"
#include "cfgtool/device_commands.h"
#include "cfgtool/device_param.h"
#include "cfgtool/machine_info.h"

#include <wx/menu.h>
#include <wx/translation.h>

#include <algorithm>
#include <memory>

GprsTextCtrl::GprsTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                           const wxSize& size, long style, const wxValidator& validator, const wxString& name)
    : wxTextCtrl(parent, id, value, pos, size, style, validator, name) {
    Bind(wxEVT_CONTEXT_MENU, &GprsTextCtrl::OnContextMenu, this);
    // One binding covers the whole id range 6083 to 6087, so an id added to the menu must lie
    // inside it to be handled.
    Bind(wxEVT_MENU, &GprsTextCtrl::OnMenu, this, kMenuGprsRemaining, kMenuGprsLoad);
}

long GprsTextCtrl::RemainingBytes() const {
    return GprsRemainingBytes(GetMachineInfo().cmd_romSize, GetCmdAreaUsedByOthers(group_), GetTextLength());
}

// The opening line is given the local time at the moment of the call, so repeated calls can
// produce different texts.
void GprsTextCtrl::Normalise() { SetValue(NormaliseGprsText(GetValue(), GetLocalTimeText())); }

// The caller owns the returned menu and has to delete it.
wxMenu* GprsTextCtrl::BuildContextMenu() const {
    auto* menu = new wxMenu;
    menu->Append(kMenuGprsRemaining, wxString::Format("Add(remian %ld bytes)...", RemainingBytes()));
    menu->AppendSeparator();
    menu->Append(kMenuGprsDelete, wxGetTranslation("Delete.."));
    menu->Append(kMenuGprsClearAll, wxGetTranslation("Clear all"));
    menu->AppendSeparator();
    menu->Append(kMenuGprsSave, wxGetTranslation("Save..."));
    menu->Append(kMenuGprsLoad, wxGetTranslation("Load..."));
    return menu;
}

void GprsTextCtrl::OnContextMenu(wxContextMenuEvent&) {
    // PopupMenu does not take ownership and returns once the menu has closed, so the pointer can
    // free the menu at the end of this method.
    std::unique_ptr<wxMenu> menu(BuildContextMenu());
    PopupMenu(menu.get());
}

void GprsTextCtrl::OnMenu(wxCommandEvent& event) { RunCommand(event.GetId()); }

void GprsTextCtrl::RunCommand(int id) {
    if (id == kMenuGprsSave) SaveGprsTextAs(GetValue());
    if (id == kMenuGprsLoad) Load();
    // The remaining-bytes line, "Delete.." and "Clear all" only inform.
}

void GprsTextCtrl::Load() {
    const wxString path = UserPrompt().ChooseFileToOpen(wxGetTranslation("Open"), wxString(), "*.ctxt");
    // An empty path means that the user cancelled, and the text stays as it is.
    if (path.empty()) return;
    // What the group may still take beside the others, less the zero byte the store adds.
    const long room = static_cast<long>(GetMachineInfo().cmd_romSize) - static_cast<long>(GetCmdAreaUsedByOthers(group_)) - 1;
    // With an area of 1000 bytes and 400 used by others, room is 599 and becomes the limit unless
    // kGprsTextMaxBytes is smaller. When the others fill the area room is -1, which must become 0
    // before the cast or it would turn into a huge limit.
    const size_t limit = std::min<size_t>(kGprsTextMaxBytes, room > 0 ? static_cast<size_t>(room) : 0);
    wxString text, error;
    // The file is read into a local text, so a failed load shows its error and leaves the
    // control's text unchanged.
    if (!LoadCtxtFile(path, limit, &text, &error)) {
        UserPrompt().ShowError(error, wxGetTranslation("Open"));
        return;
    }
    SetValue(text);
}
