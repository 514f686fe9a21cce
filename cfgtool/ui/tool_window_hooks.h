// Windows of the configuration tool that come from libraries built after this one: the program
// installs them at start-up. The SD data-log viewer is one (the data-log tool's window).
#pragma once

class wxWindow;

// Creates the viewer with the main window as parent; it clears *slot when it is destroyed.
using SdFileToolFactory = wxWindow* (*)(wxWindow* parent, wxWindow** slot);
void SetSdFileToolFactory(SdFileToolFactory factory);
bool HasSdFileTool();
// The new viewer, or null when none is installed.
wxWindow* OpenSdFileTool(wxWindow* parent, wxWindow** slot);
// True while the viewer does work the program must not be closed during (a workbook export).
using SdFileToolBusyCheck = bool (*)();
void SetSdFileToolBusyCheck(SdFileToolBusyCheck check);
bool IsSdFileToolBusy();
