/*
 * Converts Modbus master commands between the 14-byte stored record, the list's description line
 * and the strings of the editor's controls, and moves whole groups in and out of the configuration
 * image. A stored group goes from ReadCmdGroup through ParseCmdGroupRecord to DecodeMbmCommands;
 * the way back is EncodeMbmCommands, which calls BuildCmdGroupRecord, and then WriteCmdGroup. The
 * four field words change meaning with the function code, so FormatMbmCmdText, MbmFieldsFromRecord
 * and MbmFieldsToRecord have to agree on their order. The editor's functions take a choice index
 * 0..8 instead of the code, and MbmLayoutFor tells which inputs that index uses.
 */
#include "cfgtool/channels/master_cmd.h"

#include "base/byte_order.h"
#include "cfgtool/value_parsers.h"

#include <wx/translation.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

// ---- record ----

std::array<uint8_t, kMbmCmdSize> MbmCmdRecord::Encode() const {
    // Byte 0 is the slave, 1 the function, 2-3 the address, 4-11 the four field words and 12-13
    // the scan time. Fixed offsets keep struct padding out of the stored form.
    std::array<uint8_t, kMbmCmdSize> b{};
    b[0] = slave;
    b[1] = function;
    PutU16LE(&b[2], address);
    for (int i = 0; i < 4; ++i) PutU16LE(&b[4 + 2 * i], field[i]);
    PutU16LE(&b[12], scan);
    return b;
}

// Reads 14 bytes without a length check, so the caller must have them ready. The values are not
// checked either: an unknown function or area index is kept as stored.
MbmCmdRecord MbmCmdRecord::Decode(const uint8_t* b) {
    MbmCmdRecord r;
    r.slave = b[0];
    r.function = b[1];
    r.address = GetU16LE(&b[2]);
    for (int i = 0; i < 4; ++i) r.field[i] = GetU16LE(&b[4 + 2 * i]);
    r.scan = GetU16LE(&b[12]);
    return r;
}

// Compares the stored bytes, so a member added to the record counts here only once Encode writes
// it.
bool MbmCmdRecord::operator==(const MbmCmdRecord& o) const { return Encode() == o.Encode(); }

MbmCmdRecord NewMbmCommand() { return MbmCmdRecord(); }

wxString MbmAreaName(unsigned index) {
    static const char* const kNames[kMbmAreaCount] = {"IB", "QB", "MB", "VB", "AIW", "AQW", "TIM", "CNT", "const"};
    return index < kMbmAreaCount ? wxString(kNames[index]) : wxString("??");
}

// The words are read by function code. The template of NewMbmCommand (function 3, address 1, words
// 1, 3, 0, 0) gives "Addr:1, Qty:1 ,save to:VB0".
wxString FormatMbmCmdText(const MbmCmdRecord& c) {
    const int a = c.address;
    const int f0 = c.field[0], f1 = c.field[1], f2 = c.field[2], f3 = c.field[3];
    switch (c.function) {
    case 1:
    case 2: return wxString::Format("Addr:%d, Qty:%d ,save to:%s%d.%d", a, f0, MbmAreaName(f1), f2, f3);
    case 3:
    case 4: return wxString::Format("Addr:%d, Qty:%d ,save to:%s%d", a, f0, MbmAreaName(f1), f2);
    // A single write has no quantity, so the area moves up to the first word and the offset to the
    // second.
    case 5: return wxString::Format("Addr:%d, read form:%s%d.%d", a, MbmAreaName(f0), f1, f2);
    case 6: return wxString::Format("Addr:%d, read form:%s%d", a, MbmAreaName(f0), f1);
    case 15: return wxString::Format("Addr:%d, Qty:%d ,read form:%s%d.%d", a, f0, MbmAreaName(f1), f2, f3);
    case 16: return wxString::Format("Addr:%d, Qty:%d ,read form:%s%d", a, f0, MbmAreaName(f1), f2);
    case 22:
        return wxString::Format("Addr:%d, and form:%s%d, or form:%s%d", a, MbmAreaName(f0), f1, MbmAreaName(f2), f3);
    default: return wxString();
    }
}

// ---- group records ----

