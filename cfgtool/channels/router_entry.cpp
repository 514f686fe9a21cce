/*
 * Turns a router entry, a 32-bit mask plus a master channel id, into one line of text and back,
 * and tells whether another channel already holds a router table. The line has three parts split
 * by bars: mask digits, mask in hexadecimal, channel name. Reading back takes only the last two,
 * so the digits are for the eye alone. The text carries the channel's name, so the id is looked up
 * again on the way in.
 */
#include "cfgtool/channels/router_entry.h"

#include "base/text.h"
#include "cfgtool/doc_category.h"
#include "cfgtool/machine_choices.h"
#include "cfgtool/machine_info.h"

#include <wx/translation.h>

wxString RouterMaskText(uint32_t mask) {
    static const char* const kNibbles[16] = {"0000", "1000", "0100", "1100", "0010", "1010", "0110", "1110",
                                             "0001", "1001", "0101", "1101", "0011", "1011", "0111", "1111"};
    static const char* const kFormats[8] = {"%s", "-%s ", "%s", "-%s ", "%s", "-%s ", "%s", "-%s"};
    wxString text;
    // Bit 0 is the leftmost digit of its group: mask 0x5 picks "1010" and gives "1010-0000
    // 0000-0000 0000-0000 0000-0000".
    for (int g = 0; g < 8; ++g) text += wxString::Format(kFormats[g], kNibbles[(mask >> (4 * g)) & 0xF]);
    return text;
}

wxString FormatRouterEntryText(uint32_t mask, const wxString& channelName) {
    // The line is the entry's text form, read back on store: "<None>" in every language.
    return RouterMaskText(mask) +
           wxString::Format("|0x%.8X|%s", mask, channelName.empty() ? wxString(kRouterNone) : channelName);
}

wxString RouterEntryText(const RouterEntry& entry) {
    return FormatRouterEntryText(entry.mask, ChannelNameFromId(entry.channel));
}

wxString DefaultRouterEntryText() { return FormatRouterEntryText(0, wxString()); }

void ReadRouterEntryText(const wxString& text, uint32_t* mask, wxString* channelName) {
    std::vector<wxString> items;
    SplitBarList(text, &items);
    *mask = 0;
    if (items.size() > 1) {
        wxString hex = items[1];
        if (hex.StartsWith("0x") || hex.StartsWith("0X")) hex = hex.Mid(2);
        unsigned long v = 0;
        // Where unsigned long has 64 bits, ToULong also takes more than eight digits; the bound
        // leaves the mask at 0 then instead of cutting it.
        if (!hex.empty() && hex.ToULong(&v, 16) && v <= 0xFFFFFFFFul) *mask = static_cast<uint32_t>(v);
    }
    *channelName = items.size() > 2 ? items[2] : wxString(kRouterNone);
}

RouterEntry RouterEntryFromText(const wxString& text) {
    RouterEntry e;
    wxString name;
    ReadRouterEntryText(text, &e.mask, &name);
    const int id = ChannelIdFromName(name);
    // 255 marks "no channel", so only ids 0 to 254 are kept.
    e.channel = id >= 0 && id < 255 ? static_cast<uint8_t>(id) : 255;
    return e;
}

bool RouterTableHeldByOther(const DocCat_channel* mine, wxString* logLine) {
    // The range test must come before the owner array is indexed; a channel without a valid table
    // number has no conflict.
    if (!mine || mine->routerTable < 0 || mine->routerTable >= kRouterOwnerSlots) return false;
    const DocCat_page* holder = GetMachineInfo().routerOwners[mine->routerTable];
    if (!holder || holder == mine) return false;
    *logLine = wxString::Format(U8("%s,%s,配置冲突,不能同时配置为路由模式."), mine->name, holder->name);
    return true;
}

std::vector<wxString> RouterPortNames(const wxString& owner) {
    struct Names {
        std::vector<wxString> items;
        void Append(const wxString& s) { items.push_back(s); }
        void Clear() { items.clear(); }
    } names;
    AppendRouterPortChoices(&names);
    std::vector<wxString> out;
    // The order of the machine's list is kept.
    for (const wxString& n : names.items)
        if (n != owner) out.push_back(n);
    return out;
}
