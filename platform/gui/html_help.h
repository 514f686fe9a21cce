// Help for Rungsmith: an HTML help book in the program folder shown by the wxWidgets HTML help
// viewer, in place of the Windows compiled help. Initialise it with the book; show its contents.
#pragma once

#include <wx/string.h>

#include <memory>

class wxHelpControllerBase;
class wxWindow;

class CHtmlHelp {
public:
    CHtmlHelp();
    ~CHtmlHelp();
    CHtmlHelp(const CHtmlHelp&) = delete;
    CHtmlHelp& operator=(const CHtmlHelp&) = delete;

    // The help book of a program folder: <folder>/help/help.hhp.
    static wxString BookPath(const wxString& programFolder);

    // Loads the book; false when it is missing or cannot be read (nothing is shown).
    bool Initialize(const wxString& bookPath, wxWindow* parent = nullptr);
    bool IsReady() const { return ready_; }
    // Shows the book's contents page; false when no book is loaded.
    bool DisplayContents();
    // The controller, for a help provider; null before Initialize.
    wxHelpControllerBase* GetController() const;

private:
    std::unique_ptr<wxHelpControllerBase> controller_;
    bool ready_ = false;
};
