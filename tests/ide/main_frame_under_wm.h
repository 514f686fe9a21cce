// Rungsmith's main window as the IDE's window tests open it under a window manager: with its start
// menus, started as the program starts it, a new project made through its command when the test
// needs one.
#pragma once

#include "gui/core/command_ids.h"
#include "gui/ui/menus.h"
#include "ide/file_history.h"
#include "ide/main_frame.h"
#include "ide/project_dialogs.h"
#include "model/ladder_doc.h"
#include "platform/gui/first_show.h"
#include "support/wait_until.h"
#include "support/window_manager.h"
#include "tests/ide/startup_picture.h"

#include <chrono>

#include <gtest/gtest.h>
#include <wx/testing.h>

namespace idetest {

// Runs a menu command in the window as its menu does.
inline void Command(wxFrame* window, int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// The new project dialog answered OK: a project of the generic series.
class NewProjectOk : public wxExpectModalBase<CNewProgramDlg> {
protected:
    int OnInvoked(CNewProgramDlg*) const override { return wxID_OK; }
};

// A main window of the size with its start menus and the recent projects list; not yet shown.
inline CMainFrame* NewMainFrame(CFileHistory* history, const wxSize& size) {
    FrameServices services;
    services.recentProjects = history;
    auto* frame = new CMainFrame(nullptr, wxID_ANY, "Rungsmith Studio", wxDefaultPosition, size,
                                 wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU, services);
    frame->SetMenuBar(CreateStartMenuBar(frame->Menus()));
    return frame;
}

// Start-up's road for a main window made by NewMainFrame: maximised on the screen's work area, held
// disabled by the start-up picture, shown, the command line's arguments (the program's name first)
// opened. The test then waits with WaitForStartupRelease.
inline void StartUp(CMainFrame* frame, const wxArrayString& args) {
    frame->SetSize(wxGetClientDisplayRect());
    frame->Maximize();
    MySplashScreen* picture = NewStartupPicture();
    frame->Disable();
    picture->SetFrameToRelease(frame);
    ShowMainWindow(*frame);
    OpenCommandLineIn(frame, args);
}

// Waits until the start-up picture has given the main window back and the window is in front.
inline ::testing::AssertionResult WaitForStartupRelease(CMainFrame* frame) {
    // The slowest start of any window: the welcome page or the project comes up while the picture shows.
    ::testing::AssertionResult released = rstest::PumpUntil([&] { return frame->IsEnabled(); },
                                                            "the start-up picture releases the window",
                                                            rstest::Scaled(std::chrono::seconds(30)));
    if (!released) return released;
    return rstest::PumpUntilInFront(frame, "the main window is in front");
}

// Makes a new project through the main window's command.
inline void OpenNewProject(CMainFrame* frame) {
    wxTEST_DIALOG(Command(frame, CMD_NEW_PROJECT), NewProjectOk());
    ASSERT_NE(frame->GetDocument(), nullptr);
}

// Closes the main window without its save question.
inline void CloseMainFrame(CMainFrame* frame) {
    if (!frame) return;
    if (frame->GetDocument()) frame->GetDocument()->SetModified(false);
    frame->Destroy();
    rstest::PumpEvents();
}

}  // namespace idetest
