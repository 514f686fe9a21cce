// The detection order, its answers, texts and the restore of the user's settings.
#include "link/auto_link_sequence.h"

#include "base/clock.h"
#include "base/message_output.h"
#include "link/variant_text.h"

namespace {

// Drives a scan as a state machine fed by two events, the button press and the worker's answer.
// OnStartStop sets the first combination and BeginScan saves the link's settings; NextAttempt then
// hands one trial to the worker, and OnAnswer either ends the scan or lets OnNoAnswer pick the
// next. One attempt is out at a time, so a stop or restart during it only sets a pending flag that
// OnAnswer settles. The link's settings are shared with the worker and are read and written here
// under CLinkLock.
struct TextRow {
    const char* ide;
    const char* config;  // through the message catalog
};

// Rows in the order of AutoLinkTextId.
const TextRow kTexts[] = {
    {"Port/PC串口号:", wxTRANSLATE("Port:")},
    {"Mode/模式:", wxTRANSLATE("Mode:")},
    {"Adress/PLC站地址:", wxTRANSLATE("node:")},
    {"Bands/波特率:", wxTRANSLATE("Bands:")},
    {"自动检测串口", wxTRANSLATE("Automatic detection of serial port")},
    {"自动检测协议模式", wxTRANSLATE("Automatic detection protocol model")},
    {"自动检测PLC地址", wxTRANSLATE("Automatic detection of PLC address")},
    {"连机成功关闭对话框", wxTRANSLATE("Even the machine successfully close the dialog box")},
    {"启动", wxTRANSLATE("Start")},
    {"停止", wxTRANSLATE("Stop")},
    {"退出", wxTRANSLATE("Exit")},
    {"本机没有检测到串口！", wxTRANSLATE("The machine did not detect serial!")},
    {"列表中加\"使用中\"的端口不可用", wxTRANSLATE("List in use , of the port is not available")},
    {"Pc有%d个串口,点击[启动]按钮开始智能联机。",
     wxTRANSLATE("Pc%d serial ports, click the [start] button to begin the intelligent online.")},
    {"COM%d 打开,模式:%s PLC地址:%d，正在扫描...", wxTRANSLATE("Open COM%d,%s mode: PLC address:%d, scanning...")},
    {"成功连接PLC COM", wxTRANSLATE("PLC COM connection")},
    {"PC串口被自动设置成此参数！", wxTRANSLATE("PC serial port is automatically set the parameters!")},
    {"COM%d PLC地址%d～%d RTU和AscII模式扫描失败。",
     wxTRANSLATE("COM%d PLC address%d ~%d RTU and AscII mode scan failed.")},
    {"尝试其它端口或检查通讯电缆或PLC电源！",
     wxTRANSLATE("Try other port or check the communication cable or PLC power supply!")},
    {"COM%d 关闭,PLC地址:%d RTU和Ascii模式扫描失败。",
     wxTRANSLATE("COM%d off, PLC address:%d RTU and Ascii mode scan failed.")},
    {"串口打开失败，当前串口不可使用", wxTRANSLATE("Failed to open the serial port, serial port is not available")},
    {"扫描任务被终止！", wxTRANSLATE("Scanning task was terminated!")},
    {"按[启动]按钮重新启动。", wxTRANSLATE("Press the [start] button to restart.")},
};
// The check compares counts only, so the rows' order has to follow the enum by hand; an id added
// after PressStart must take its place here.
static_assert(sizeof kTexts / sizeof kTexts[0] == static_cast<size_t>(AutoLinkTextId::PressStart) + 1,
              "one row per text id");

}  // namespace

wxString AutoLinkText(LinkVariant variant, AutoLinkTextId id) {
    const TextRow& row = kTexts[static_cast<size_t>(id)];
    return variant == LinkVariant::ConfigTool ? VariantText(variant, row.config) : wxString::FromUTF8(row.ide);
}

