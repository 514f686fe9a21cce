// Router entries: which unit ids of a group of 32 a slave channel passes on, and through which
// master channel. The 6-byte entry, its text (how a router choice shows it and how the editor
// takes and returns it), and the rule that one router table runs in router mode on one channel.
#pragma once

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <vector>

class DocCat_channel;

enum : size_t { kRouterEntryBytes = 6, kRouterEntriesPerTable = 4, kRouterTableBytes = 24 };
static_assert(kRouterEntryBytes * kRouterEntriesPerTable == kRouterTableBytes, "router table of four entries");

struct RouterEntry {
    uint8_t channel = 255;  // master channel id; 255 none
    uint32_t mask = 0;      // bit i: unit id 32 k + 1 + i routed

    std::array<uint8_t, kRouterEntryBytes> Encode() const;
    static RouterEntry Decode(const uint8_t* bytes);
    bool operator==(const RouterEntry& o) const { return channel == o.channel && mask == o.mask; }
};

// The four entries of a table record, and back.
std::array<uint8_t, kRouterTableBytes> EncodeRouterEntries(const RouterEntry entries[kRouterEntriesPerTable]);
void DecodeRouterEntries(const uint8_t* bytes, RouterEntry entries[kRouterEntriesPerTable]);

// "0000-0000 0000-0000 0000-0000 0000-0000": one digit per unit id, lowest first.
wxString RouterMaskText(uint32_t mask);
// The entry text of a mask and a master channel name ("<None>" for an empty name).
wxString FormatRouterEntryText(uint32_t mask, const wxString& channelName);
// The entry text with the channel's name from the machine description.
wxString RouterEntryText(const RouterEntry& entry);
// The default entry text: no unit, no master channel.
wxString DefaultRouterEntryText();
// Reads the mask (item 1, hexadecimal; 0 when absent or unreadable) and the channel name (item 2,
// "<None>" when absent) of an entry text.
void ReadRouterEntryText(const wxString& text, uint32_t* mask, wxString* channelName);
// The entry of a text, the channel looked up by name (255 for "<None>" or an unknown name).
RouterEntry RouterEntryFromText(const wxString& text);

// The router rule: true (and the log line) when another channel than `mine` holds the router table.
bool RouterTableHeldByOther(const DocCat_channel* mine, wxString* logLine);

// The editor's port list: the router master ports of the machine without the channel that owns
// the table (the channel whose name is `owner`).
std::vector<wxString> RouterPortNames(const wxString& owner);
