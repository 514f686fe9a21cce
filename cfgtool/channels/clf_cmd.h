// CLF2500 welding-controller commands of a UART channel: the 16 register slots with their read
// and write commands, the 8-byte command record, the rows of the command list (read commands
// stored, write commands shown), the holding register base, and the group payload.
#pragma once

#include "cfgtool/channels/master_cmd.h"
#include "cfgtool/report_list_model.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <vector>

enum : size_t { kClfCmdSize = 8, kClfSlots = 16 };
enum { kMenuClfAddAll = 6087 };

struct ClfSlot {
    const char* readCode;  // "--" when the slot has no read command
    const char* readDescription;
    int pollTime;          // default poll time, 0 without a read command
    const char* writeCode; // null without a write command
    const char* writeDescription;
};
// The slot table; null outside 0..15.
const ClfSlot* ClfSlotAt(unsigned slot);
bool ClfSlotReads(unsigned slot);
bool ClfSlotWrites(unsigned slot);

struct ClfCmdRecord {
    uint8_t kind = 0;  // 0 read (polled), 1 write
    uint8_t slot = 0;
    uint16_t pollTime = 0;

    std::array<uint8_t, kClfCmdSize> Encode() const;
    static ClfCmdRecord Decode(const uint8_t* bytes);
    bool operator==(const ClfCmdRecord& o) const { return kind == o.kind && slot == o.slot && pollTime == o.pollTime; }
};

// The holding register base as the channel page's store reads it: trimmed, a decimal number 0..65534.
bool ParseHoldingBase(const wxString& text, uint16_t* out);

// The list after a load: the stored read commands, then one write command per writing slot.
// False (message, nothing changed) when the group's count and length disagree or a record names
// no read command of the table.
bool DecodeClfCommands(const CmdGroupHeader& header, const std::vector<uint8_t>& payload,
                       std::vector<ClfCmdRecord>* commands, wxString* error);
// The group record: the read commands only, in list order.
bool EncodeClfCommands(uint8_t channelId, const std::vector<ClfCmdRecord>& commands, std::vector<uint8_t>* record,
                       wxString* error);
// "Add All": every read command with its default poll time, then every write command.
std::vector<ClfCmdRecord> AllClfCommands();
// The editor's description of a read command at a base.
wxString ClfEditText(const ClfCmdRecord& cmd, unsigned base);

class ClfCmdListModel : public VectorListModel<ClfCmdRecord> {
public:
    // The base the rows show; unchanged by an unreadable text.
    bool SetBaseText(const wxString& text);
    unsigned Base() const { return base_; }

    std::vector<Column> Columns() const override;
    wxString CellText(size_t row, size_t column) const override;
    std::vector<ListMenuItem> MenuItems() const override;
    bool IsEditable(size_t row) const override;
    bool KeyAdds() const override { return false; }
    void AddAll() { rows_ = AllClfCommands(); }

private:
    unsigned base_ = 0;
};
