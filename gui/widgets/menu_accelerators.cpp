// Menu accelerators before the focused window.
#include "gui/widgets/menu_accelerators.h"

#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textentry.h>

#include <memory>

namespace {

// Runs menu commands from a frame's key hook before the focused window sees the key. The hook
// normalises the key, searches the menus for a matching accelerator, asks the frame through an
// update event whether the command is enabled, and then sends the menu event. The menus are read
// afresh for each lookup, so a changed accelerator applies at once.
constexpr int kModifierMask = wxACCEL_ALT | wxACCEL_CTRL | wxACCEL_SHIFT;

// Keys that name the same key on the keypad and the main block.
int PlainKey(int code) {
    switch (code) {
    case WXK_NUMPAD_INSERT: return WXK_INSERT;
    case WXK_NUMPAD_DELETE: return WXK_DELETE;
    case WXK_NUMPAD_LEFT: return WXK_LEFT;
    case WXK_NUMPAD_RIGHT: return WXK_RIGHT;
    case WXK_NUMPAD_UP: return WXK_UP;
    case WXK_NUMPAD_DOWN: return WXK_DOWN;
    case WXK_NUMPAD_ENTER: return WXK_RETURN;
    // Letters fold to upper case: 's' (115) gives 115 - 97 + 65 = 83, which is 'S'. Both the
    // pressed key and the menu's key pass through here, so they compare equal.
    default: return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
    }
}

int FindInMenu(const wxMenu* menu, int code, int modifiers) {
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSubMenu()) {
            const int id = FindInMenu(item->GetSubMenu(), code, modifiers);
            if (id != wxID_NONE)
                return id;
            continue;
        }
        // GetAccel returns a new entry that the caller must delete, or null for an item without an
        // accelerator.
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (accel && PlainKey(accel->GetKeyCode()) == code && (accel->GetFlags() & kModifierMask) == modifiers)
            return item->GetId();
    }
    return wxID_NONE;
}

bool IsFunctionKey(int code) { return code >= WXK_F1 && code <= WXK_F24; }

void OnCharHook(wxFrame* frame, wxKeyEvent& event) {
    event.Skip();  // unless a menu command takes the key
    wxWindow* focus = wxWindow::FindFocus();
    if (focus && dynamic_cast<wxTextEntry*>(focus) && !IsFunctionKey(event.GetKeyCode()))
        return;
    wxMenuBar* bar = frame->GetMenuBar();
    const int id = FindMenuAccelerator(bar, event);
    if (id == wxID_NONE)
        return;
    wxUpdateUIEvent update(id);
    update.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(update);
    // When no handler set the enabled state, GetSetEnabled is false and the command counts as
    // enabled.
    if (update.GetSetEnabled() && !update.GetEnabled())
        return;
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(frame);
    // A checkable item's event carries the state after the toggle, so a checked item sends 0. The
    // update handler's answer goes before the item's own mark, which may be out of date.
    if (wxMenuItem* item = bar->FindItem(id); item && item->IsCheckable())
        command.SetInt(update.GetSetChecked() ? !update.GetChecked() : !item->IsChecked());
    event.Skip(false);
    frame->GetEventHandler()->ProcessEvent(command);
}

}  // namespace

int FindMenuAccelerator(const wxMenuBar* bar, const wxKeyEvent& key) {
    if (!bar)
        return wxID_NONE;
    const int code = PlainKey(key.GetKeyCode());
    const int modifiers = key.GetModifiers() & kModifierMask;
    // A modifier pressed alone is no command.
    if (code == WXK_NONE || code == WXK_SHIFT || code == WXK_CONTROL || code == WXK_ALT)
        return wxID_NONE;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        const int id = FindInMenu(bar->GetMenu(i), code, modifiers);
        if (id != wxID_NONE)
            return id;
    }
    return wxID_NONE;
}

void RouteMenuAcceleratorsFirst(wxFrame* frame) {
    frame->Bind(wxEVT_CHAR_HOOK, [frame](wxKeyEvent& event) { OnCharHook(frame, event); });
}
