// Help for Rungsmith: an HTML help book in the program folder shown by the wxWidgets HTML help
// viewer, in place of the Windows compiled help. Initialise it with the book; show its contents.
// The help window comes up centred over its parent the first time, and afterwards where the user
// left it at the size the user gave it; with a place file, also in the next run.
#pragma once

#include "platform/help_window_place.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <memory>

class wxHelpControllerBase;
class wxWindow;
struct HelpWindowMemory;

class CHtmlHelp {
public:
    CHtmlHelp();
    ~CHtmlHelp();  // closes the help window, keeping its place
    CHtmlHelp(const CHtmlHelp&) = delete;
    CHtmlHelp& operator=(const CHtmlHelp&) = delete;

    // The help book of a program folder: <folder>/help/help.hhp.
    static wxString BookPath(const wxString& programFolder);
    // The help window's place file of a settings folder.
    static wxString PlacePath(const wxString& settingsFolder);

    // Loads the book; false when it is missing or cannot be read (nothing is shown).
    bool Initialize(const wxString& bookPath, wxWindow* parent = nullptr);
    bool IsReady() const { return ready_; }
    // Keeps the help window's place in that file between runs: read now, written whenever the
    // window closes. Without it the place holds for this run only.
    void KeepPlaceIn(const wxString& path);
    // Shows the book's contents page; false when no book is loaded.
    bool DisplayContents();
    // The controller, for a help provider; null before Initialize.
    wxHelpControllerBase* GetController() const;

private:
    std::unique_ptr<wxHelpControllerBase> controller_;
    // Where the window was last left; shared with the window's own close handler.
    std::shared_ptr<HelpWindowMemory> memory_;
    bool ready_ = false;
};
