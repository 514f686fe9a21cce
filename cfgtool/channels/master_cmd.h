// Modbus master commands of a channel: the 14-byte command record, its list text, the group
// record a channel stores in the master-command area of the image (shared with the CLF2500
// commands and the GPRS text), the byte budget all groups share, the command list's rows and the
// command editor's rules.
#pragma once

#include "cfgtool/channels/channel_records.h"
#include "cfgtool/config_image.h"
#include "cfgtool/device_param.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/report_list_model.h"

#include <wx/string.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// ---- the command record ----

enum : size_t { kMbmCmdSize = 14 };
enum : int { kMaxGroupEntries = 255 };

// The master-command area: 16 group headers, then the payload space, right before the Ethernet block.
static_assert(static_cast<int>(kCmdGroupHeaderSize) == static_cast<int>(kCmdDescriptorSize), "group header is one directory entry");
static_assert(static_cast<int>(kCmdGroupPayloadMax) == static_cast<int>(kMaxCmdRomSize), "payload space of the area");
static_assert(ConfigImage::kCmdArea + kMaxCmdEntries * kCmdDescriptorSize + kCmdGroupPayloadMax == ConfigImage::kEthernet,
              "master-command area layout");

struct MbmCmdRecord {
    uint8_t slave = 1;
    uint8_t function = 3;
    uint16_t address = 1;
    uint16_t field[4] = {1, 3, 0, 0};  // bytes 4..11, by function (see the codec)
    uint16_t scan = 1000;

    // The bytes as stored, little-endian.
    std::array<uint8_t, kMbmCmdSize> Encode() const;
    static MbmCmdRecord Decode(const uint8_t* bytes);
    bool operator==(const MbmCmdRecord& o) const;
};

// The template Add starts from: slave 1, function 03, address 1, quantity 1, VB offset 0, 1000 ms.
MbmCmdRecord NewMbmCommand();

// Device area names by index ("IB" .. "CNT", "const"); "??" for an index the table lacks.
enum { kMbmAreaCount = 9, kMbmConstArea = 8 };
wxString MbmAreaName(unsigned index);

// The list's description of a command; empty for an unknown function.
wxString FormatMbmCmdText(const MbmCmdRecord& cmd);

// ---- group records of the master-command area ----

struct CmdGroupHeader {
    uint8_t channelId = 0;  // bit 7 set for a GPRS text
    uint8_t count = 0;
    uint16_t length = 0;
};

// Header and payload as one record; false (message) when the payload is longer than the area.
bool BuildCmdGroupRecord(const CmdGroupHeader& header, const std::vector<uint8_t>& payload,
                         std::vector<uint8_t>* record, wxString* error);
// Splits a record read from the image; false (message) when its length does not fit the bytes.
bool ParseCmdGroupRecord(const std::vector<uint8_t>& record, CmdGroupHeader* header, std::vector<uint8_t>* payload,
                         wxString* error);

// Reads group `group` of the image through the dictionary; false when refused.
bool ReadCmdGroup(ConfigImage& image, int group, std::vector<uint8_t>* record);
// Stores a group record through the dictionary (which refuses an overflow with its message box).
bool WriteCmdGroup(ConfigImage& image, int group, const std::vector<uint8_t>& record);

// The commands of a group's payload; false (message, list untouched) when the count and the
// length disagree.
bool DecodeMbmCommands(const CmdGroupHeader& header, const std::vector<uint8_t>& payload,
                       std::vector<MbmCmdRecord>* commands, wxString* error);
// The group record of a channel's command list; false (message) above 255 commands.
bool EncodeMbmCommands(uint8_t channelId, const std::vector<MbmCmdRecord>& commands, std::vector<uint8_t>* record,
                       wxString* error);

// Commands that may still be added: what the area leaves beside the other groups, in whole
// commands, never more than a group's count byte holds.
unsigned RemainingMbmCommands(uint32_t usedByOthers, int romSize, size_t commands);

// ---- the command list ----

enum {
    kMenuCmdAdd = 6083,
    kMenuCmdEdit = 6084,
    kMenuCmdDelete = 6085,
    kMenuCmdClearAll = 6086,
    kMenuCmdSort = 6087,
};

class MbmCmdListModel : public VectorListModel<MbmCmdRecord> {
public:
    // The channel's master-command group (for the budget); -1 counts every group as another's.
    int group = -1;

    std::vector<Column> Columns() const override;
    wxString CellText(size_t row, size_t column) const override;
    std::vector<ListMenuItem> MenuItems() const override;
    bool CanAdd() const override { return RemainingCommands() > 0; }
    unsigned RemainingCommands() const;

protected:
    bool CanSortColumn(size_t column) const override { return column <= 1; }
    void SortRows(size_t column, bool ascending) override;
};

// ---- the command editor ----

// What the editor shows for a function.
struct MbmEditorLayout {
    bool quantity = false;     // the "Quantity:" row
    wxString areaLabel;        // "Save to:", "Read form:" or "And Mask Read form:" (the window translates)
    bool areaConst = false;    // "Const" appended to the first area choice
    wxString valueLabel;       // "Val:" or "Val.bit:"
    bool second = false;       // the OR-mask row of function 22
    wxString secondLabel;      // "Or Mask Read form:"
};
// Layout of a function index 0..8; any other index gets the layout of index 0.
MbmEditorLayout MbmLayoutFor(int functionIndex);

// The editor's fields as the controls hold them.
struct MbmEditorFields {
    int function = -1;  // choice index 0..8, -1 none
    wxString slave, address, quantity, value, value2, scan;
    int area = -1;      // first area choice selection; -1 none
    int area2 = -1;     // second area choice (all nine names)
};

// The fields of a stored command (a function outside the nine: no function selected).
MbmEditorFields MbmFieldsFromRecord(const MbmCmdRecord& cmd);
// The first area choice's selection after a change of function: a chosen constant goes away
// when the new function offers none.
int MbmAreaAfterLayout(int area, int newFunction);
// The value label of function 05 follows the first area: "Val:" for the constant.
wxString MbmValueLabel(int functionIndex, int area);
// The editor's fields, as a refusal names them.
enum class MbmField { None, Slave, Function, Address, Quantity, Area, Value, Area2, Value2, Scan };
// Validates and builds the record; false (record untouched) at the first field that fails, which
// `refused` then names.
bool MbmFieldsToRecord(const MbmEditorFields& fields, MbmCmdRecord* cmd, MbmField* refused = nullptr);
// What the user is told of a refused field: its label as the editor shows it for the fields'
// function, what it holds and what it takes (through the catalog).
wxString MbmRefusalText(const MbmEditorFields& fields, MbmField refused);
