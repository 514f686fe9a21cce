// Start-up and shut-down of Rungsmith.
#include "ide/ladder_app.h"

#include "base/app_folders.h"
#include "base/text.h"
#include "base/user_prompt.h"
#include "model/project_file.h"
#include "compiler/stl_seats.h"
#include "ladderview/elem_draw_util.h"
#include "ladderview/ui/dc_painter.h"
#include "ide/file_history.h"
#include "ide/frame_link.h"
#include "ide/main_frame.h"
#include "gui/ui/bitmap_resources.h"
#include "gui/ui/menus.h"
#include "gui/widgets/child_frame.h"
#include "platform/gui/first_show.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/scroll_bars.h"
#include "link/rs232.h"
#include "model/ladder_settings.h"
#include "platform/timer_resolution.h"

#include <wx/cmndata.h>
#include <wx/cshelp.h>
#include <wx/filename.h>
#include <wx/fileconf.h>
#include <wx/filesys.h>
#include <wx/fs_inet.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace {
// Set by the constructor and cleared by the destructor of the same object, so GetLadderApp gives
// null outside its lifetime.
CLadderApp* g_app = nullptr;
constexpr int kSplashMs = 1500;
}  // namespace

wxString GetAppDir() { return GetProgramFolder(); }
wxString GetExePath() {
    static const wxString path = GetExecutablePath();
    return path;
}
wxString GetExeDir() { return wxFileName(GetExePath()).GetPath(); }
wxPrintData* GetPrintData() {
    // Kept for the process, so the print set-up holds from one dialog to the next.
    static wxPrintData* const data = [] {
        auto* made = new wxPrintData;
        made->SetPaperId(wxPAPER_A4);
        return made;
    }();
    return data;
}
CLadderApp* GetLadderApp() { return g_app; }

wxString CreateConfigFolders(const wxString& appName) {
    // The settings folder is ensured first, because both subfolders lie inside it.
    const wxString folder = GetSettingsFolder(appName);
    EnsureFolder(folder);
    EnsureFolder(JoinPath(folder, "cfg_locale"));
    EnsureFolder(JoinPath(folder, "cfg_Edit"));
    return folder;
}

MySplashScreen::MySplashScreen(const wxBitmap& bitmap, long splashStyle, int milliseconds,
                               wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxSplashScreen(bitmap, splashStyle, milliseconds, parent, id, pos, size, style) {
    // The main window takes keys from the moment the user sees it, not from the deletion, which
    // a busy program puts off for seconds.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // Set before the release, so that a frame handed over later is enabled at once instead of
        // waiting for a close that has already happened.
        closed_ = true;
        ReleaseFrame();
        // Lets the splash screen's own close handling run after this one.
        event.Skip();
    });
}

void MySplashScreen::SetFrameToRelease(wxFrame* frame) {
    if (closed_) {
        if (frame)
            frame->Enable();
        return;
    }
    frame_ = frame;
}

// Covers a splash deleted without a close event; after a normal close frame_ is already null and
// this does nothing.
MySplashScreen::~MySplashScreen() { ReleaseFrame(); }

void MySplashScreen::ReleaseFrame() {
    if (frame_ && !frame_->IsBeingDeleted()) {
        frame_->Enable();
        frame_->Raise();
        frame_->Show();
    }
    // Makes the release happen once: a second call finds no frame and cannot raise the window over
    // the user's other work.
    frame_ = nullptr;
}

// Runs before the toolkit is up, so only what needs no display is made here; the drawing kit gets
// its system colours later, in OnInit. The link adapter comes last because it keeps a reference to
// the link.
CLadderApp::CLadderApp() {
    g_app = this;
    UseClassicScrollBars();
    // Before anything can report: the toolkit's own log box would shorten its title.
    InstallMessageBoxLog();
    SetAppName(kRungsmithAppName);
    settingsFolder_ = CreateConfigFolders(kRungsmithAppName);
    timerResolution_.reset(new CTimerResolution);
    drawKit_ = std::make_unique<CElemDrawUtil>();
    SetDrawKit(drawKit_.get());
    link_.reset(new CRS232(LinkVariant::Ide));
    frameLink_.reset(new CFrameLinkAdapter(*link_));
}

CLadderApp::~CLadderApp() {
    // Set returns the provider that was in force, here the one OnInit installed, and passes its
    // ownership to the caller; deleting null is harmless if there was none.
    delete wxHelpProvider::Set(nullptr);
    // The adapter refers to the link, so it goes first.
    frameLink_.reset();
    link_.reset();
    // The global pointer is withdrawn before the kit is freed, but only if it still points to this
    // application's kit.
    if (GetDrawKit() == drawKit_.get())
        SetDrawKit(nullptr);
    drawKit_.reset();
    timerResolution_.reset();
    if (g_app == this)
        g_app = nullptr;
}