bool BuildCmdGroupRecord(const CmdGroupHeader& h, const std::vector<uint8_t>& payload, std::vector<uint8_t>* record,
                         wxString* error) {
    // The header's length is not used here; the size is that of the payload, which is why
    // EncodeMbmCommands can leave the length at zero.
    CmdGroup group;
    group.idByte = h.channelId;
    group.count = h.count;
    group.payload = payload;
    if (EncodeCmdGroup(group, record)) return true;
    *error = wxString::Format(wxGetTranslation("The list needs %d bytes; the command area holds %d."),
                              static_cast<int>(payload.size()), static_cast<int>(kCmdGroupPayloadMax));
    return false;
}

bool ParseCmdGroupRecord(const std::vector<uint8_t>& record, CmdGroupHeader* h, std::vector<uint8_t>* payload,
                         wxString* error) {
    // Must come first: the messages below read the length word at offset 2 and subtract the header
    // size, which would wrap around on a shorter record.
    if (record.size() < kCmdGroupHeaderSize) {
        *error = wxGetTranslation("The command group record is cut short.");
        return false;
    }
    CmdGroup group;
    if (!DecodeCmdGroup(record.data(), record.size(), &group)) {
        *error = wxString::Format(wxGetTranslation("The command group claims %d bytes; it holds %d."),
                                  static_cast<int>(GetU16LE(record.data() + 2)),
                                  static_cast<int>(record.size() - kCmdGroupHeaderSize));
        return false;
    }
    h->channelId = group.idByte;
    h->count = group.count;
    // Taken before the move below, which may leave the group's payload empty. It makes the
    // header's length agree with the payload handed out.
    h->length = static_cast<uint16_t>(group.payload.size());
    *payload = std::move(group.payload);
    return true;
}

bool ReadCmdGroup(ConfigImage& image, int group, std::vector<uint8_t>* record) {
    if (group < 0 || group >= kMaxCmdEntries) return false;
    // The request is given no buffer size and the group's length is known only after loading, so
    // there is room for the longest payload.
    std::vector<uint8_t> buffer(kCmdGroupHeaderSize + kCmdGroupPayloadMax, 0);
    DevParamRequest r;
    r.id = kParamCmdArea + static_cast<uint32_t>(group);
    r.op = DevParamOp::Load;
    r.data = buffer.data();
    if (!DispatchDeviceParam(image, r)) return false;
    const size_t length = GetU16LE(buffer.data() + 2);
    // The length word is capped so that the resize can only shrink the buffer. The word inside the
    // record stays as it was loaded.
    buffer.resize(kCmdGroupHeaderSize + std::min<size_t>(length, kCmdGroupPayloadMax));
    *record = std::move(buffer);
    return true;
}

bool WriteCmdGroup(ConfigImage& image, int group, const std::vector<uint8_t>& record) {
    if (group < 0 || group >= kMaxCmdEntries || record.size() < kCmdGroupHeaderSize) return false;
    // The request below is given only a pointer, so the header's length has to match the bytes
    // really present; a record that is longer or shorter is refused.
    if (record.size() != kCmdGroupHeaderSize + GetU16LE(record.data() + 2)) return false;
    // The request takes a pointer to writable bytes, since Load fills them, while the caller's
    // record is const.
    std::vector<uint8_t> copy = record;
    DevParamRequest r;
    r.id = kParamCmdArea + static_cast<uint32_t>(group);
    r.op = DevParamOp::Store;
    r.data = copy.data();
    return DispatchDeviceParam(image, r);
}

bool DecodeMbmCommands(const CmdGroupHeader& h, const std::vector<uint8_t>& payload,
                       std::vector<MbmCmdRecord>* commands, wxString* error) {
    // Both tests are needed to keep the loop below inside the payload: 3 commands need a length of
    // 42 and 42 bytes present. A count of 0 with a length of 0 passes and gives an empty list.
    if (static_cast<size_t>(h.count) * kMbmCmdSize != h.length || payload.size() != h.length) {
        *error = wxString::Format(wxGetTranslation("The command group holds %d commands in %d bytes; it is not read."),
                                  static_cast<int>(h.count), static_cast<int>(h.length));
        return false;
    }
    std::vector<MbmCmdRecord> list;
    for (size_t i = 0; i < h.count; ++i) list.push_back(MbmCmdRecord::Decode(payload.data() + i * kMbmCmdSize));
    *commands = std::move(list);
    return true;
}

