// RUN/STOP, reset, state parameters, version texts and SOE records.
#include "cfgtool/device_commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>
#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "base/busy.h"
#include "base/byte_order.h"
#include "cfgtool/comm_link.h"
#include "cfgtool/param_transfer.h"
#include "cfgtool/virtual_plc.h"
#include "link/link_wait.h"
#include "link/rs232.h"

namespace {

// Each command locks the shared link, or goes through a transfer helper, builds a request, and
// checks the reply length before copying anything out. RUN/STOP judges success by the state the
// virtual PLC shows after polling, and the reset performs that switch to STOP first. Version texts
// are parsed into one JSON value, kept for the whole process, which formatting later reads. SOE
// blocks are fetched raw and turned into lines in a separate step, so the caller must carry the
// copied length from one to the other.
constexpr uint8_t kUserFunction = 0x45;
constexpr uint8_t kSubVersionText = 20;
constexpr int kVersionReplyLength = 252;

struct VersionJson {
    std::string input;
    std::string output;
    nlohmann::json value;
};

// The same object serves parsing and formatting, so each parse replaces what the next format call
// will print.
VersionJson& Version() {
    static VersionJson v;
    return v;
}

}  // namespace

bool SwitchDeviceRunMode(int mode) {
    CRS232* link = GetCommLink();
    if (!link) return false;
    // ResetDevice already holds this lock when it calls here, so the lock must admit a second hold
    // by the same thread.
    CToolLinkLock lock(*link);
    if (!link->Connect()) return false;
    ModbusRequest request;
    if (mode != 0 && mode != 1) {
        wxLogError("%s", wxGetTranslation("SwitchPlcMode Code not supporte!"));
        return false;
    }
    bool sent = link->BuildDeviceRequest(request, mode == 1 ? kReqRun : kReqStop);
    if (sent) {
        CBusyScope busy(link->GetBusyIndicator(), mode == 1 ? wxGetTranslation("Swtching to RunMode, please wait...")
                                                            : wxGetTranslation("Swtching to StopMode, please wait..."));
        sent = link->SendRequest(request, 2);
    }
    // The user ended the wait: the failure is the user's own doing.
    if (WindowConnectsRefused()) return false;
    if (!sent) {
        link->TakeLastError();
        wxLogError("%s", wxGetTranslation("Communication problem, check the serial port settings, the serial port "
                                          "connection."));
        return false;
    }
    const CvirtualPlc& plc = cfgtool::GetVirtualPlc();
    auto reached = [&plc, mode] { return mode == 1 ? plc.IsRunning() : plc.IsStopped(); };
    ModbusRequest status;
    link->BuildDeviceRequest(status, kReqRunStatus);
    // The results of the polls are ignored; only the state seen in the virtual PLC counts. That
    // state is tested before each request, so between zero and kStatusPolls requests go out.
    for (size_t i = 0; i < kStatusPolls && !reached(); ++i) link->SendRequest(status, 0);
    if (!reached()) {
        // A switch the device never made is not reported as done.
        wxLogError("%s", mode == 1 ? wxGetTranslation("The device did not switch to RUN.")
                                   : wxGetTranslation("The device did not switch to STOP."));
        return false;
    }
    return true;
}

bool ResetDevice() {
    CRS232* link = GetCommLink();
    if (!link) return false;
    // The device restarts: whatever another thread has under way is cut short, not waited out.
    // Held throughout, so that nothing comes between the switch to STOP and the reset.
    CToolLinkLock lock(*link, CToolLinkLock::kCutAny);
    // A link that did not open has said so once; the stop is not tried over it. A stop the device
    // did not make has said so too. Either way the reset was not sent, which the log says.
    ModbusRequest request;
    // The order matters: the reset request is built only after the device has reached STOP, and
    // the first failing step skips the rest.
    if (!link->Connect() || !SwitchDeviceRunMode(0) || !link->BuildDeviceRequest(request, kReqPowerOnReset)) {
        wxLogError("%s", wxGetTranslation("The reset was not sent to the device."));
        return false;
    }
    // The result is not looked at, so true means the request was issued, not that the device
    // confirmed a restart.
    link->SendRequest(request, 0);
    return true;
}

