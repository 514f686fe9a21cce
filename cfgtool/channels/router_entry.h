// Router entries as the channel pages show and edit them: an entry's text (how a router choice
// shows it and how the editor takes and returns it), and the rule that one router table runs in
// router mode on one channel. The entry and its bytes are in channel_records.h.
#pragma once

#include "cfgtool/channels/channel_records.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

class DocCat_channel;

// A router choice's first item and the entry text's channel when there is none. It is part of the
// entry's text form, which is read back on store, so it is never translated.
constexpr char kRouterNone[] = "<None>";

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
