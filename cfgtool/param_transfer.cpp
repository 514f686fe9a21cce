// Parameter requests, their lists and their transfer.
#include "cfgtool/param_transfer.h"

#include <algorithm>
#include <cstring>

#include <wx/intl.h>
#include <wx/log.h>

#include "base/byte_order.h"
#include "base/user_prompt.h"
#include "cfgtool/comm_link.h"
#include "cfgtool/config_doc.h"
#include "cfgtool/device_param.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/texts_with_controls.h"
#include "link/link_wait.h"
#include "link/rs232.h"

namespace {

// Carries parameter blocks between the working image and the device over the shared link. Builders
// turn ids into requests through PrepareParamRequest, where the dictionary supplies payload and
// lengths; lists then go to TransferDeviceParams, single requests to ExecuteParamRequest. Both
// take the link lock, connect, and send through SendAndAccept, whose reply check also decodes read
// data into the working image. The meaning of the result flips between layers: building reports
// failure as true, the two senders report success as true, hence the negations where they meet.
constexpr int kParamRetries = 3;
constexpr int kTransferTimeoutMs = 3000;
constexpr uint8_t kParamFunction = 0x48;

bool IsCmdAreaId(uint32_t id) { return (id & 0xFFFF00) == kParamCmdArea; }

uint32_t RequestId(const ModbusRequest& r) { return GetU32LE(r.data); }

void NoDocumentMessage() {
    UserPrompt().AskYesNoCancel("error! exec _eMMBFunc_devPm_mmbcmd_MakeArrays(...) when pDoc is Null.",
                                "commApp bug");
}

// Lays out the six bytes ahead of the payload: id in bytes 0 to 3, operation in 4, block in 5. The
// id also goes into start, which HasCmdArea and DownloadDeviceParamItem read back later.
std::unique_ptr<ModbusRequest> NewParamRequest(uint32_t id, uint8_t op, uint8_t block) {
    auto r = std::make_unique<ModbusRequest>();
    r->kind = kKindRaw;
    r->start = static_cast<int32_t>(id);
    PutU32LE(r->data, id);
    r->data[4] = op;
    r->data[5] = block;
    return r;
}

bool HasCmdArea(const ParamRequestList& list) {
    return std::any_of(list.begin(), list.end(), [](const std::unique_ptr<ModbusRequest>& r) {
        return IsCmdAreaId(static_cast<uint32_t>(r->start));
    });
}

// The blocks of the master-command stream, once per list.
void AddCmdAreaBlocks(ParamRequestList& list, bool read) {
    if (!GetCurrentConfigDoc()) {
        NoDocumentMessage();
        return;
    }
    // Several linked entries can ask for the area; without this test its blocks would be queued
    // again for each.
    if (HasCmdArea(list)) return;
    const uint32_t stream = CmdStreamLength();
    // Rounds up so that a partly filled last block still gets a request; an empty stream gives
    // none.
    const uint32_t blocks = (stream + kCmdBlockSize - 1) / kCmdBlockSize;
    for (uint32_t b = 0; b < blocks; ++b) {
        // The top bit says that more blocks follow: three blocks are numbered 0x80, 0x81 and 0x02.
        const uint8_t blockByte = static_cast<uint8_t>(b | (b + 1 < blocks ? 0x80 : 0));
        auto r = NewParamRequest(kParamCmdArea, read ? kParamOpRead : kParamOpWrite, blockByte);
        if (PrepareParamRequest(*r)) return;
        list.push_back(std::move(r));
    }
}

void AddOne(uint32_t id, ParamRequestList& list, bool read) {
    auto r = std::make_unique<ModbusRequest>();
    // An id the dictionary refuses is left out without a message, so callers that depend on a
    // request must look at the list.
    if (!BuildParamRequest(*r, id, read)) list.push_back(std::move(r));
}

// The reply answers the parameter function without an exception and is accepted.
bool ReplyAccepted(const ModbusReply& reply, const ModbusRequest& request) {
    // The length test comes first because pdu[0] means nothing in an empty reply. An exception
    // reply carries the function code with its top bit set, here 0xC8.
    if (reply.length < 1 || (reply.pdu[0] & 0x80) != 0 || reply.pdu[0] != kParamFunction) return false;
    return CheckParamResponse(request, reply.pdu + 1, reply.length - 1u) == 0;
}

// SendRequest with retries, each attempt with the request's own expected length (the frame
// builder adds the function code to it in place).
bool SendParamRequest(CRS232& link, ModbusRequest& request) {
    const int32_t expected = request.expectedLength;
    // One first attempt and three retries make four sends at most; a link that has gone offline
    // ends them early.
    for (int attempt = 0; attempt <= kParamRetries; ++attempt) {
        request.expectedLength = expected;
        if (link.SendRequest(request, 0)) {
            request.expectedLength = expected;
            return true;
        }
        if (!link.IsOnline()) break;
    }
    request.expectedLength = expected;
    return false;
}

// Sends request and checks its reply, kept in reply; the caller holds the link lock.
bool SendAndAccept(CRS232& link, ModbusRequest& request, ModbusReply& reply) {
    if (!SendParamRequest(link, request)) return false;
    link.GetLastResponse(&reply);
    return ReplyAccepted(reply, request);
}

bool RunList(bool build(ParamRequestList&)) {
    ParamRequestList list;
    if (!build(list)) return true;
    return !TransferDeviceParams(list);
}

}  // namespace

