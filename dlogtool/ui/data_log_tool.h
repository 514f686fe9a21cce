// How the configuration tool starts the data-log tool: one viewer at a time, floating over the
// main window.
#pragma once

class sdfilefram;
class wxWindow;

// Opens the viewer as a floating child of parent (minimum 800 × 600, maximised), or raises the
// one already open; returns it.
sdfilefram* ShowDataLogTool(wxWindow* parent);
// The open viewer, or null.
sdfilefram* GetDataLogTool();
// True while the viewer's workbook export runs; the main window should not close meanwhile.
bool IsDataLogExportRunning();
