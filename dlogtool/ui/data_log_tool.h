// How the configuration tool starts the data-log tool: one viewer at a time, floating over the
// main window, minimum 800 × 600, maximised.
#pragma once

class sdfilefram;
class wxWindow;

// Creates and shows the viewer as a floating child of parent; *slot (may be null) points to it
// until it is destroyed. The shape of the configuration tool's SD file tool factory.
wxWindow* OpenDataLogTool(wxWindow* parent, wxWindow** slot);
// Opens the viewer, or raises the one already open; returns it.
sdfilefram* ShowDataLogTool(wxWindow* parent);
// The open viewer, or null.
sdfilefram* GetDataLogTool();
// True while the viewer's workbook export runs; the main window should not close meanwhile (if it
// does, the viewer stops the export and waits for its worker before it goes).
bool IsDataLogExportRunning();