bool PrepareParamRequest(ModbusRequest& request) {
    DevParamRequest p;
    p.data = request.data + 6;
    p.id = RequestId(request);
    p.op = request.data[4];
    p.block = request.data[5];
    if (!DispatchDeviceParam(GetConfigImage(), p)) return true;
    // The payload must fit into data behind the six header bytes, and the size is held to 255 - 7
    // = 248 bytes.
    if (p.offset > sizeof request.data - 6 || p.size > 255 - kParamHeaderSize) return true;
    // After the dispatch, offset counts the payload bytes to send and size those announced for the
    // reply, each behind six header bytes: offset 0 with size 32 gives quantity 6 and expected
    // length 38.
    request.quantity = static_cast<int32_t>(p.offset + 6);
    request.expectedLength = static_cast<int32_t>(p.size + 6);
    return false;
}

bool BuildParamRequest(ModbusRequest& request, uint32_t id, bool read) {
    request = ModbusRequest();
    request.kind = kKindRaw;
    request.start = static_cast<int32_t>(id);
    PutU32LE(request.data, id);
    request.data[4] = read ? kParamOpRead : kParamOpWrite;
    request.data[5] = 0;
    return PrepareParamRequest(request);
}

void AddParamRequest(uint32_t id, ParamRequestList& list, bool read) {
    if (IsCmdAreaId(id)) {
        // As a category id only entry 0 stands for the area; other entries add nothing here,
        // whereas AddSubParamRequest accepts them all.
        if ((id & 0xFF) == 0) AddCmdAreaBlocks(list, read);
        return;
    }
    AddOne(id, list, read);
}

void AddSubParamRequest(uint32_t id, ParamRequestList& list, bool read) {
    if (IsCmdAreaId(id)) {
        AddCmdAreaBlocks(list, read);
        return;
    }
    AddOne(id, list, read);
}

void AddParamStatusRequest(ParamRequestList& list) {
    auto r = NewParamRequest(kParamStatus, kParamOpStatus, 0);
    if (!PrepareParamRequest(*r)) list.push_back(std::move(r));
}

void BuildAllParamRequests(ParamRequestList& list, bool read) {
    ConfigDoc* doc = GetCurrentConfigDoc();
    if (!doc) {
        NoDocumentMessage();
        return;
    }
    for (const auto& cat : doc->Categories()) {
        AddParamRequest(cat->id, list, read);
        // Any linked master-command entry brings the whole area, not only entry 0.
        for (uint32_t k = 0; k < cat->linkedCount && k < DocCat_page::kMaxLinked; ++k)
            AddSubParamRequest(cat->linked[k], list, read);
    }
}