// Starts at 1 to leave out the program's name. A path split at its blanks is put together again:
// {"app", "my", "plant.prj"} gives "my plant.prj " with a blank at the end.
wxString CLadderApp::JoinCommandLine(const wxArrayString& args) {
    wxString line;
    for (size_t i = 1; i < args.size(); ++i) line << args[i] << ' ';
    return line;
}

bool CLadderApp::OnInit() {
    // Image handlers are registered before the logo is fetched below.
    wxInitAllImageHandlers();
    wxFileSystem::AddHandler(new wxInternetFSHandler);
    SetAppName(kRungsmithAppName);

    wxWeakRef<MySplashScreen> splash;  // it may time out before the main window exists
    const wxBitmap logo = GetLogoBitmap();
    if (logo.IsOk()) {
        splash = new MySplashScreen(logo, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, kSplashMs,
                                    nullptr, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR);
        // Handles pending events, so the splash can paint before the longer start-up work blocks
        // the event loop.
        wxYield();
    }

    // Freed again by DeleteRungSeatGrid in OnExit.
    CreateRungSeatGrid();

    // Must exist before LoadEditorSettings, which skips the recent list when there is no history
    // object, and before its pointer goes into the services.
    fileHistory_.reset(new CFileHistory(kRecentProjectCount));
    // The kit takes the system's colours now that the toolkit runs.
    drawKit_->RefreshSystemColours(LoadSystemColours());
    LoadEditorSettings();

    // The main window starts the link-state polling thread on the one link.
    FrameServices services;
    services.link = frameLink_.get();
    CRS232* link = link_.get();
    // Captures the link as a plain pointer by value, because the factory outlives this function's
    // locals; the link itself belongs to the application object.
    services.scanThread = [link](CMainFrame* frame) { return CreateFrameScanWorker(*frame, *link); };
    services.recentProjects = fileHistory_.get();
    // Made at the size of the screen's work area: the panes take their first sizes from it.
    CMainFrame* frame = new CMainFrame(nullptr, wxID_ANY, kRungsmithAppName, wxPoint(-1, -1),
                                       wxGetClientDisplayRect().GetSize(),
                                       wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU, std::move(services));
    // The work area of the screen first: without a window manager that maximises, the window
    // still uses the screen.
    frame->SetSize(wxGetClientDisplayRect());
    frame->Maximize();
    {
        wxWindowDisabler disabler;
        // Only a splash screen can release the main window again.
        if (splash) {
            frame->Disable();
            // A splash that has closed but is not yet deleted still gets here; SetFrameToRelease
            // then enables the frame immediately.
            splash->SetFrameToRelease(frame);
        }

        wxHelpProvider::Set(new wxHelpControllerHelpProvider(nullptr));
        frame->GetHelp().KeepPlaceIn(CHtmlHelp::PlacePath(settingsFolder_));
        // A help book that cannot be opened is only logged, and start-up goes on.
        if (!frame->GetHelp().Initialize(CHtmlHelp::BookPath(GetAppDir()), frame))
            wxLogError("Cannot initialize the MS HTML Help system.");
        if (wxHelpControllerBase* controller = frame->GetHelp().GetController())
            static_cast<wxHelpControllerHelpProvider*>(wxHelpProvider::Get())
                ->SetHelpController(controller);

        frame->SetIcon(GetAppIcon());
        frame->SetMenuBar(CreateStartMenuBar(frame->Menus()));
        frame->Centre(wxBOTH);
        ShowMainWindow(*frame);
        SetTopWindow(frame);
    }
    // Left until the window is shown and is the top window, since this may open a project or put
    // up an error box.
    OpenCommandLine(frame, argc, argv.GetArguments());
    return true;
}

