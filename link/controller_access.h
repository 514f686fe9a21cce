// The checks a controller command makes before it reads or changes the controller: the connected
// controller's type against the project's, the access locks, and the online password. Commands of
// the main window and of its dialogs share them.
#pragma once

#include <wx/string.h>

class CRS232;
class CvirtualPlc;

// Result of CheckControllerLock.
enum ControllerLockAnswer : int { kControllerUnlocked = 0, kControllerLocked = 1, kControllerUnlock = 2 };
// Purposes of CheckControllerLock.
enum ControllerLockPurpose : int { kLockDownload = 1, kLockMonitor = 2 };

// Printable ASCII without the blank.
bool IsPasswordChar(wxUniChar c);
// Every character allowed and at most maxLength of them (each is one byte).
bool IsPasswordText(const wxString& text, size_t maxLength);
// Exactly eight allowed characters.
bool IsOnlinePasswordText(const wxString& text);

// What the checks need of the main window.
class IControllerAccessHost {
public:
    virtual ~IControllerAccessHost() = default;
    // The open project's controller type.
    virtual int GetCpuType() const = 0;
    virtual void ReportWarning(const wxString& text) = 0;
    // A masked text entry; false for Cancel. The answer is never logged.
    virtual bool AskPassword(const wxString& message, const wxString& caption, wxString* answer) = 0;
};

class CControllerAccess {
public:
    CControllerAccess(CRS232& link, CvirtualPlc& plc, IControllerAccessHost& host)
        : link_(link), plc_(plc), host_(host) {}

    // True when the connected controller's type is the project's; reports a mismatch when asked.
    bool CheckControllerType(bool report);
    // 0 unlocked, 1 locked (or Cancel at the question), 2 the user chose to unlock.
    int CheckControllerLock(int purpose, bool ask);
    // Asks for the online password and sends it; false for Cancel (nothing is sent), for an
    // answer that is not 8 printable ASCII bytes, or when a request fails.
    bool SendOnlinePassword();

private:
    CRS232& link_;
    CvirtualPlc& plc_;
    IControllerAccessHost& host_;
};