void BuildItemParamRequests(ParamRequestList& list, uint32_t id, bool read) {
    ConfigDoc* doc = GetCurrentConfigDoc();
    if (!doc) {
        NoDocumentMessage();
        return;
    }
    DocCat_page* cat = doc->FindCategory(id);
    if (!cat) return;
    AddParamRequest(cat->id, list, read);
    for (uint32_t k = 0; k < cat->linkedCount && k < DocCat_page::kMaxLinked; ++k)
        AddSubParamRequest(cat->linked[k], list, read);
}

// Returns a different nonzero code for each kind of mismatch. The order matters: an operation byte
// with its top bit set yields 2 before the id is compared. Offsets match those in the request's
// data because the caller has dropped the function code.
int CheckParamResponse(const ModbusRequest& request, const uint8_t* reply, size_t length) {
    if (!reply || length < 6) return 1;
    const uint8_t op = reply[4];
    if (op & 0x80) return 2;
    if (GetU32LE(reply) != RequestId(request)) return 3;
    if (op != request.data[4]) return 4;
    // Writes and status requests are acknowledged by one byte behind the header, so seven bytes
    // are the minimum and zero in byte 6 means accepted.
    if (op == kParamOpWrite || op == kParamOpStatus) return length >= 7 && reply[6] == 0 ? 0 : 5;
    if (op == kParamOpRead) {
        DevParamRequest p;
        p.op = DevParamOp::Decode;
        // For decoding, offset goes in as the number of payload bytes received: a reply of 38
        // bytes passes 32.
        p.offset = static_cast<uint32_t>(length - 6);
        p.data = const_cast<uint8_t*>(reply + 6);
        p.id = RequestId(request);
        p.block = reply[5];
        // A payload that does not decode exactly into its block is not taken.
        return DispatchDeviceParam(GetConfigImage(), p) ? 0 : 6;
    }
    return 0;
}

bool TransferDeviceParams(ParamRequestList& list) {
    CRS232* link = GetCommLink();
    if (!link) return false;
    CToolLinkLock lock(*link);
    // A turn given up (the user's cut of the wait) refuses the connect.
    if (!link->Connect()) return false;
    const int settingsTimeout = link->linkSettings.responseTimeout;
    // Raises a shorter timeout to 3000 ms and leaves a longer one alone. The loop below is left
    // only by running out or by break, so the restoring call at the end is reached; a return in
    // between would leave the raised value on the link.
    if (settingsTimeout < kTransferTimeoutMs) link->SetResponseTimeout(kTransferTimeoutMs);

    const int n = static_cast<int>(list.size());
    ILinkHost& host = link->Host();
    IProgress* progress = host.BeginProgress(wxGetTranslation("Device Param Transfering dialog"),
                                             wxGetTranslation("Wait until the Program Transfer or press [Cancel]"),
                                             n, false);
    const char* const kDone = wxTRANSLATE("Device Param is Transfering, %d%% datas has transfered.");
    const char* const kFailed =
        wxTRANSLATE("Device Param  Transfer error, %d%% datas has transfered, check commcunication cable.");
    if (progress) {
        // The box opens with its first text; the widest it shows are the last ones.
        progress->Reserve(wxString::Format(wxGetTranslation(kDone), 100));
        progress->Reserve(wxString::Format(wxGetTranslation(kFailed), 100));
    }
    bool ok = true;
    // An empty list skips the loop, so the division by n never sees zero and the result stays
    // true.
    for (int i = 1; i <= n; ++i) {
        ModbusRequest& r = *list[static_cast<size_t>(i - 1)];
        r.address = link->linkSettings.address;
        ModbusReply reply;
        const bool through = SendAndAccept(*link, r, reply);
        // What went through: a request that failed is not counted.
        const int percent = (through ? i : i - 1) * 100 / n;
        if (through) {
            // The box's Cancel is the user's Off line: the transfer ends there, with nothing to say.
            if (!progress || progress->Update(i, wxString::Format(wxGetTranslation(kDone), percent))) continue;
            ok = false;
            break;
        }
        if (WindowConnectsRefused()) {
            // The user went off line while the request waited.
            ok = false;
            break;
        }
        const wxString text = wxString::Format(wxGetTranslation(kFailed), percent);
        if (progress) progress->Update(n, text);
        host.ShowProgressFailure(progress, text, wxGetTranslation("Device Param Transfering dialog"));
        ok = false;
        break;
    }
    host.EndProgress(progress);
    link->SetResponseTimeout(settingsTimeout);
    return ok;
}

