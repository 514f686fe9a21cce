// Steps the serial and TCP channel pages share: reading and setting controls a protocol page may
// lack, refusing a switch of the protocol book, loading and storing the channel's router table,
// and refreshing the page's entry in the document tree.
#pragma once

#include <cstdint>

class WidgetsPage;
class wxBookCtrlEvent;
class wxChoice;
class wxChoicebook;
class wxSpinCtrl;
struct ChannelInfo;

// A missing control reads as the fallback and takes no value.
int SpinValue(const wxSpinCtrl* spin, int fallback);
void SetSpin(wxSpinCtrl* spin, int value);
// Selects the item, or nothing when the index is outside the choice.
void SelectIndex(wxChoice* choice, int index);
// Vetoes a change to a page that is no protocol page, or to a router protocol (isRouter) whose
// table another channel holds.
void VetoProtocolSwitch(wxBookCtrlEvent& event, const wxChoicebook* book, const WidgetsPage& channelPage,
                        bool (*isRouter)(uint8_t code));
// The channel's router table from the working image; true (table untouched) when it has none,
// false when the load fails.
bool LoadRouterTable(const ChannelInfo& channel, uint8_t* table);
// Into the working image; false when the channel has none or the store fails.
bool StoreRouterTable(const ChannelInfo& channel, uint8_t* table);
// The page's entry in the current document's tree shows the stored values.
void RefreshDocumentCategory(uint32_t pageValue);
