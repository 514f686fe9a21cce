// Finding and telling the texts of the image that hold control characters.
#include "cfgtool/texts_with_controls.h"

#include "base/text.h"
#include "cfgtool/config_image.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/device_param.h"
#include "cfgtool/machine_info.h"

#include <wx/log.h>
#include <wx/translation.h>

#include <algorithm>
#include <functional>

namespace {

// The fields' places in their blocks, as the e-mail and TCP channel codecs lay them out.
enum : size_t {
    kMailServerAt = 0,
    kMailFromAt = 82,
    kMailTextField = 32,     // the server and the sender, without a zero byte when full
    kRecipientSize = 40,
    kRecipientAddressAt = 8,
    kRecipientAddressField = 32,
    kTcpRecordSize = 10,
    kAddressGroupSize = 34,
    kAddressGroups = 8,
    kDnsNameBytes = 31,      // the group's name keeps its zero byte
};

// The TCP protocols with a remote host, and where their record says it is named by DNS.
enum : uint8_t { kModbusClientServer = 0x0A, kModbusRouterClientServer = 0x0C, kUartClient = 0x10, kUploadOne = 0x84 };

bool HoldsControl(const uint8_t* bytes, size_t width) {
    for (size_t i = 0; i < width && bytes[i] != 0; ++i)
        if (IsControlByte(bytes[i])) return true;
    return false;
}

// The row's instances in the document, which Write all sends.
int DocumentInstances(uint32_t code, const MachineInfo& machine) {
    const ConfigPageRow* row = ConfigPages().Find(code);
    return row ? row->DocumentInstances(machine) : 0;
}

void AddIfControls(std::vector<TextWithControls>* found, const wxString& field, const uint8_t* bytes, size_t width,
                   uint32_t block) {
    if (HoldsControl(bytes, width)) found->push_back({field, ShowControlBytes(bytes, width), block});
}

// A field's label without its colon, as the over-limit lines name it.
wxString Label(const char* text) {
    wxString label = wxGetTranslation(text);
    label.Trim().RemoveLast(label.EndsWith(":") || label.EndsWith(wxString::FromUTF8("：")) ? 1 : 0);
    return label;
}

}  // namespace

bool IsControlByte(uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

wxString ShowControlBytes(const uint8_t* bytes, size_t width) {
    wxString shown;
    size_t run = 0;  // the start of the bytes not yet shown
    size_t i = 0;
    auto flush = [&] {
        if (i > run) shown += FromGbk(reinterpret_cast<const char*>(bytes + run), i - run);
    };
    for (; i < width && bytes[i] != 0; ++i) {
        if (!IsControlByte(bytes[i])) continue;
        flush();
        switch (bytes[i]) {
        case '\r': shown += "\\r"; break;
        case '\n': shown += "\\n"; break;
        case '\t': shown += "\\t"; break;
        default: shown += wxString::Format("\\x%02X", static_cast<unsigned>(bytes[i])); break;
        }
        run = i + 1;
    }
    flush();
    return shown;
}

bool TcpRecordNamesHostByDns(const uint8_t* record) {
    switch (record[0]) {
    case kModbusClientServer:
    case kModbusRouterClientServer: return (record[2] & 0x10) != 0;
    case kUartClient: return (record[1] & 0x10) != 0;
    case kUploadOne: return record[3] == 0;
    default: return false;
    }
}

std::vector<TextWithControls> FindTextsWithControls(const ConfigImage& image, const MachineInfo& machine) {
    std::vector<TextWithControls> found;
    if (DocumentInstances(kParamMailAccount, machine) > 0) {
        const uint8_t* account = image.At(ConfigImage::kMailAccount);
        AddIfControls(&found, Label(wxTRANSLATE("service IP or dns name")), account + kMailServerAt, kMailTextField,
                      kParamMailAccount);
        AddIfControls(&found, Label(wxTRANSLATE("Form")), account + kMailFromAt, kMailTextField, kParamMailAccount);
        // The device takes the recipients the count byte names, of the ones the machine sends.
        const uint8_t* recipients = image.At(ConfigImage::kMailRecipients);
        const int count = std::min({static_cast<int>(recipients[0]), static_cast<int>(kMaxRecipients), machine.toCount});
        for (int k = 0; k < count; ++k)
            AddIfControls(&found, wxString::Format(wxGetTranslation("e-mail recipient %d"), k + 1),
                          recipients + 2 + kRecipientSize * static_cast<size_t>(k) + kRecipientAddressAt,
                          kRecipientAddressField, kParamMailRecipients);
    }
    const int channels = std::min({DocumentInstances(kParamTcpChannel, machine), machine.tcpCount,
                                   static_cast<int>(kMaxTcpChannels)});
    for (int i = 0; i < channels; ++i) {
        const ChannelInfo& ch = machine.tcp[i];
        if (ch.addressGroup < 0 || ch.addressGroup >= static_cast<int>(kAddressGroups)) continue;
        if (!TcpRecordNamesHostByDns(image.At(ConfigImage::kTcpChannels + kTcpRecordSize * static_cast<size_t>(i))))
            continue;
        const size_t group = static_cast<size_t>(ch.addressGroup);
        AddIfControls(&found, ch.name + " " + Label(wxTRANSLATE("IP or dns name")),
                      image.At(ConfigImage::kAddressGroups + kAddressGroupSize * group), kDnsNameBytes,
                      kParamAddressGroup | static_cast<uint32_t>(group));
    }
    return found;
}

void LogTextsWithControls(const std::vector<TextWithControls>& texts) {
    for (const TextWithControls& t : texts)
        wxLogWarning(wxGetTranslation("%s: the file's text \"%s\" holds line breaks or other control characters, "
                                      "which this field does not take; correct it on its page, since Write all "
                                      "does not send it."),
                     t.field, t.shown);
}

namespace {

// One error line (message: the field, then its text) for each text of the blocks a sending
// carries; true when there is one, and it is to send nothing.
bool RefuseToSend(const std::function<bool(uint32_t block)>& carries, const char* message) {
    bool refused = false;
    for (const TextWithControls& t : FindTextsWithControls(GetConfigImage(), GetMachineInfo())) {
        if (!carries(t.block)) continue;
        wxLogError(wxGetTranslation(message), t.field, t.shown);
        refused = true;
    }
    return refused;
}

}  // namespace

bool WriteAllRefusesTextsWithControls() {
    return RefuseToSend([](uint32_t) { return true; },
                        wxTRANSLATE("%s: the text \"%s\" holds line breaks or other control characters, which this "
                                    "field does not take; Write all sent nothing. Correct it on its page first."));
}

bool DownloadRefusesTextsWithControls(const std::vector<uint32_t>& blocks) {
    return RefuseToSend(
        [&](uint32_t block) { return std::find(blocks.begin(), blocks.end(), block) != blocks.end(); },
        wxTRANSLATE("%s: the text \"%s\" holds line breaks or other control characters, which this field does "
                    "not take; Download this item sent nothing. Correct it on its page first."));
}