namespace {

bool BuildWriteAll(ParamRequestList& list) {
    if (GetMachineInfo().downAllEn == 1) AddParamStatusRequest(list);
    // Remembering the size after the optional status request keeps that request alone from passing
    // as something to transfer.
    const size_t status = list.size();
    BuildAllParamRequests(list, false);
    if (list.size() == status) {
        wxLogError("%s", wxGetTranslation("No device parameter to transfer."));
        return false;
    }
    return true;
}

bool BuildReadAll(ParamRequestList& list) {
    BuildAllParamRequests(list, true);
    if (list.empty()) {
        wxLogError("%s", wxGetTranslation("No device parameter to transfer."));
        return false;
    }
    return true;
}

}  // namespace

bool WriteAllDeviceParams() { return RunList(BuildWriteAll); }
bool ReadAllDeviceParams() { return RunList(BuildReadAll); }

bool DownloadDeviceParamItem(uint32_t id) {
    ParamRequestList list;
    BuildItemParamRequests(list, id, false);
    std::vector<uint32_t> blocks;
    for (const auto& r : list) blocks.push_back(static_cast<uint32_t>(r->start));
    // Asked after building, when the ids of the linked blocks are known too, and before anything
    // is sent; a refusal is reported as failure.
    if (DownloadRefusesTextsWithControls(blocks)) return true;
    return !TransferDeviceParams(list);
}

bool UploadDeviceParamItem(uint32_t id) {
    ParamRequestList list;
    BuildItemParamRequests(list, id, true);
    return !TransferDeviceParams(list);
}

bool ReadDeviceTypeName() {
    ParamRequestList list;
    AddOne(kParamDeviceType, list, true);
    // An empty list would transfer successfully, so a request that could not be built has to be
    // caught separately.
    return list.empty() || !TransferDeviceParams(list);
}

wxString GetDeviceTypeName() { return ReadDeviceTypeName() ? wxString() : DeviceTypeNameText(); }

bool ExecuteParamRequest(ModbusRequest& request, uint8_t* destination, bool copy) {
    CRS232* link = GetCommLink();
    if (!link) return false;
    CToolLinkLock lock(*link);
    // As every request of the tool: a link a cut poll took down is connected again, but never by a
    // worker the user took the link from nor after a turn given up (the link refuses the connect;
    // looked at under the lock, which the close takes).
    if (!link->Connect()) return false;
    request.address = link->linkSettings.address;
    // The payload size the dictionary announced, taken before the engine rewrites the length.
    const size_t expected = request.expectedLength > 6 ? static_cast<size_t>(request.expectedLength - 6) : 0;
    ModbusReply reply;
    if (!SendAndAccept(*link, request, reply)) return false;
    // By now a read reply has also been decoded into the working image; this copy is an extra for
    // callers that want the raw payload.
    if (copy && destination) {
        // The reply length includes the function code, so 39 bytes hold 32 of payload. Taking the
        // smaller of received and expected sizes keeps a longer reply from writing more than the
        // dictionary announced.
        const size_t payload = reply.length > kParamHeaderSize ? reply.length - kParamHeaderSize : 0;
        std::memcpy(destination, reply.pdu + kParamHeaderSize, std::min(payload, expected));
    }
    return true;
}

bool ReadDeviceParam(uint8_t* destination, uint32_t id) {
    ModbusRequest request;
    if (BuildParamRequest(request, id, true)) return false;
    return ExecuteParamRequest(request, destination, true);
}

bool WriteDeviceParam(const uint8_t*, uint32_t id) {
    ModbusRequest request;
    if (BuildParamRequest(request, id, false)) return false;
    return ExecuteParamRequest(request, nullptr, false);
}
