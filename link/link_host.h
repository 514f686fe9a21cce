// What the link object needs of the program's main window besides the shared concerns (busy
// cursor, messages): the connected-device state, posted link events and the progress of a
// transfer over the link. Each program's main window implements it; tests fake it. Every member
// has a harmless default.
#pragma once

#include <wx/string.h>

class IDeviceState;
class IProgress;

class ILinkHost {
public:
    virtual ~ILinkHost() = default;

    // Where the state hooks store their blocks; null drops them.
    virtual IDeviceState* GetDeviceState() { return nullptr; }
    // Posts a menu command with an integer and a text to the main window (any thread).
    virtual void PostLinkEvent(int command, int value, const wxString& text) {}

    // A transfer's progress dialog for maximum requests; its Update gets the percentage done.
    // Null shows none. EndProgress destroys it.
    virtual IProgress* BeginProgress(const wxString& title, const wxString& message, int maximum,
                                     bool canCancel) {
        return nullptr;
    }
    // A failed transfer: the dialog shows the text at its maximum until the user closes it.
    virtual void ShowProgressFailure(IProgress* progress, const wxString& text, const wxString& title);
    virtual void EndProgress(IProgress* progress) {}
};