void OpenCommandLineIn(CMainFrame* frame, const wxArrayString& args) {
    if (!frame)
        return;
    const wxString line = CLadderApp::JoinCommandLine(args);
    // Without arguments there is nothing to log: a bare time stamp would open the message page.
    if (!line.empty())
        frame->Output().OutputMessage(line);
    wxString path = line;
    // Removes the blank JoinCommandLine leaves after the last argument; with it, "plant.prj "
    // would not match the file plant.prj.
    path.Trim(true).Trim(false);
    // FileExists is false for a folder, so a folder's name ends in the error box below like a
    // missing file.
    if (!path.empty() && wxFileName::FileExists(path)) {
        frame->OpenProject(path);
        return;
    }
    // The welcome page is made first, so it is already there when the error box for a missing file
    // appears.
    frame->SetWelcomeFrame(frame->CreateWelcomeView());
    if (!path.empty()) {
        wxFileName name(path);
        // Resolves a relative name against the current folder, so the message shows where the file
        // was looked for.
        name.MakeAbsolute();
        const wxString shown = name.GetFullPath();
        UserPrompt().ShowError(wxString::Format(U8("The project file %s named on the command line was not found.\n"
                                                   "找不到命令行指定的工程文件 %s。"),
                                                shown, shown),
                               ApplicationCaption("File error"));
    }
}

void CLadderApp::OpenCommandLine(CMainFrame* frame, int argc, const wxArrayString& args) {
    wxArrayString used;
    // Stops at the smaller of the two counts: argc 2 with three strings takes two, and argc 3 with
    // two strings does not read past the end.
    for (int i = 0; i < argc && static_cast<size_t>(i) < args.size(); ++i) used.Add(args[i]);
    OpenCommandLineIn(frame, used);
}

int CLadderApp::OnExit() {
    // Comes before the history is released, because SaveEditorSettings writes the recent list from
    // it and would leave the list out once it is null.
    SaveEditorSettings();
    DeleteRungSeatGrid();
    fileHistory_.reset();
    return wxApp::OnExit();
}

// Fills three places from one read of the file: the switches kept here, the global drawing
// settings with the kit's copy of them, and the recent list.
bool CLadderApp::LoadEditorSettings() {
    std::unique_ptr<wxFileConfig> config = OpenEditSettingsFile(GetEditSettingsPath(settingsFolder_));
    EditSettings settings;
    ReadEditSettings(*config, &settings);
    showDescription_ = settings.showDescription;
    showWiring_ = settings.showWiring;
    showNickname_ = settings.showNickname;

    // Starts from the current settings, so fields not assigned below keep their values.
    LadderDrawSettings draw = GetLadderDrawSettings();
    // The width indexes 0 to 3 mean contact, compare, coil and box; SaveEditorSettings uses the
    // same order, and the two must change together or widths swap at the next start.
    draw.contactWidth = settings.widths[0];
    draw.compareWidth = settings.widths[1];
    draw.coilWidth = settings.widths[2];
    draw.boxWidth = settings.widths[3];
    for (int i = 0; i < kEditColourCount; ++i) draw.colours[i] = settings.colours[i];
    draw.showSymbol = settings.showSymbol;
    draw.showDescription = showDescription_;
    draw.showWiring = showWiring_;
    draw.showNickname = draw.showSymbol;
    SetLadderDrawSettings(draw);
    if (drawKit_) {
        drawKit_->StoreSettings(draw);
        drawKit_->ApplySettings();
        drawKit_->LoadShowOptions();
    }

    if (fileHistory_)
        fileHistory_->LoadFromConfig(*config);
    return true;
}

bool CLadderApp::SaveEditorSettings() {
    const wxString path = GetEditSettingsPath(settingsFolder_);
    std::unique_ptr<wxFileConfig> config = OpenEditSettingsFile(path);
    // Widths, colours and the symbol switch come from the global drawing settings, so changes made
    // there during the session are saved; the other three switches come from this object's
    // members.
    const LadderDrawSettings& draw = GetLadderDrawSettings();
    EditSettings settings;
    settings.widths[0] = draw.contactWidth;
    settings.widths[1] = draw.compareWidth;
    settings.widths[2] = draw.coilWidth;
    settings.widths[3] = draw.boxWidth;
    for (int i = 0; i < kEditColourCount; ++i) settings.colours[i] = draw.colours[i];
    settings.showSymbol = draw.showSymbol;
    settings.showDescription = showDescription_;
    settings.showWiring = showWiring_;
    // Taken from the member, since loading sets draw.showNickname to the symbol switch and not to
    // the stored nickname value.
    settings.showNickname = showNickname_;
    WriteEditSettings(*config, settings);
    if (fileHistory_)
        fileHistory_->SaveToConfig(*config);
    wxString error;
    if (!SaveEditSettingsFile(*config, path, &error)) {
        wxLogError(U8("The editor settings could not be written to %s: %s\n编辑器设置无法写入 %s：%s"), path, error, path,
                   error);
        wxLog::FlushActive();  // the program is ending: show it now
        return false;
    }
    return true;
}