bool EncodeMbmCommands(uint8_t channelId, const std::vector<MbmCmdRecord>& commands, std::vector<uint8_t>* record,
                       wxString* error) {
    // Checked before the count is narrowed to one byte, where 256 commands would be stored as 0.
    if (commands.size() > kMaxGroupEntries) {
        *error = wxString::Format(wxGetTranslation("A channel holds at most %d commands; the list has %d."),
                                  static_cast<int>(kMaxGroupEntries), static_cast<int>(commands.size()));
        return false;
    }
    std::vector<uint8_t> payload;
    for (const MbmCmdRecord& c : commands) {
        const auto bytes = c.Encode();
        payload.insert(payload.end(), bytes.begin(), bytes.end());
    }
    CmdGroupHeader h;
    h.channelId = channelId;
    h.count = static_cast<uint8_t>(commands.size());
    return BuildCmdGroupRecord(h, payload, record, error);
}

unsigned RemainingMbmCommands(uint32_t usedByOthers, int romSize, size_t commands) {
    // Leaves early when nothing is free, because the unsigned subtraction below would otherwise
    // wrap to a huge capacity.
    if (romSize <= 0 || usedByOthers >= static_cast<uint32_t>(romSize)) return 0;
    // Integer division drops a partial command: with romSize 100 and 30 bytes used by others, 70 /
    // 14 gives 5, and a list of 2 may take 3 more.
    size_t capacity = (static_cast<uint32_t>(romSize) - usedByOthers) / kMbmCmdSize;
    capacity = std::min<size_t>(capacity, kMaxGroupEntries);
    return capacity > commands ? static_cast<unsigned>(capacity - commands) : 0;
}

// ---- list ----

// The headings are the list's own names of its columns, shown untranslated.
std::vector<ReportListModel::Column> MbmCmdListModel::Columns() const {
    return {{wxString("uid"), 5},
            {wxString("function"), 24},
            {wxString("Description"), 40},
            {wxString("scan(ms)"), 10}};
}

wxString MbmCmdListModel::CellText(size_t row, size_t column) const {
    const MbmCmdRecord* c = RowAt(static_cast<long>(row));
    if (!c) return wxString();
    switch (column) {
    case 0: return wxString::Format("%d", c->slave);
    case 1: {
        // The name is found by index, so the stored code is converted first; a code without a name
        // leaves the cell blank.
        const char* name = ModbusFunctionName(ModbusFunctionIndex(c->function));
        return name ? wxString(name) : wxString();
    }
    case 2: return FormatMbmCmdText(*c);
    case 3: return wxString::Format("%d", c->scan);
    default: return wxString();
    }
}

// Worked out anew on each call, so CanAdd and the count in the Add menu label follow the current
// number of rows.
unsigned MbmCmdListModel::RemainingCommands() const {
    return RemainingMbmCommands(GetCmdAreaUsedByOthers(group), GetMachineInfo().cmd_romSize, RowCount());
}

std::vector<ListMenuItem> MbmCmdListModel::MenuItems() const {
    return {
        {kMenuCmdAdd, wxString::Format("Add(remian %d cmds)...", static_cast<int>(RemainingCommands())),
         ListCommand::kAdd, ListEnable::kCanAdd},
        {kMenuCmdEdit, wxGetTranslation("Edit.."), ListCommand::kEdit, ListEnable::kHasCurrent},
        {0, wxString(), ListCommand::kSeparator, ListEnable::kAlways},
        {kMenuCmdDelete, wxGetTranslation("Delete.."), ListCommand::kDelete, ListEnable::kHasCurrent},
        {kMenuCmdClearAll, wxGetTranslation("Clear all"), ListCommand::kClearAll, ListEnable::kNotEmpty},
        {0, wxString(), ListCommand::kSeparator, ListEnable::kAlways},
        {kMenuCmdSort, wxGetTranslation("Sort"), ListCommand::kNone, ListEnable::kAlways},
    };
}

