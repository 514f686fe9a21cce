// The main window's commands that talk to the controller (download, upload, run, stop, monitor,
// power-on reset, online and offline, controller type) and its handlers of the events the link
// and the worker threads post, as a plain class over the link object, the connected-controller
// state and the window's command host. Each controller step takes the link lock for itself, so
// the polling and monitor threads may run between two steps of a download.
#pragma once

#include <wx/string.h>

#include "link/controller_access.h"

class CCodeGenerator;
class CProgramTransfers;
class CRS232;
class CvirtualPlc;
class ICommandHost;
class ProjectCommands;

// Areas of the erase request.
enum EraseAreaId : int {
    kEraseParameters1 = 0,
    kEraseProgram = 1,
    kEraseSource = 2,
    kEraseParameters2 = 3,
    kEraseForced = 4,
};


// How a download ended, for the caller and the tests.
enum class DownloadOutcome {
    NotConnected,
    WrongType,
    PasswordFailed,   // the online password did not go through: nothing was sent
    Cancelled,        // the object choice or the STOP question was cancelled
    SaveFailed,
    CompileFailed,
    ProgramTooLarge,
    SwitchFailed,
    KernelFailed,
    EraseFailed,
    TransferFailed,
    Done,             // normal download complete (RUN offered)
    ForcedDone,       // forced download complete (no RUN offered)
};

class ControllerCommands {
public:
    ControllerCommands(CRS232& link, CProgramTransfers& transfers, CvirtualPlc& plc, ICommandHost& host,
                       ProjectCommands& project);

    // Frame operations.
    // True when the connected controller's type is the window's; reports a mismatch when asked.
    bool CheckControllerType(bool report);
    // 0 unlocked, 1 locked (or Cancel at the question), 2 the user chose to unlock.
    int CheckControllerLock(int purpose, bool ask);
    // Asks for the online password and sends it; false for Cancel (nothing is sent), for an
    // answer that is not 8 printable ASCII bytes, or when a request fails.
    bool SendOnlinePassword();
    bool EraseArea(int area);
    // 0 STOP, 1 RUN; polls the run state until the controller reports it (at most 5 polls).
    bool SwitchRunMode(int mode);
    // Downloads a newer kernel from the kernel package; true when there is none.
    bool UpdateKernel();
    // The connected controller's model id, or the CPU type count when the link does not open.
    int ReadConnectedModel();

    // Commands.
    DownloadOutcome Download();
    // Uploads the controller's source and parameters into a new unsaved project; true when a
    // project was shown.
    bool Upload();
    void Run();
    void Stop();
    // Starts monitoring, or stops it when it is on.
    void ToggleMonitor();
    void PowerOnReset();
    void GoOnline();
    // The user's going offline (and the power-on reset's): ends monitoring, then the link.
    void GoOffline();
    void ChangeControllerType();
    void EditLinkSettings();

    // Events posted to the window.
    // A worker thread found the link dead: the window goes offline and a running monitor waits
    // for the link to come back. While another request holds the link (another thread's, or the
    // window's own waiting for its answer) only the state goes and the notice is posted again.
    void OnLinkFailed();
    void OnLinkState(int value, const wxString& text);
    void OnRunState(int value);
    void OnMonitorCycle();
    void OnPowerSuspend();
    void OnPowerResume();

    bool IsResumePending() const { return resumePending_; }

private:
    bool SendDevice(int kind, int retries, int argument = 0);
    // Send the selected objects; program and parameters from the compile given.
    DownloadOutcome DownloadForced(int selection, const CCodeGenerator& compiled);
    DownloadOutcome DownloadNormal(int selection, const CCodeGenerator& compiled);
    void MarkOffline();
    // Closes the link and says so.
    void EndLink();
    // Leaves monitor mode: flags, views, the monitor thread.
    void StopMonitoring();

    CRS232& link_;
    CProgramTransfers& transfers_;
    CvirtualPlc& plc_;
    ICommandHost& host_;
    ProjectCommands& project_;
    CControllerAccess access_;
    bool resumePending_ = false;
    // A link failure notice found the link in use and comes again.
    bool linkFailurePending_ = false;
};
