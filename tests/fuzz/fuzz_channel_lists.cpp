// The channel lists as they come from a configuration image or a file: the first byte chooses the
// reader. 0: a master-command group record read as Modbus master commands; 1: the same as CLF2500
// commands; 2: a GPRS payload; 3: a router entry text; 4: a .ctxt file; 5: a serial channel
// record (byte 1 the baud-rate count); 6: a TCP channel record, its address group and router
// table; 7: an Ethernet record. Records read back are written again.
#include "fuzz_support.h"
#include "cfgtool/channels/clf_cmd.h"
#include "cfgtool/channels/ethernet_settings.h"
#include "cfgtool/channels/gprs_text.h"
#include "cfgtool/channels/master_cmd.h"
#include "cfgtool/channels/router_entry.h"
#include "cfgtool/channels/tcp_channel_settings.h"
#include "cfgtool/channels/uart_channel_settings.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rsfuzz::Setup();
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    const std::vector<uint8_t> rest(data + 1, data + size);
    wxString error;
    switch (mode % 8) {
    case 0:
    case 1: {
        CmdGroupHeader header;
        std::vector<uint8_t> payload;
        if (!ParseCmdGroupRecord(rest, &header, &payload, &error)) break;
        if (mode % 8 == 0) {
            std::vector<MbmCmdRecord> commands;
            if (DecodeMbmCommands(header, payload, &commands, &error)) {
                MbmCmdListModel model;
                model.SetRows(commands);
                for (size_t r = 0; r < model.RowCount(); ++r)
                    for (size_t c = 0; c < 4; ++c) model.CellText(r, c);
                for (const MbmCmdRecord& cmd : commands) MbmFieldsFromRecord(cmd);
            }
        } else {
            std::vector<ClfCmdRecord> commands;
            if (DecodeClfCommands(header, payload, &commands, &error)) {
                ClfCmdListModel model;
                model.SetRows(commands);
                for (size_t r = 0; r < model.RowCount(); ++r)
                    for (size_t c = 0; c < 5; ++c) model.CellText(r, c);
            }
        }
        break;
    }
    case 2: GprsTextFromPayload(rest); break;
    case 3: {
        const wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(rest.data()), rest.size());
        RouterEntryFromText(text);
        break;
    }
    case 4: {
        wxString text;
        LoadCtxtFile(rsfuzz::WriteInput("gprs.ctxt", rest.data(), rest.size()), kGprsTextMaxBytes, &text, &error);
        break;
    }
    case 5: {
        if (rest.size() < 1 + kUartChannelRecordSize) break;
        UartChannelSettings s;
        s.Decode(rest.data() + 1, static_cast<int8_t>(rest[0]));
        uint8_t out[kUartChannelRecordSize];
        s.Encode(out);
        break;
    }
    case 6: {
        const size_t need = kTcpChannelRecordSize + kIpDnsGroupRecordSize + kRouterTableRecordSize;
        if (rest.size() < need) break;
        TcpChannelSettings s;
        s.Decode(rest.data(), rest.data() + kTcpChannelRecordSize,
                 rest.data() + kTcpChannelRecordSize + kIpDnsGroupRecordSize);
        TcpEncoded out;
        s.Encode(true, &out);
        s.Encode(false, &out);
        break;
    }
    case 7: {
        if (rest.size() < kEthernetRecordSize) break;
        EthernetSettings s;
        s.Decode(rest.data());
        uint8_t out[kEthernetRecordSize];
        s.Encode(out);
        break;
    }
    }
    return 0;
}
