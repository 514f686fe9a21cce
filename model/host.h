// The one interface through which the model reaches into the main window: the open project and
// its CPU type, reads of the controller memory image, the text metrics of the ladder font, the
// display switches and the view notifications. The main window implements it; tests fake it.
// Every member has a harmless default, so the model runs headless without a main window.
#pragma once

#include <wx/string.h>

#include <cstdint>

class CLadderDoc;
class CSymbolTable;
class CElementParam;
class CladderInfo;

class IModelHost {
public:
    virtual ~IModelHost() = default;

    // The CPU type the main window holds for the open project.
    virtual int GetCpuType() const { return 0; }
    // The open project, or null.
    virtual CLadderDoc* GetDocument() const { return nullptr; }
    // True when the open project has a subroutine block with this number (by default asks the
    // block manager of GetDocument()).
    virtual bool HasSubroutine(int number) const;

    // Controller memory image of the open project: a bit operand (0 or 1), an operand's current
    // value (16-bit values of data type 4 sign-extended, reals as their 32 bits), and the value as
    // display text in the operand's format. 0 or empty without an image.
    virtual int GetOperandBit(int kind, int address) const { return 0; }
    virtual int32_t GetOperandValue(const CElementParam& operand) const { return 0; }
    virtual wxString FormatOperandValue(const CElementParam& operand) const { return wxString(); }

    // Height of the text "A" in the ladder font, measured once by the main window.
    virtual int GetLineHeight() const { return 14; }
    // Width of a single line of text in the ladder font.
    virtual int GetTextWidth(const wxString& text) const {
        return static_cast<int>(text.length()) * 7;
    }

    // Process-wide display switches of the main window.
    virtual bool ShowNetworkComment() const { return true; }
    virtual bool ShowNetworkSymbolTable() const { return true; }

    // The system beep (a refused edit).
    virtual void Beep() {}

    // View notifications.
    virtual void ShowSymbolTable(CSymbolTable* table, bool activate) {}
    virtual void CloseChildFrame(const wxString& name) {}

    // The project document's calls into the main window.
    virtual void SetFrameTitle(const wxString& title) {}
    // The frame adopts the project's CPU type (status bar, instruction tree).
    virtual void SetControllerType(int cpuType) {}
    virtual void AddRecentProject(const wxString& path) {}
    // Runs the frame's new-project command (after a project failed to load).
    virtual void RunNewProjectCommand() {}
    // Forwards a code to the remote I/O window: 2 project created or loaded, 3 contents deleted.
    virtual void NotifyIOConfigView(int code) {}
    // Online data of the open project: the memory image (for a CPU type), the memory tables and
    // status charts; the cross reference.
    virtual void ResetOnlineData(int cpuType) {}
    virtual void SetMemoryImageCpuType(int cpuType) {}
    virtual void ResetReferenceTables() {}
    virtual void ClearReferenceTables() {}
    virtual void InvalidateCrossReference() {}
    virtual void CloseCrossReference() {}

    // Ladder ("ld") and instruction-list ("mon") work windows.
    virtual void ShowBlockInLadderView(CladderInfo* block, bool activate) {}
    virtual void ShowBlockInMnemonicView(CladderInfo* block, bool activate) {}
    // The block of the current page, or null.
    virtual CladderInfo* GetLadderViewBlock() const { return nullptr; }
    virtual CladderInfo* GetMnemonicViewBlock() const { return nullptr; }
    // Passes a code to the ladder work window when it is open (14 modified, 15 closing).
    virtual void NotifyLadderWorkWindow(int code) {}
    // True when the clipboard holds ladder elements or networks.
    virtual bool ClipboardHasLadderData() const { return false; }
    virtual void BeginBusy() {}
    virtual void EndBusy() {}
};

// The host in force: the one set last, or a default host without a main window.
IModelHost& Host();
// Installs a host (null restores the default); returns the previous one (null for the default).
IModelHost* SetModelHost(IModelHost* host);

// The main window's busy cursor for the life of the object.
class CHostBusy {
public:
    CHostBusy() { Host().BeginBusy(); }
    ~CHostBusy() { Host().EndBusy(); }
    CHostBusy(const CHostBusy&) = delete;
    CHostBusy& operator=(const CHostBusy&) = delete;
};

// Installs a host for the life of the object (tests).
class CScopedModelHost {
public:
    explicit CScopedModelHost(IModelHost* host) : previous_(SetModelHost(host)) {}
    ~CScopedModelHost() { SetModelHost(previous_); }
    CScopedModelHost(const CScopedModelHost&) = delete;
    CScopedModelHost& operator=(const CScopedModelHost&) = delete;

private:
    IModelHost* previous_;
};
