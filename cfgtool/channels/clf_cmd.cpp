/*
 * Converts the CLF2500 command list between its stored group record, its rows on screen and the
 * slot table that both rely on. A slot's index in the table is also its offset from the holding
 * register base. Only read commands travel in the record; decoding adds the write rows again from
 * the table, and encoding skips them. The list model takes its cell texts from the same table and
 * keeps just the base as state of its own.
 */
#include "cfgtool/channels/clf_cmd.h"

#include "base/byte_order.h"

#include <wx/translation.h>

namespace {

// The order is part of the stored format, because records name a slot by its index: moving a row
// would change what existing configurations mean. Slots 0 to 9 read and write, 10 to 12 only write
// and 13 to 15 only read. A poll time of 0 marks a slot without a read command, a null write code
// one without a write command.
const ClfSlot kSlots[kClfSlots] = {
    {"GP", "GET POWER SETPOINT", 2000, "SPxxxx", "SET RF POWER(Watts)"},
    {"GR", "GET PRESSURE SETPOINT", 2000, "SRxxxx", "SET PRESSURE(PSI)"},
    {"GI", "GET IMPEDANCE SETPOINT", 2000, "SIxxxx", "SET IMPEDANCE"},
    {"GE", "GET ENERGY SETPOINT", 2000, "SExxxx", "SET ENERGY(Joules)"},
    {"GT", "GET TIME SETPOINT", 2000, "STxxxx", "SET TIME(ms)"},
    {"GO", "GET TIMEOUT SETPOINT", 2000, "SOxxxx", "SET TIMEOUT(ms)"},
    {"GH", "GET FINAL HEIGHT SETPOINT", 2000, "SHxxxx", "SET FINAL HEIGHT(mm)"},
    {"GM", "GET MODE", 2000, "SMxxxx", "SET MODE"},
    {"GB", "GET BAUD RATE", 2000, "CBxxxx", "SET BAUD RATE"},
    {"GJ", "GET JOB NUMBER", 2000, "JSxxxx", "SAVE JOB"},
    {"--", "--", 0, "ZL", "ZERO LVDT"},
    {"--", "--", 0, "PHxxxx", "SET PREWELD HEIGHT"},
    {"--", "--", 0, "RJxxxx", "RECALL JOB NUMBER"},
    {"WE", "GET LAST WELD ENERGY", 20, nullptr, nullptr},
    {"WT", "GET LAST WELD TIME", 20, nullptr, nullptr},
    {"WH", "GET LAST WELD HEIGHT", 20, nullptr, nullptr},
};

}  // namespace

const ClfSlot* ClfSlotAt(unsigned slot) { return slot < kClfSlots ? &kSlots[slot] : nullptr; }
bool ClfSlotReads(unsigned slot) { return slot < kClfSlots && kSlots[slot].pollTime > 0; }
bool ClfSlotWrites(unsigned slot) { return slot < kClfSlots && kSlots[slot].writeCode != nullptr; }

std::array<uint8_t, kClfCmdSize> ClfCmdRecord::Encode() const {
    // Bytes 2 to 5 are not assigned below and stay zero. A poll time of 2000 (0x07D0) is stored as
    // D0 07 in bytes 6 and 7.
    std::array<uint8_t, kClfCmdSize> b{};
    b[0] = kind;
    b[1] = slot;
    PutU16LE(&b[6], pollTime);
    return b;
}

// Takes the bytes as they are, without checking kind or slot; DecodeClfCommands does that. Bytes 2
// to 5 are not looked at, so encoding the result writes them as zero.
ClfCmdRecord ClfCmdRecord::Decode(const uint8_t* b) {
    ClfCmdRecord r;
    r.kind = b[0];
    r.slot = b[1];
    r.pollTime = GetU16LE(&b[6]);
    return r;
}

bool ParseHoldingBase(const wxString& text, uint16_t* out) {
    wxString t = text;
    t.Trim(true).Trim(false);
    if (t.empty()) return false;
    // Checking the digits first keeps out signs and inner blanks, which the number conversion
    // below might otherwise let through.
    for (wxUniChar c : t)
        if (c < '0' || c > '9') return false;
    unsigned long v = 0;
    // The length cap counts leading zeros too: "00100" gives 100, while "000100" is refused. On
    // each failure the output keeps its old value.
    if (t.length() > 5 || !t.ToULong(&v) || v > 65534) return false;
    *out = static_cast<uint16_t>(v);
    return true;
}

bool DecodeClfCommands(const CmdGroupHeader& h, const std::vector<uint8_t>& payload,
                       std::vector<ClfCmdRecord>* commands, wxString* error) {
    // Both tests must pass before the loop, which reads 8 bytes per command without further bounds
    // checks. Three commands, for example, need a length and a payload of exactly 24 bytes.
    if (static_cast<size_t>(h.count) * kClfCmdSize != h.length || payload.size() != h.length) {
        *error = wxString::Format(wxGetTranslation("The command group holds %d commands in %d bytes; it is not read."),
                                  static_cast<int>(h.count), static_cast<int>(h.length));
        return false;
    }
    // Collected in a local list so that the caller's commands stay as they were when a later
    // record is refused.
    std::vector<ClfCmdRecord> list;
    for (size_t i = 0; i < h.count; ++i) {
        ClfCmdRecord r = ClfCmdRecord::Decode(payload.data() + i * kClfCmdSize);
        // A stored write command is refused as well, since the record carries reads only. The
        // message counts commands from 1.
        if (r.kind != 0 || !ClfSlotReads(r.slot)) {
            *error = wxString::Format(wxGetTranslation("CLF2500 command %d names no read command (slot %d)."),
                                      static_cast<int>(i + 1), static_cast<int>(r.slot));
            return false;
        }
        list.push_back(r);
    }
    // Write commands have no stored form, so each writing slot gets its row here, after the stored
    // reads. A group with 2 reads therefore gives 15 rows: 2 and the 13 writing slots.
    for (unsigned s = 0; s < kClfSlots; ++s)
        if (ClfSlotWrites(s)) list.push_back({1, static_cast<uint8_t>(s), 0});
    *commands = std::move(list);
    return true;
}