bool ReadScanTime(uint8_t* destination) { return ReadDeviceParam(destination, kStateScanTime); }
bool ReadPowerVoltage(uint8_t* destination) { return ReadDeviceParam(destination, kStatePowerVoltage); }
bool ReadDeviceClock(uint8_t* destination) { return ReadDeviceParam(destination, kStateDeviceClock); }
// No caller data is needed: the leaf for this id builds the payload from the PC clock.
bool SyncDeviceClockWithPc() { return WriteDeviceParam(nullptr, kStateDeviceClock); }
bool StartDeviceNtpSync() { return WriteDeviceParam(nullptr, kStateNtpStart); }
bool ReadCommHwInfo(uint8_t* destination) { return ReadDeviceParam(destination, kStateCommHwInfo); }

bool ReadVersionText(int which, char* destination) {
    // Set first, so that a failed request leaves an empty string rather than old text.
    destination[0] = 0;
    ModbusRequest request;
    request.kind = kKindDeviceRequest;
    request.start = kSubVersionText;
    request.data[0] = kUserFunction;
    request.data[1] = kSubVersionText;
    request.data[2] = static_cast<uint8_t>(which);
    request.quantity = 3;
    request.quantity2 = kVersionReplyLength;
    ModbusReply reply;
    if (!SendDeviceRequest(request, 0, &reply) || reply.length < 3) return false;
    // The text is what was received, whatever the length byte claims.
    const size_t n = std::min<size_t>({reply.pdu[2], reply.length - 3u, kVersionTextSize - 1});
    // The text starts after three leading bytes. With a length byte of 200 but a reply of 103
    // bytes, 100 bytes are copied; the limit of 255 leaves room for the terminator.
    std::memcpy(destination, reply.pdu + 3, n);
    destination[n] = 0;
    return true;
}

bool ParseVersionText(const wxString& text) {
    VersionJson& v = Version();
    v.input = text.utf8_string();
    // The flags turn exceptions off and let comments in the text pass. Bad input yields a
    // discarded value, which replaces the earlier one.
    v.value = nlohmann::json::parse(v.input, nullptr, false, true);
    return !v.value.is_discarded();
}

wxString FormatVersionText() {
    VersionJson& v = Version();
    v.output.clear();
    // A discarded value gives empty text, while a value never parsed prints as "null".
    if (!v.value.is_discarded()) v.output = v.value.dump(3);
    return wxString::FromUTF8(v.output.c_str());
}

bool ReadSoeRecords(uint8_t* destination, uint16_t start, size_t* copied) {
    if (copied) *copied = 0;
    ModbusRequest request;
    request.kind = kKindReadFifo;
    request.start = start;
    ModbusReply reply;
    if (!SendDeviceRequest(request, 0, &reply) || reply.length < 1) return false;
    // The length test above keeps this unsigned subtraction from wrapping on an empty reply.
    const size_t n = std::min<size_t>(reply.length - 1u, kSoeBlockSize);
    std::memcpy(destination, reply.pdu + 1, n);
    if (copied) *copied = n;
    return true;
}

int FormatSoeRecords(wxArrayString& lines, const uint8_t* block, size_t length) {
    if (!block || length < 4) return 0;
    const size_t announced = GetU16BE(block + 2);
    // The count is big-endian at offset 2 and records follow at offset 4. A full block of 256
    // bytes holds (256 - 4) / 12 = 21 records, so an announced 30 is cut to 21.
    const size_t n = std::min(announced, (length - 4) / kSoeRecordSize);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* r = block + 4 + i * kSoeRecordSize;
        // Time bytes are printed as hex digits: 0x24 shows as 24. Milliseconds have their high
        // digit in byte 7, so 0x01 there and 0x23 in byte 6 give "123ms". Node and property are
        // little-endian, unlike the count.
        lines.Add(wxString::Format("20%.2X-%.2X-%.2X %.2X:%.2X:%.2X %X%.2Xms Device Node:%.4d Property:%d ", r[0], r[1],
                                   r[2], r[3], r[4], r[5], r[7], r[6], GetU16LE(r + 8), GetU16LE(r + 10)));
    }
    return static_cast<int>(n);
}

wxString FormatDeviceTime(const int8_t* b) {
    // These bytes are plain binary, not hex-coded digits as in the SOE records: a year byte of 24
    // prints as 2024.
    return wxString::Format("20%.2d-%.2d-%.2d %.2d:%.2d:%.2d", b[0], b[1], b[2], b[3], b[4], b[5]);
}

wxString GetLocalTimeText() {
    const wxDateTime now = wxDateTime::Now();
    return wxString::Format("%.4d-%.2d-%.2d %.2d:%.2d:%.2d", now.GetYear(), static_cast<int>(now.GetMonth()) + 1,
                            now.GetDay(), now.GetHour(), now.GetMinute(), now.GetSecond());
}
