// The automatic link detection as a plain sequence: on one serial port it tries RTU, then ASCII,
// at 115200 down to 4800 baud, at one address or at addresses 1 to 31, each attempt on the
// detection worker with a 100 ms response time-out, until the controller answers. It keeps the
// texts and state the detection dialog shows, and puts the user's link settings back in full
// when the detection fails or is stopped; a found link keeps the user's response time-out.
#pragma once

#include <memory>

#include <wx/string.h>

#include "link/command_poster.h"
#include "link/link_settings.h"
#include "link/rs232.h"
#include "link/rs232_auto_link_thread.h"

// The dialog's texts, in the running program's form (see AutoLinkText).
enum class AutoLinkTextId {
    PortLabel,
    ModeLabel,
    AddressLabel,
    BaudLabel,
    AutoPort,
    AutoMode,
    AutoAddress,
    CloseOnSuccess,
    Start,
    Stop,
    Exit,
    NoPorts,
    PortsInUse,
    PortCount,      // %d ports
    Scanning,       // %d port, %s mode name, %d address
    Connected,      // followed by the line text
    SetToThese,
    FailedRange,    // %d port, %d first address, %d last address
    TryOther,
    FailedAt,       // %d port, %d address
    OpenFailed,
    Stopped,
    PressStart,
};
wxString AutoLinkText(LinkVariant variant, AutoLinkTextId id);

// What a button press or an answer led to.
enum class AutoLinkStep {
    Nothing,     // no port, or an answer that belongs to no running scan (dropped)
    Attempt,     // an attempt has been handed to the worker (or waits for the one under way)
    Stopped,     // the user stopped the scan
    Found,       // the controller answered: the link holds the found settings
    Failed,      // every combination went unanswered
    OpenFailed,  // the port could not be opened
};

// Bounds of the scan.
constexpr int kAutoLinkTrialTimeoutMs = 100;
constexpr int kAutoLinkLastAddress = 31;
constexpr int kAutoLinkBaudCount = 8;

class CAutoLinkSequence {
public:
    // answerTarget: the window that takes the worker's posted answers and hands them to
    // OnAnswer; portCount: the ports in the dialog's list.
    CAutoLinkSequence(CRS232& link, ICommandPoster& answerTarget, int portCount);
    // Ends the worker (after the attempt under way) and puts the user's settings back when a
    // scan was still running or had been stopped.
    ~CAutoLinkSequence();
    CAutoLinkSequence(const CAutoLinkSequence&) = delete;
    CAutoLinkSequence& operator=(const CAutoLinkSequence&) = delete;

    // Starts the worker; false after reporting "Can't create CRs232AutoLinkThread!" (the scan
    // then never gets an answer; Stop still works).
    bool StartWorker();
    // The command the worker's answers carry (6116, or 6139 in the configuration tool).
    int AnswerCommand() const;

    // The Start/Stop button: stops a running scan, else starts one on comPort at address 1
    // (autoAddress) or at spinAddress.
    AutoLinkStep OnStartStop(int comPort, bool autoAddress, int spinAddress);
    // The worker's answer to the last attempt.
    AutoLinkStep OnAnswer(int result);
    // The dialog closes: the worker leaves its loop after the attempt under way.
    void RequestExit();

    // What the dialog shows.
    const wxString& StatusText() const { return status_; }
    const wxString& HintText() const { return hint_; }
    const wxString& BaudText() const { return baudText_; }
    wxString StartButtonText() const;
    bool IsStartEnabled() const { return portCount_ > 0; }
    // "Exit" is greyed while an attempt is pending.
    bool IsExitEnabled() const { return !attemptPending_; }
    int Address() const { return address_; }
    // 0 RTU, 1 ASCII: the mode list's selection.
    int ModeSelection() const { return trial_.linkKind == kLinkAscii ? 1 : 0; }
    bool IsScanning() const { return scanning_; }
    bool IsConnecting() const { return scanMode_ == kScanConnecting; }
    bool IsAttemptPending() const { return attemptPending_; }
    const LinkSettings& Trial() const { return trial_; }

private:
    static constexpr int kScanIdle = 0;
    static constexpr int kScanConnecting = 2;

    wxString Text(AutoLinkTextId id) const { return AutoLinkText(variant_, id); }
    wxString LineText() const;
    wxString ModeName() const;
    void BeginScan();
    void NextAttempt();
    AutoLinkStep OnNoAnswer();
    AutoLinkStep EndScan(AutoLinkStep step);
    void RestoreUserSettings();

    CRS232& link_;
    ICommandPoster& answerTarget_;
    const LinkVariant variant_;
    const int portCount_;
    std::unique_ptr<CRs232AutoLinkThread> worker_;

    LinkSettings user_;   // the link's settings when the scan began
    LinkSettings trial_;  // the combination under test
    bool scanning_ = false;
    int scanMode_ = kScanIdle;
    bool attemptPending_ = false;
    bool restorePending_ = false;  // put the user's settings back once the pending answer is in
    bool restartPending_ = false;  // a new scan waits for the stopped scan's last answer
    bool autoAddress_ = false;
    int firstAddress_ = 1;
    int address_ = 1;
    int baudIndex_ = kAutoLinkBaudCount - 1;

    wxString status_;
    wxString hint_;
    wxString baudText_;
};