bool EncodeClfCommands(uint8_t channelId, const std::vector<ClfCmdRecord>& commands, std::vector<uint8_t>* record,
                       wxString* error) {
    std::vector<uint8_t> payload;
    size_t count = 0;
    for (const ClfCmdRecord& c : commands) {
        // Write rows are left out of both the payload and the count, so they do not use up the
        // channel's limit.
        if (c.kind != 0) continue;
        const auto b = c.Encode();
        payload.insert(payload.end(), b.begin(), b.end());
        ++count;
    }
    // Checked before the count is narrowed to eight bits for the header.
    if (count > kMaxGroupEntries) {
        *error = wxString::Format(wxGetTranslation("A channel holds at most %d commands; the list has %d."),
                                  static_cast<int>(kMaxGroupEntries), static_cast<int>(count));
        return false;
    }
    CmdGroupHeader h;
    h.channelId = channelId;
    h.count = static_cast<uint8_t>(count);
    return BuildCmdGroupRecord(h, payload, record, error);
}

// Gives the same order as DecodeClfCommands, reads before writes, with 13 rows of each kind.
std::vector<ClfCmdRecord> AllClfCommands() {
    std::vector<ClfCmdRecord> list;
    for (unsigned s = 0; s < kClfSlots; ++s)
        if (ClfSlotReads(s)) list.push_back({0, static_cast<uint8_t>(s), static_cast<uint16_t>(kSlots[s].pollTime)});
    for (unsigned s = 0; s < kClfSlots; ++s)
        if (ClfSlotWrites(s)) list.push_back({1, static_cast<uint8_t>(s), 0});
    return list;
}

wxString ClfEditText(const ClfCmdRecord& cmd, unsigned base) {
    const ClfSlot* s = ClfSlotAt(cmd.slot);
    if (!s) return wxString();
    // The address is the base plus the slot, padded to five digits: base 100 and slot 3 show
    // 4x00103.
    return wxString::Format("Instruction:%s\r\n%s\r\ndata map to HoldReg Adress:4x%.5u\r\npoll scan time:%dms", s->readCode,
                            s->readDescription, base + cmd.slot, static_cast<int>(cmd.pollTime));
}

bool ClfCmdListModel::SetBaseText(const wxString& text) {
    uint16_t v = 0;
    if (!ParseHoldingBase(text, &v)) return false;
    base_ = v;
    return true;
}

// The headings are the list's own names of its columns, shown untranslated.
std::vector<ReportListModel::Column> ClfCmdListModel::Columns() const {
    return {{wxString("Instruction"), 14},
            {wxString("op type"), 24},
            {wxString("mb adress"), 12},
            {wxString("mb func"), 12},
            {wxString("Description"), 40}};
}

wxString ClfCmdListModel::CellText(size_t row, size_t column) const {
    const ClfCmdRecord* c = RowAt(static_cast<long>(row));
    const ClfSlot* s = c ? ClfSlotAt(c->slot) : nullptr;
    if (!s) return column == 0 ? wxString("??") : wxString();
    const bool read = c->kind == 0;
    switch (column) {
    // The write texts are null for slots 13 to 15, so a write row naming one of them falls back to
    // "--".
    case 0: return read ? s->readCode : (s->writeCode ? s->writeCode : "--");
    case 1: return read ? wxString::Format("poll read %d(ms)", static_cast<int>(c->pollTime)) : wxString("router write");
    case 2: return wxString::Format("4x%.5u", base_ + c->slot);
    case 3: return read ? "0x03" : "0x06,0x10";
    case 4: return read ? s->readDescription : (s->writeDescription ? s->writeDescription : "--");
    default: return wxString();
    }
}

std::vector<ListMenuItem> ClfCmdListModel::MenuItems() const {
    return {
        {kMenuCmdEdit, wxGetTranslation("Edit.."), ListCommand::kEdit, ListEnable::kHasCurrent},
        {0, wxString(), ListCommand::kSeparator, ListEnable::kAlways},
        {kMenuCmdDelete, wxGetTranslation("Delete.."), ListCommand::kDelete, ListEnable::kHasCurrent},
        {kMenuCmdClearAll, wxGetTranslation("Clear all"), ListCommand::kClearAll, ListEnable::kNotEmpty},
        {0, wxString(), ListCommand::kSeparator, ListEnable::kAlways},
        {kMenuClfAddAll, wxGetTranslation("Add All"), ListCommand::kCustom, ListEnable::kAlways},
    };
}

// Only the poll time of a read row can be edited, so write rows, and read rows whose slot has no
// read command, are turned away.
bool ClfCmdListModel::IsEditable(size_t row) const {
    const ClfCmdRecord* c = RowAt(static_cast<long>(row));
    return c && c->kind == 0 && ClfSlotReads(c->slot);
}
