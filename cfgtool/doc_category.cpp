// Document categories, their registrations and the router-table ownership of channel categories.
#include "cfgtool/doc_category.h"

#include "cfgtool/config_image.h"
#include "cfgtool/device_param.h"
#include "cfgtool/machine_info.h"

#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<DocCatInfo>>& Records() {
    static std::vector<std::unique_ptr<DocCatInfo>> records;
    return records;
}
DocCatInfo* g_head = nullptr;

template <class T>
DocCat_page* Make(IDocumentPage* page, uint32_t id, uint32_t value) {
    return new T(page, id, value);
}

void Insert(DocCatFactory factory, uint32_t id, uint32_t value) {
    auto record = std::make_unique<DocCatInfo>(DocCatInfo{id, factory, value, nullptr});
    DocCatInfo* r = record.get();
    Records().push_back(std::move(record));
    if (!g_head || id < g_head->id) {
        r->next = g_head;
        g_head = r;
        return;
    }
    DocCatInfo* at = g_head;
    while (at->next && at->next->id <= id) at = at->next;
    r->next = at->next;
    at->next = r;
}

// The categories of this program, registered before any other; kept in this file so the linker
// cannot drop them.
void EnsureRegistered() {
    static bool done = false;
    if (done) return;
    done = true;
    Insert(Make<DocCat_mcu>, 0x10000, 2);
    Insert(Make<DocCat_retentiverange>, 0x10100, 2);
    Insert(Make<DocCat_inputfillter>, 0x10200, 2);
    Insert(Make<DocCat_outputfreeze>, 0x10300, 2);
    Insert(Make<DocCat_SecretProtect>, 0x10600, 2);
    Insert(Make<DocCat_chnuart>, 0x30000, 2);
    Insert(Make<DocCat_ethNethw>, 0x30100, 2);
    Insert(Make<DocCat_chntcp>, 0x30200, 2);
    Insert(Make<DocCat_emailsend>, 0x40000, 2);
    Insert(Make<DocCat_soedi>, 0x50000, 2);
    Insert(Make<DocCat_soeai>, 0x50100, 2);
    Insert(Make<DocCat_dlog_file>, 0x60000, 2);
}

}  // namespace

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
    const int n = static_cast<int>(id & 0xFF);
    const ChannelInfo* ch = nullptr;
    if (uart && n < m.uartCount && n < kMaxUartChannels) ch = &m.uart[n];
    if (!uart && n < m.tcpCount && n < kMaxTcpChannels) ch = &m.tcp[n];
    if (ch) {
        routerTable = ch->routerTable;
        addressGroup = ch->addressGroup;
        cmdEntry = ch->cmdEntry;
    }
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
    if (slot == this && !router) slot = nullptr;
    else if (slot == nullptr && router) slot = this;
    return true;
}

DocCat_chnuart::DocCat_chnuart(IDocumentPage* page, uint32_t id, uint32_t value)
    : DocCat_channel(page, id, value, true) {}

DocCat_chntcp::DocCat_chntcp(IDocumentPage* page, uint32_t id, uint32_t value)
    : DocCat_channel(page, id, value, false) {}

void RegisterDocCat(DocCatFactory factory, uint32_t id, uint32_t value) {
    EnsureRegistered();
    Insert(factory, id, value);
}

const DocCatInfo* FindDocCatInfo(uint32_t id) {
    EnsureRegistered();
    for (const DocCatInfo* r = g_head; r; r = r->next)
        if (r->id == id) return r;
    return nullptr;
}
