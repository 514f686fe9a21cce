// The channel lists as they come from a configuration image or a file: the first byte chooses the
// reader. 0: a master-command group record read as Modbus master commands; 1: the same as CLF2500
// commands; 2: a GPRS payload; 3: a router entry text; 4: a .ctxt file.
#include "fuzz_support.h"
#include "cfgtool/channels/clf_cmd.h"
#include "cfgtool/channels/gprs_text.h"
#include "cfgtool/channels/master_cmd.h"
#include "cfgtool/channels/router_entry.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rsfuzz::Setup();
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    const std::vector<uint8_t> rest(data + 1, data + size);
    wxString error;
    switch (mode % 5) {
    case 0:
    case 1: {
        CmdGroupHeader header;
        std::vector<uint8_t> payload;
        if (!ParseCmdGroupRecord(rest, &header, &payload, &error)) break;
        if (mode % 5 == 0) {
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
    }
    return 0;
}
