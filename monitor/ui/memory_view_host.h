// What the memory monitor's windows need of the main window: the CPU type, the memory image,
// the document windows by name, creating the "memory" window, and the project tree's item texts.
// The main window hands itself to the memory tables and windows it makes; the defaults read no
// image and find no window.
#pragma once

#include <wx/string.h>

class CControlMemory;
class CMemoryWorkTabFrame;
class wxAuiMDIChildFrame;
class wxWindow;

class IMemoryViewHost {
public:
    virtual ~IMemoryViewHost() = default;
    virtual int GetCpuType() const { return 0; }
    // The open project's memory image, or null.
    virtual const CControlMemory* GetControlMemory() const { return nullptr; }
    virtual wxAuiMDIChildFrame* FindChildFrame(const wxString& name) const { return nullptr; }
    virtual void ActivateChildFrame(wxWindow* child) {}
    virtual wxWindow* GetActiveChildFrame() const { return nullptr; }
    // A new "memory" window (callers look for an open one first); null when none can be made.
    virtual CMemoryWorkTabFrame* CreateMemoryView() { return nullptr; }
    // A page shows count live bytes of the image at offset: the monitor reads them every cycle
    // until the page hides them (one range per page; a new one replaces it).
    virtual void ShowLiveBytes(const void* page, int offset, int count) {}
    virtual void HideLiveBytes(const void* page) {}
    // The text of a project tree item (the tree's item id).
    virtual void SetTreeItemText(void* item, const wxString& text) {}
};
