// The Rungsmith application object: settings folder, timer resolution, splash screen, editor
// settings and recent projects, the main window, help, and the project named on the command
// line; at exit the editor settings and the recent projects are written back to Edit.dat.
#pragma once

#include "ide/edit_settings.h"

#include <wx/app.h>
#include <wx/splash.h>
#include <wx/weakref.h>

#include <memory>

class CElemDrawUtil;
class CFileHistory;
class CFrameLinkAdapter;
class CRS232;
class CMainFrame;
class CTimerResolution;
class wxPrintData;

constexpr char kRungsmithAppName[] = "Rungsmith Studio";

// The program folder (no trailing separator).
wxString GetAppDir();
// Full path of the program file, and its folder.
wxString GetExePath();
wxString GetExeDir();
// The process's print data (A4 at first), made on first use.
wxPrintData* GetPrintData();

// Creates the settings folder and its cfg_locale and cfg_Edit subfolders; returns the folder.
wxString CreateConfigFolders(const wxString& appName);

// Writes the command line (every argument after the program's name, each followed by a blank)
// to the frame's message page and opens it as a project when such a file exists, else shows the
// welcome page.
void OpenCommandLineIn(CMainFrame* frame, const wxArrayString& args);

// The splash screen: it releases the main window (enables, raises and shows it) as it closes.
// It stays a window of its own: GTK does not take a top-level window as the child of another.
class MySplashScreen : public wxSplashScreen {
public:
    MySplashScreen(const wxBitmap& bitmap, long splashStyle, int milliseconds, wxWindow* parent,
                   wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~MySplashScreen() override;
    // The splash releases the frame as it closes; one given after that is enabled at once (the
    // caller shows it).
    void SetFrameToRelease(wxFrame* frame);

private:
    // Once, when the splash closes (it hides then, but is deleted only when the program is next idle).
    void ReleaseFrame();

    wxWeakRef<wxFrame> frame_;  // cleared if the main window goes first
    bool closed_ = false;
};

class CLadderApp : public wxApp {
public:
    CLadderApp();
    ~CLadderApp() override;

    bool OnInit() override;
    int OnExit() override;

    // Reads Edit.dat into the display switches, the ladder drawing settings and the recent list.
    bool LoadEditorSettings();
    // Writes them back; a failure is logged.
    bool SaveEditorSettings();
    // Builds the command line from the arguments, writes it to the frame's message page and opens
    // it as a project when such a file exists, else shows the welcome page.
    void OpenCommandLine(CMainFrame* frame, int argc, const wxArrayString& argv);

    bool GetShowDescription() const { return showDescription_; }
    bool GetShowWiring() const { return showWiring_; }
    bool GetShowNickname() const { return showNickname_; }
    CFileHistory* GetFileHistory() const { return fileHistory_.get(); }
    const wxString& GetSettingsFolder() const { return settingsFolder_; }

    // The command line joined as the program takes it: every argument followed by one blank.
    static wxString JoinCommandLine(const wxArrayString& args);

private:
    wxString settingsFolder_;
    std::unique_ptr<CTimerResolution> timerResolution_;
    std::unique_ptr<CElemDrawUtil> drawKit_;  // the ladder views' one drawing kit
    std::unique_ptr<CFileHistory> fileHistory_;
    // The one link object: it outlives the main window.
    std::unique_ptr<CRS232> link_;
    std::unique_ptr<CFrameLinkAdapter> frameLink_;
    bool showDescription_ = false;
    bool showWiring_ = false;
    bool showNickname_ = false;
};

// The application object while it is a CLadderApp, else null.
CLadderApp* GetLadderApp();
