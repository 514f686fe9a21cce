// Type, lock and online password checks before a controller command.
#include "link/controller_access.h"

#include "base/text.h"
#include "base/user_prompt.h"
#include "link/online_password.h"
#include "link/rs232.h"
#include "link/virtual_plc.h"

#include <string>

// Compares the connected controller with the project and settles its locks and password before a
// command runs. The connected side comes from plc_, the project's type, the warnings and the
// password entry from host_, and link_ does the sending. The three checks keep no state between
// them, so the calling command chooses which to make and acts on the results.
bool IsPasswordChar(wxUniChar c) {
    const auto v = c.GetValue();
    return v >= 33 && v <= 126;
}

bool IsPasswordText(const wxString& text, size_t maxLength) {
    if (text.length() > maxLength)
        return false;
    for (wxUniChar c : text)
        if (!IsPasswordChar(c))
            return false;
    return true;
}

// The length is tested here because IsPasswordText sets only an upper limit and passes shorter and
// empty texts.
bool IsOnlinePasswordText(const wxString& text) {
    return text.length() == kOnlinePasswordLength && IsPasswordText(text, kOnlinePasswordLength);
}

bool CControllerAccess::CheckControllerType(bool report) {
    const int connected = plc_.GetModelId();
    const bool same = connected == host_.GetCpuType();
    if (same || !report)
        return same;
    host_.ReportWarning(
        wxString::Format(U8("Controller型号不匹配，更改工程目标Controller型号，\n目前连接的Controller型号:%s\n"
                            "当前工程的Controller型号:"),
                         plc_.GetModelName(connected)) +
        plc_.GetModelName(host_.GetCpuType()));
    return false;
}

int CControllerAccess::CheckControllerLock(int purpose, bool ask) {
    // A purpose other than the two below leaves this false, so the answer is then unlocked.
    bool locked = false;
    if (purpose == kLockDownload)
        locked = plc_.IsDownloadLocked();
    else if (purpose == kLockMonitor)
        locked = plc_.IsMonitorLocked();
    // Without ask no question appears, and a locked controller is simply reported as locked.
    if (ask && locked &&
        UserPrompt().AskOkCancel(
            U8("Controller加锁中...\n\n[确定]启动解锁程序，解锁后继续当前操作。\n[取消]进入强制操作模式或终止当前受限操作。"),
            U8("当前Controller处理锁定状态")))
        return kControllerUnlock;
    return locked ? kControllerLocked : kControllerUnlocked;
}

bool CControllerAccess::SendOnlinePassword() {
    wxString answer;
    if (!host_.AskPassword(U8("Controller有密码保护，输入8位密码:"),
                           U8("在线密码输入 OnLine Password entry dialog"), &answer))
        return false;  // Cancel sends nothing
    std::string bytes;
    if (!answer.empty()) {
        if (!IsOnlinePasswordText(answer)) {
            answer.Clear();
            return false;
        }
        bytes = std::string(answer.ToAscii());
    }
    answer.Clear();
    const bool ok = link_.SendOnlinePassword(plc_, bytes.data(), bytes.size());
    // The result is kept in ok so that the plain bytes are wiped after a failed send as well.
    if (!bytes.empty())
        WipeSecret(&bytes[0], bytes.size());
    return ok;
}
