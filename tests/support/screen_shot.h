// Pictures of windows for the test artefacts, drawn from the window's own contents.
#pragma once

#include <string>

class wxWindow;

// Waits (bounded) for a shown window to be laid out and drawn, then renders the window itself
// (never what covers it on the display) into a PNG artefact. False when nothing could be drawn.
bool SaveWindowShot(wxWindow* window, const std::string& name);