CAutoLinkSequence::CAutoLinkSequence(CRS232& link, ICommandPoster& answerTarget, int portCount)
    : link_(link), answerTarget_(answerTarget), variant_(link.GetVariant()), portCount_(portCount) {
    {
        CLinkLock lock(link_);
        user_ = link_.linkSettings;
    }
    // Copying the user's settings first gives the trial their values in the fields a scan does not
    // set.
    trial_ = user_;
    trial_.comPort = 1;
    trial_.responseTimeout = kAutoLinkTrialTimeoutMs;
    if (portCount_ > 0) {
        status_ = Text(AutoLinkTextId::PortsInUse);
        hint_ = wxString::Format(Text(AutoLinkTextId::PortCount), portCount_);
    } else {
        status_ = Text(AutoLinkTextId::NoPorts);
    }
    baudText_ = "Bands:";
}

CAutoLinkSequence::~CAutoLinkSequence() {
    // The worker has to end first, since an attempt still running could write its trial into the
    // link after the restore below.
    worker_.reset();
    // An answer still in the window's queue dies with it: a scan cut short this way counts as
    // stopped.
    if (restorePending_ || restartPending_ || (scanning_ && scanMode_ == kScanConnecting)) RestoreUserSettings();
}

bool CAutoLinkSequence::StartWorker() {
    worker_ = std::make_unique<CRs232AutoLinkThread>(link_, answerTarget_);
    if (worker_->Run()) return true;
    worker_.reset();
    link_.Output().ReportError("Can't create CRs232AutoLinkThread!");
    return false;
}

int CAutoLinkSequence::AnswerCommand() const {
    return variant_ == LinkVariant::ConfigTool ? kCmdAutoLinkAnswerConfig : kCmdAutoLinkAnswerIde;
}

void CAutoLinkSequence::RequestExit() {
    if (worker_) worker_->RequestStop();
}

wxString CAutoLinkSequence::StartButtonText() const {
    return Text(scanning_ ? AutoLinkTextId::Stop : AutoLinkTextId::Start);
}

wxString CAutoLinkSequence::LineText() const {
    return wxString::Format("%d-%dbps-8-N-1:%d", trial_.comPort, trial_.baudRate, trial_.address);
}

wxString CAutoLinkSequence::ModeName() const { return trial_.linkKind == kLinkAscii ? "AscII" : "RTU"; }

void CAutoLinkSequence::RestoreUserSettings() {
    CLinkLock lock(link_);
    link_.linkSettings = user_;
}

AutoLinkStep CAutoLinkSequence::OnStartStop(int comPort, bool autoAddress, int spinAddress) {
    if (scanning_) {
        scanning_ = false;
        status_ = Text(AutoLinkTextId::Stopped);
        hint_ = Text(AutoLinkTextId::PressStart);
        restartPending_ = false;
        if (scanMode_ == kScanConnecting) {
            scanMode_ = kScanIdle;
            // The attempt under way may still install its trial; put the user's settings back
            // once its answer is in.
            if (attemptPending_)
                restorePending_ = true;
            else
                RestoreUserSettings();
        }
        return AutoLinkStep::Stopped;
    }
    if (portCount_ <= 0) return AutoLinkStep::Nothing;
    scanning_ = true;
    autoAddress_ = autoAddress;
    trial_.comPort = static_cast<uint8_t>(comPort);
    trial_.linkKind = kLinkRtu;
    address_ = autoAddress ? 1 : spinAddress;
    firstAddress_ = address_;
    trial_.address = static_cast<uint8_t>(address_);
    // The last index is the fastest rate, 115200; OnNoAnswer counts down from 7 to 0.
    baudIndex_ = kAutoLinkBaudCount - 1;
    trial_.baudRate = kLinkBaudRates[baudIndex_];
    scanMode_ = kScanConnecting;
    if (attemptPending_) {
        // The stopped scan's last attempt is still out: begin once its answer is in.
        restartPending_ = true;
        status_ = wxString::Format(Text(AutoLinkTextId::Scanning), trial_.comPort, ModeName(), trial_.address);
        return AutoLinkStep::Attempt;
    }
    BeginScan();
    return AutoLinkStep::Attempt;
}

void CAutoLinkSequence::BeginScan() {
    {
        // Read anew for each scan, so a later restore brings back what the link held when this
        // scan began.
        CLinkLock lock(link_);
        user_ = link_.linkSettings;
    }
    trial_.responseTimeout = kAutoLinkTrialTimeoutMs;
    NextAttempt();
}

