// Fillers of the choice controls that list machine types and channels. They are templates so
// that this headless library needs no window class: any control with Clear() and Append() fits
// (wxChoice, wxComboBox, a test double).
#pragma once

#include "cfgtool/machine_info.h"

#include <cstdint>

// Every machine name, in list order (the new-file dialog).
template <class Choice>
void FillMachineChoice(Choice* choice) {
    choice->Clear();
    for (const wxString& name : GetMachineList().names) choice->Append(name);
}

// The UART channels that offer "Uart2Tcp".
template <class Choice>
void AppendUartChannelChoices(Choice* choice) {
    for (const ChannelInfo* c : UartChannelsOffering(&ChannelInfo::offersUart2Tcp)) choice->Append(c->name);
}

// The UART channels that offer "mCLF2500", except excludeId, each with its id as client data.
template <class Choice>
void FillUartChannelChoice(Choice* choice, int excludeId) {
    choice->Clear();
    for (const ChannelInfo* c : UartChannelsOffering(&ChannelInfo::offersCLF2500))
        if (c->id != excludeId) choice->Append(c->name, reinterpret_cast<void*>(static_cast<intptr_t>(c->id)));
}

// The UART channels offering "mbm", then the TCP channels offering "mbmTcp".
template <class Choice>
void AppendRouterPortChoices(Choice* choice) {
    for (const ChannelInfo* c : UartChannelsOffering(&ChannelInfo::offersMaster)) choice->Append(c->name);
    for (const ChannelInfo* c : TcpChannelsOffering(&ChannelInfo::offersMaster)) choice->Append(c->name);
}
