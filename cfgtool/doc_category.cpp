// Document categories and the router-table ownership of channel categories.
#include "cfgtool/doc_category.h"

#include "cfgtool/config_image.h"
#include "cfgtool/device_param.h"
#include "cfgtool/machine_info.h"

// Builds the index entries that tie a document page to its parameter block and the blocks that
// travel with it. The constructors fill the linked ids, for a channel from the machine
// description. Channel categories also share the machine's router-owner slots: Check claims or
// frees a slot from the protocol byte in the configuration image, and the destructor frees what is
// still held. Construction alone claims nothing, so Check must run before ownership is right.
DocCat_page::DocCat_page(IDocumentPage* p, uint32_t i, uint32_t v) : id(i), value(v), page(p) {}

DocCat_page::~DocCat_page() = default;

void DocCat_page::AddLinked(uint32_t linkedId) {
    if (linkedCount < kMaxLinked) linked[linkedCount++] = linkedId;
}

bool DocCat_page::HasLinked(uint32_t linkedId) const {
    for (uint32_t i = 0; i < linkedCount; ++i)
        if (linked[i] == linkedId) return true;
    return false;
}

DocCat_emailsend::DocCat_emailsend(IDocumentPage* page, uint32_t id, uint32_t value) : DocCat_page(page, id, value) {
    AddLinked(kParamMailSignature);
    AddLinked(kParamMailRecipients);
}

DocCat_channel::DocCat_channel(IDocumentPage* page, uint32_t id, uint32_t value, bool uart)
    : DocCat_page(page, id, value) {
    const MachineInfo& m = GetMachineInfo();
    // The low byte of the id is the channel number; past either count, all three indexes stay −1
    // and nothing is linked.
    const int n = static_cast<int>(id & 0xFF);
    const ChannelInfo* ch = nullptr;
    if (uart && n < m.uartCount && n < kMaxUartChannels) ch = &m.uart[n];
    if (!uart && n < m.tcpCount && n < kMaxTcpChannels) ch = &m.tcp[n];
    if (ch) {
        routerTable = ch->routerTable;
        addressGroup = ch->addressGroup;
        cmdEntry = ch->cmdEntry;
    }
    // −1 must be skipped: as uint32_t it is all ones, and the OR would link 0xFFFFFFFF.
    if (addressGroup != -1) AddLinked(kParamAddressGroup | static_cast<uint32_t>(addressGroup));
    if (routerTable != -1) AddLinked(kParamRouterTable | static_cast<uint32_t>(routerTable));
    if (cmdEntry != -1) AddLinked(kParamCmdArea | static_cast<uint32_t>(cmdEntry));
}

DocCat_channel::~DocCat_channel() {
    // A deleted category must not stay the owner of a router table.
    for (DocCat_page*& slot : GetMachineInfo().routerOwners)
        if (slot == this) slot = nullptr;
}

bool DocCat_channel::Check() {
    uint8_t record[16] = {};
    DevParamRequest r;
    r.id = id;
    r.op = DevParamOp::Load;
    r.data = record;
    if (!DispatchDeviceParam(GetConfigImage(), r)) return true;
    if (routerTable < 0 || routerTable >= kRouterOwnerSlots ||
        !HasLinked(kParamRouterTable | static_cast<uint32_t>(routerTable)))
        return true;
    const bool router = IsRouterMode(record[0]);
    DocCat_page*& slot = GetMachineInfo().routerOwners[routerTable];
    // Only the owner frees the slot and only an empty slot is claimed, so a second router channel
    // on the same table waits until its next Check after the release.
    if (slot == this && !router) slot = nullptr;
    else if (slot == nullptr && router) slot = this;
    return true;
}

DocCat_chnuart::DocCat_chnuart(IDocumentPage* page, uint32_t id, uint32_t value)
    : DocCat_channel(page, id, value, true) {}

DocCat_chntcp::DocCat_chntcp(IDocumentPage* page, uint32_t id, uint32_t value)
    : DocCat_channel(page, id, value, false) {}