void CAutoLinkSequence::NextAttempt() {
    baudText_ = wxString::Format("%dbps", trial_.baudRate);
    hint_ = "Linking port" + LineText();
    status_ = wxString::Format(Text(AutoLinkTextId::Scanning), trial_.comPort, ModeName(), trial_.address);
    // Without a worker attemptPending_ stays false, so Exit stays enabled and a Stop restores the
    // settings at once instead of waiting for an answer.
    if (worker_) {
        attemptPending_ = true;
        worker_->Request(trial_);
    }
}

AutoLinkStep CAutoLinkSequence::OnAnswer(int result) {
    // Cleared before anything else because BeginScan and OnNoAnswer below set it again through
    // NextAttempt.
    attemptPending_ = false;
    // The restore has to come before a waiting restart: BeginScan copies the link's settings into
    // user_ and would otherwise save the stopped scan's trial as the user's own.
    if (restorePending_) {
        restorePending_ = false;
        RestoreUserSettings();
    }
    if (restartPending_) {
        restartPending_ = false;
        BeginScan();
        return AutoLinkStep::Attempt;
    }
    // An answer that arrives after a stop ends here, even a successful one.
    if (!scanning_ || scanMode_ != kScanConnecting) return AutoLinkStep::Nothing;
    if (result == kAutoLinkAnswered) {
        // The mode goes idle while scanning_ stays set; by the idle mode both the next button
        // press and the destructor leave the found settings in the link.
        scanMode_ = kScanIdle;
        {
            CLinkLock lock(link_);
            link_.Disconnect();
        }
        // The pause lies between two separate locks, so a thread waiting for the link is not held
        // up for these 100 ms.
        Clock().SleepMs(100);
        {
            CLinkLock lock(link_);
            // Only the time-out goes back; port, mode, rate and address stay as the answered trial
            // left them in the link.
            link_.linkSettings.responseTimeout = user_.responseTimeout;
        }
        status_ = Text(AutoLinkTextId::Connected) + LineText();
        hint_ = Text(AutoLinkTextId::SetToThese);
        return AutoLinkStep::Found;
    }
    if (result == kAutoLinkNoAnswer) return OnNoAnswer();
    status_ = Text(AutoLinkTextId::OpenFailed);
    return EndScan(AutoLinkStep::OpenFailed);
}

// For address 1 the order is RTU at rate index 7 down to 0, ASCII at 7 down to 0, then RTU at
// address 2: 16 attempts an address, so 496 for the range 1 to 31.
AutoLinkStep CAutoLinkSequence::OnNoAnswer() {
    if (baudIndex_ > 0) {
        trial_.baudRate = kLinkBaudRates[--baudIndex_];
        NextAttempt();
        return AutoLinkStep::Attempt;
    }
    baudIndex_ = kAutoLinkBaudCount - 1;
    // RTU first, then ASCII at the same address.
    const bool bothModesDone = trial_.linkKind == kLinkAscii;
    trial_.linkKind = bothModesDone ? kLinkRtu : kLinkAscii;
    if (bothModesDone) {
        // A fixed address ends after its 16 attempts; an automatic scan ends once address 31 has
        // failed in both modes, so 30 still moves on to 31.
        if (!autoAddress_ || address_ >= kAutoLinkLastAddress) {
            if (autoAddress_)
                status_ = wxString::Format(Text(AutoLinkTextId::FailedRange), trial_.comPort, firstAddress_,
                                           kAutoLinkLastAddress);
            else
                status_ = wxString::Format(Text(AutoLinkTextId::FailedAt), trial_.comPort, address_);
            hint_ = Text(AutoLinkTextId::TryOther);
            return EndScan(AutoLinkStep::Failed);
        }
        trial_.address = static_cast<uint8_t>(++address_);
    }
    trial_.baudRate = kLinkBaudRates[baudIndex_];
    NextAttempt();
    return AutoLinkStep::Attempt;
}

// Restores at once, without a pending flag, because it is reached from OnAnswer when no attempt is
// out.
AutoLinkStep CAutoLinkSequence::EndScan(AutoLinkStep step) {
    scanMode_ = kScanIdle;
    scanning_ = false;
    RestoreUserSettings();
    return step;
}
