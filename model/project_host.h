// What the model asks of the program about the open project: its CPU type and document, the
// subroutine check of CALL operands, the display switches of the networks, the clipboard and the
// beep of a refused edit. The main window implements it; every member has a harmless default.
#pragma once

class CLadderDoc;

class IProjectHost {
public:
    virtual ~IProjectHost() = default;

    // The CPU type the main window holds for the open project.
    virtual int GetCpuType() const { return 0; }
    // The open project, or null.
    virtual CLadderDoc* GetDocument() const { return nullptr; }
    // True when the open project has a subroutine block with this number (by default asks the
    // block manager of GetDocument()).
    virtual bool HasSubroutine(int number) const;

    // Display switches of the main window.
    virtual bool ShowNetworkComment() const { return true; }
    virtual bool ShowNetworkSymbolTable() const { return true; }
    // True when the clipboard holds ladder elements or networks.
    virtual bool ClipboardHasLadderData() const { return false; }
    // The system beep (a refused edit).
    virtual void Beep() {}
};