void MbmCmdListModel::SortRows(size_t column, bool ascending) {
    // CanSortColumn lets only columns 0 and 1 through, so the other branch is the function column.
    // It sorts by the numeric code, not by the name shown.
    if (column == 0)
        SortBy(ascending, [](const MbmCmdRecord& c) { return c.slave; });
    else
        SortBy(ascending, [](const MbmCmdRecord& c) { return c.function; });
}

// ---- editor ----

MbmEditorLayout MbmLayoutFor(int fn) {
    // The cases are choice indexes, not function codes: 4 stands for function 05 and 8 for
    // function 22. The labels stay untranslated here, because MbmFieldsToRecord and MbmRefusalText
    // compare valueLabel with "Val.bit:".
    MbmEditorLayout l;
    l.areaLabel = wxTRANSLATE("Save to:");
    l.valueLabel = wxTRANSLATE("Val:");
    switch (fn) {
    case 0:
    case 1: l.quantity = true; l.valueLabel = wxTRANSLATE("Val.bit:"); break;
    case 2:
    case 3: l.quantity = true; break;
    case 4: l.areaLabel = wxTRANSLATE("Read form:"); l.areaConst = true; l.valueLabel = wxTRANSLATE("Val.bit:"); break;
    case 5: l.areaLabel = wxTRANSLATE("Read form:"); l.areaConst = true; break;
    case 6: l.quantity = true; l.areaLabel = wxTRANSLATE("Read form:"); l.valueLabel = wxTRANSLATE("Val.bit:"); break;
    case 7: l.quantity = true; l.areaLabel = wxTRANSLATE("Read form:"); break;
    case 8:
        l.areaLabel = wxTRANSLATE("And Mask Read form:");
        l.areaConst = true;
        l.second = true;
        l.secondLabel = wxTRANSLATE("Or Mask Read form:");
        break;
    // Also reached with -1, no function chosen, so callers get a usable layout without testing
    // first.
    default: l.quantity = true; l.valueLabel = wxTRANSLATE("Val.bit:"); break;
    }
    return l;
}

int MbmAreaAfterLayout(int area, int newFunction) {
    // A constant chosen for index 4 survives a change to index 5 but becomes -1 on a change to
    // index 2; MbmFieldsToRecord then refuses the area until one is picked.
    if (area == kMbmConstArea && !MbmLayoutFor(newFunction).areaConst) return -1;
    return area;
}

wxString MbmValueLabel(int fn, int area) {
    // Only the label shown depends on the area. The layout of index 4 keeps "Val.bit:", so a
    // constant is still parsed as two numbers.
    if (fn == 4) return area == kMbmConstArea ? wxTRANSLATE("Val:") : wxTRANSLATE("Val.bit:");
    return MbmLayoutFor(fn).valueLabel;
}

namespace {

wxString Num(int v) { return wxString::Format("%d", v); }
wxString NumBit(int v, int bit) { return wxString::Format("%d.%d", v, bit); }

// The first area choice offers the eight areas, plus the constant for the sources that take one.
int AreaSelection(unsigned index, bool withConst) {
    // A stored index that the choice does not offer shows as no selection instead of a wrong area.
    if (index < kMbmConstArea) return static_cast<int>(index);
    return index == kMbmConstArea && withConst ? kMbmConstArea : -1;
}

// A decimal number at the start of the text (blanks and a sign first, anything after it ignored).
bool LeadingNumber(const wxString& text, long long* out) {
    const std::string s = text.ToStdString();
    const char* p = s.c_str();
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(p, &end, 10);
    // strtoll leaves end at the start when it finds no digits, which tells empty text from a typed
    // 0.
    if (end == p) return false;
    *out = v;
    return true;
}

// "%d.%d": a number, a point and a number, as sscanf reads it.
bool NumberDotNumber(const wxString& text, long long* a, long long* b) {
    const std::string s = text.ToStdString();
    const char* p = s.c_str();
    char* end = nullptr;
    const long long x = std::strtoll(p, &end, 10);
    // The point must follow the first number directly. "10.3" gives 10 and 3; "10" fails here and
    // "10." fails at the second number. The part after the point is a whole number, not a
    // fraction.
    if (end == p || *end != '.') return false;
    const char* q = end + 1;
    const long long y = std::strtoll(q, &end, 10);
    if (end == q) return false;
    *a = x;
    *b = y;
    return true;
}

// Keeps the low 16 bits: 65537 becomes 1 and -1 becomes 65535. Going through the unsigned type
// makes the result for negative numbers well defined.
uint16_t Low16(long long v) { return static_cast<uint16_t>(static_cast<unsigned long long>(v) & 0xFFFF); }

}  // namespace

