// What the link object needs of the program's main window besides the shared concerns (busy
// cursor, messages, project CPU type): the connected-device state, the open project's memory
// image, the parameter upload buffer, the source image length, posted link events and the
// transfer progress. Each program's main window implements it; tests fake it. Every member has a
// harmless default.
#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/string.h>

class CControlMemory;
class IDeviceState;
class IProgress;

class ILinkHost {
public:
    virtual ~ILinkHost() = default;

    // Where the state hooks store their blocks; null drops them.
    virtual IDeviceState* GetDeviceState() { return nullptr; }
    // The open project's memory image, or null when no project is open.
    virtual CControlMemory* GetControlMemory() { return nullptr; }
    // The parameter upload buffer and its size; null when there is none.
    virtual uint8_t* GetParameterBuffer(size_t* size) {
        *size = 0;
        return nullptr;
    }
    // The image length the source image manager took from the source header.
    virtual size_t GetSourceImageLength() { return 0; }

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