MbmEditorFields MbmFieldsFromRecord(const MbmCmdRecord& c) {
    MbmEditorFields f;
    const int index = ModbusFunctionIndex(c.function);
    // An index above 8 has no entry in the editor's function choice.
    f.function = index <= 8 ? index : -1;
    f.slave = Num(c.slave);
    f.address = Num(c.address);
    f.scan = Num(c.scan);
    const uint16_t* x = c.field;
    const bool withConst = f.function >= 0 && MbmLayoutFor(f.function).areaConst;
    // Reads each word from where MbmFieldsToRecord puts it, so the two switches must change
    // together. Function 3 with words 1, 3, 0, 0 shows quantity "1", area 3 and value "0".
    switch (c.function) {
    case 1:
    case 2:
    case 15:
        f.quantity = Num(x[0]);
        f.area = AreaSelection(x[1], false);
        f.value = NumBit(x[2], x[3]);
        break;
    case 3:
    case 4:
    case 16:
        f.quantity = Num(x[0]);
        f.area = AreaSelection(x[1], false);
        f.value = Num(x[2]);
        break;
    case 5:
        f.area = AreaSelection(x[0], withConst);
        f.value = NumBit(x[1], x[2]);
        break;
    case 6:
        f.area = AreaSelection(x[0], withConst);
        f.value = Num(x[1]);
        break;
    case 22:
        f.area = AreaSelection(x[0], withConst);
        f.value = Num(x[1]);
        // The second choice lists all nine names, so the constant needs no permission from the
        // layout here.
        f.area2 = x[2] < kMbmAreaCount ? x[2] : -1;
        f.value2 = Num(x[3]);
        break;
    default: break;
    }
    return f;
}

bool MbmFieldsToRecord(const MbmEditorFields& f, MbmCmdRecord* out, MbmField* refused) {
    auto refuse = [refused](MbmField field) {
        if (refused) *refused = field;
        return false;
    };
    // Cleared first, so that after a success the caller does not see the field of an earlier
    // refusal.
    if (refused) *refused = MbmField::None;
    long long slave = 0;
    // The slave is the one typed number with a range check, as it fills a single byte; the others
    // are cut to 16 bits by Low16.
    if (!LeadingNumber(f.slave, &slave) || slave < 0 || slave > 255) return refuse(MbmField::Slave);
    // Has to precede the layout, which would quietly fall back to that of index 0, and which
    // decides what is checked from here on.
    if (f.function < 0 || f.function > 8) return refuse(MbmField::Function);
    const MbmEditorLayout layout = MbmLayoutFor(f.function);
    MbmCmdRecord c;
    c.slave = static_cast<uint8_t>(slave);
    c.function = static_cast<uint8_t>(ModbusFunctionCode(f.function));
    long long address = 0, quantity = 0, scan = 0, v = 0, bit = 0, v2 = 0;
    if (!LeadingNumber(f.address, &address)) return refuse(MbmField::Address);
    // The quantity is looked at only where the layout has that row, so text left in an unused
    // control cannot block the command.
    if (layout.quantity && !LeadingNumber(f.quantity, &quantity)) return refuse(MbmField::Quantity);
    // An area must be chosen; a constant only where the function takes one.
    const int areaCount = layout.areaConst ? kMbmAreaCount : kMbmConstArea;
    if (f.area < 0 || f.area >= areaCount) return refuse(MbmField::Area);
    // The label decides the parsing: with "Val.bit:" the text "10.3" gives offset 10 and bit 3,
    // otherwise one number is read. Changing the label's wording in MbmLayoutFor means changing it
    // here.
    const bool bitValue = layout.valueLabel == "Val.bit:";
    if (bitValue ? !NumberDotNumber(f.value, &v, &bit) : !LeadingNumber(f.value, &v)) return refuse(MbmField::Value);
    if (layout.second) {
        if (f.area2 < 0 || f.area2 >= kMbmAreaCount) return refuse(MbmField::Area2);
        if (!LeadingNumber(f.value2, &v2)) return refuse(MbmField::Value2);
    }
    if (!LeadingNumber(f.scan, &scan)) return refuse(MbmField::Scan);
    c.address = Low16(address);
    c.scan = Low16(scan);
    uint16_t* x = c.field;
    // Words the function does not use are stored as zero, whatever defaults a new record has.
    x[0] = x[1] = x[2] = x[3] = 0;
    const uint16_t area = static_cast<uint16_t>(f.area);
    switch (c.function) {
    case 1:
    case 2:
    case 15: x[0] = Low16(quantity); x[1] = area; x[2] = Low16(v); x[3] = Low16(bit); break;
    case 3:
    case 4:
    case 16: x[0] = Low16(quantity); x[1] = area; x[2] = Low16(v); break;
    case 5: x[0] = area; x[1] = Low16(v); x[2] = Low16(bit); break;
    case 6: x[0] = area; x[1] = Low16(v); break;
    case 22: x[0] = area; x[1] = Low16(v); x[2] = static_cast<uint16_t>(f.area2); x[3] = Low16(v2); break;
    // Catches a function code that has no word order defined above, before anything reaches the
    // caller's record.
    default: return refuse(MbmField::Function);
    }
    *out = c;
    return true;
}

namespace {

// A label as the editor shows it, without its colon, for a message.
wxString FieldName(const wxString& label) {
    wxString name = wxGetTranslation(label);
    // Trailing blanks go first, or a colon before them would be missed. The translated label may
    // end in a full-width colon, so both kinds are removed.
    name.Trim();
    if (name.EndsWith(":") || name.EndsWith(wxString::FromUTF8("："))) name.RemoveLast();
    return name;
}

}  // namespace

wxString MbmRefusalText(const MbmEditorFields& f, MbmField refused) {
    const MbmEditorLayout layout = MbmLayoutFor(f.function);
    const wxString number = wxGetTranslation("%s \"%s\" is refused: give a number.");
    const wxString nothingChosen = wxGetTranslation("Nothing is chosen in \"%s\".");
    switch (refused) {
    case MbmField::Slave:
        return wxString::Format(wxGetTranslation("%s \"%s\" is refused: give a number from 0 to 255."),
                                FieldName(wxTRANSLATE("Slave ID:")), f.slave);
    case MbmField::Function: return wxString::Format(nothingChosen, FieldName(wxTRANSLATE("Fuction:")));
    case MbmField::Address: return wxString::Format(number, FieldName(wxTRANSLATE("Address:")), f.address);
    case MbmField::Quantity: return wxString::Format(number, FieldName(wxTRANSLATE("Quantity:")), f.quantity);
    case MbmField::Area: return wxString::Format(nothingChosen, FieldName(layout.areaLabel));
    case MbmField::Value: {
        // The name follows the label on screen, which is "Val:" for a constant under function 05,
        // while the message is chosen by the layout, just as MbmFieldsToRecord chooses the
        // parsing.
        const wxString label = FieldName(MbmValueLabel(f.function, f.area));
        if (layout.valueLabel != "Val.bit:") return wxString::Format(number, label, f.value);
        // Function 05 takes two numbers for a constant too.
        if (f.area == kMbmConstArea)
            return wxString::Format(
                wxGetTranslation("%s \"%s\" is refused: give two numbers with a point between them, such as 1.0."),
                label, f.value);
        return wxString::Format(wxGetTranslation("%s \"%s\" is refused: give the byte offset and the bit as two "
                                                 "numbers with a point between them, such as 0.0."),
                                label, f.value);
    }
    case MbmField::Area2: return wxString::Format(nothingChosen, FieldName(layout.secondLabel));
    case MbmField::Value2: return wxString::Format(number, FieldName(wxTRANSLATE("Val:")), f.value2);
    case MbmField::Scan: return wxString::Format(number, FieldName(wxTRANSLATE("Scan(ms):")), f.scan);
    // With nothing refused the text is empty.
    case MbmField::None: break;
    }
    return wxString();
}
