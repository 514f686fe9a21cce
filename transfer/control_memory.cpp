// Controller memory image: marking, loading, received bytes and value texts.
#include "transfer/control_memory.h"

#include <algorithm>
#include <cstring>

#include "model/cpu_types.h"
#include "model/element_param.h"
#include "model/operand.h"

namespace {

// The cast to 16 bits drops the upper half first, then the sign is spread over 32 bits: 0xFFFE
// becomes -2 and 0x7FFF stays 32767.
int32_t SignExtend16(uint32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

}  // namespace

CControlMemory::CControlMemory(int cpuType) { SetCpuType(cpuType); }

bool CControlMemory::SetCpuType(int cpuType) {
    // Assigning may move the live buffer, so it happens under the same lock that readers of the
    // live image hold. A pointer taken earlier from GetLiveImage must not be used after this call.
    std::lock_guard<std::mutex> lock(liveLock_);
    const int size = GetMemoryImageSize(cpuType);
    // A size of zero or less leaves three empty images, and every range check in this class then
    // rejects the offset instead of touching memory.
    size_ = size > 0 ? size : 0;
    cpuType_ = cpuType;
    live_.assign(size_, 0);
    usage_.assign(size_, 0);
    stored_.assign(size_, 0);
    return true;
}

bool CControlMemory::LoadFromFile(CByteReader& in) {
    for (int kind : {OPK_MB, OPK_VB}) {
        uint32_t length = 0;
        if (!in.U32LE(&length)) return false;
        const int offset = GetOperandAreaOffset(cpuType_, kind);
        // The room is the smaller of the area's size and what the image holds after the offset: an
        // area of 32 bytes with 20 bytes left takes at most 20. A negative room counts as 0, so
        // only an empty block passes.
        const int64_t room = std::min<int64_t>(GetOperandAreaSize(cpuType_, kind), size_ - int64_t{offset});
        if (offset < 0 || length > static_cast<uint64_t>(room > 0 ? room : 0)) return false;
        ByteVector bytes;
        if (!in.Bytes(length, &bytes)) return false;
        std::copy(bytes.begin(), bytes.end(), stored_.begin() + offset);
    }
    return true;
}

void CControlMemory::MarkBytes(int offset, int count) {
    for (int i = 0; i < count; ++i) {
        // Each byte is tested by itself, so a range that runs over the end of the image is still
        // marked up to the end.
        const int at = offset + i;
        if (at >= 0 && at < size_) usage_[at] = 0xFF;
    }
}

void CControlMemory::MarkBit(int offset, int bit) {
    // The bit argument is the whole bit address and only its remainder counts: address 13 sets
    // mask 0x20 in the byte that the caller has already located.
    if (offset >= 0 && offset < size_) usage_[offset] |= static_cast<uint8_t>(1u << (bit % 8));
}

void CControlMemory::MarkUsedOperands(const std::vector<wxString>& operands) {
    const int t = cpuType_;
    for (const wxString& source : operands) {
        wxString text = source;
        int32_t address = 0;
        int kind = OPK_NONE;
        if (!IsOperandTextValid(text, t, &address, &kind)) continue;
        const int offset = GetOperandImageOffset(t, kind, address);
        // These tests compare ranges, so they depend on the order of the OPK_ constants. A kind
        // inserted inside a range takes that range's width here and in RawValue.
        if (kind >= OPK_I && kind <= OPK_V) {
            MarkBit(offset, address);
        } else if (kind == OPK_T || kind == OPK_C) {
            MarkBit(offset, address);
            // RawValue shows the two-byte value of a timer or counter, so marking the status bit
            // alone would leave the shown bytes out of the usage map.
            MarkBytes(GetOperandImageOffset(t, kind == OPK_T ? OPK_TW : OPK_CW, address), 2);
        } else if (kind >= OPK_IB && kind <= OPK_LB) {
            MarkBytes(offset, 1);
        } else if ((kind >= OPK_IW && kind <= OPK_LW) || kind == OPK_AIW || kind == OPK_AQW) {
            MarkBytes(offset, 2);
        } else if (kind >= OPK_ID && kind <= OPK_HC) {
            MarkBytes(offset, 4);
        }
    }
}

std::vector<MonitorRange> CControlMemory::GetAreas() const {
    std::vector<MonitorRange> areas;
    const MemoryAreaSizes* s = GetMemoryAreaSizes(cpuType_);
    if (!s) return areas;
    // Counts become bytes here: 256 timers take 256 / 8 = 32 bytes of status bits and 2 * 256 =
    // 512 bytes of values.
    const std::pair<int, int> bytes[] = {
        {OPK_HC, 4 * s->hc}, {OPK_AC, 4 * s->ac}, {OPK_LB, s->l},       {OPK_IB, s->i},       {OPK_QB, s->q},
        {OPK_MB, s->m},      {OPK_T, s->t / 8},   {OPK_C, s->c / 8},    {OPK_SB, s->s},       {OPK_SMB, s->sm},
        {OPK_AIW, 2 * s->aiw}, {OPK_AQW, 2 * s->aqw}, {OPK_TW, 2 * s->t}, {OPK_CW, 2 * s->c}, {OPK_VB, s->v},
    };
    for (auto [kind, count] : bytes) areas.push_back({GetOperandAreaOffset(cpuType_, kind), count});
    return areas;
}

bool CControlMemory::WriteReceived(int offset, const uint8_t* bytes, int count) {
    // The sum is made in 64 bits, so a large offset plus count cannot wrap around and pass the
    // test.
    if (offset < 0 || count < 0 || int64_t{offset} + count > size_) return false;
    if (count > 0) std::memcpy(live_.data() + offset, bytes, static_cast<size_t>(count));
    return true;
}

uint32_t CControlMemory::ReadLive(int offset, int n) const {
    if (offset < 0 || n <= 0 || n > 4 || int64_t{offset} + n > size_) return 0;
    uint32_t v = 0;
    // Starts at the highest address, so the first byte ends up lowest: bytes 34 12 (hex) give
    // 0x1234.
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | live_[offset + i];
    return v;
}

int CControlMemory::GetBit(int kind, int bitAddress) const {
    // A negative address would give a negative remainder and with it an undefined shift below.
    if (bitAddress < 0) return 0;
    const uint32_t byte = ReadLive(GetOperandImageOffset(cpuType_, kind, bitAddress), 1);
    return (byte >> (bitAddress % 8)) & 1;
}

uint32_t CControlMemory::ReadValue(int kind, int address) const {
    if (IsConstantKind(kind)) return static_cast<uint32_t>(address);
    const int width = GetOperandKindWidth(kind);
    if (width <= 0 || width > 4) return 0;
    return ReadLive(GetOperandImageOffset(cpuType_, kind, address), width);
}

uint32_t CControlMemory::RawValue(int kind, int address, bool* known) const {
    *known = true;
    // The known flag speaks of the kind only: an address outside the image still answers 0 with
    // known set.
    if (kind >= OPK_I && kind <= OPK_V) return static_cast<uint32_t>(GetBit(kind, address));
    if (kind == OPK_T) return ReadLive(GetOperandImageOffset(cpuType_, OPK_TW, address), 2);
    if (kind == OPK_C) return ReadLive(GetOperandImageOffset(cpuType_, OPK_CW, address), 2);
    const int offset = GetOperandImageOffset(cpuType_, kind, address);
    if (kind >= OPK_IB && kind <= OPK_LB) return ReadLive(offset, 1);
    if (kind >= OPK_IW && kind <= OPK_AQW) return ReadLive(offset, 2);
    if (kind >= OPK_ID && kind <= OPK_HC) return ReadLive(offset, 4);
    *known = false;
    return 0;
}

int32_t CControlMemory::GetOperandValue(const CElementParam& operand) const {
    if (operand.IsConstant()) return operand.GetValue();
    bool known = false;
    const uint32_t raw = RawValue(operand.GetKind(), operand.GetValue(), &known);
    if (!known) return 0;
    // Only S16 is extended, so raw 0xFFFF gives -1; a REAL comes back as its bit pattern, not as a
    // converted number.
    if (GetParamDataType(operand.GetParamType()) == DataType::S16) return SignExtend16(raw);
    return static_cast<int32_t>(raw);
}

bool CControlMemory::FormatOperandValue(wxString& text, const CElementParam& operand) const {
    if (operand.IsConstant()) {
        text.clear();
        return true;
    }
    const int kind = operand.GetKind();
    // Accumulators, pointers and address operands show no value; later kinds show 0.
    if (kind >= OPK_AC && kind <= OPK_ADDR_C) {
        text.clear();
        return true;
    }
    bool known = false;
    uint32_t raw = RawValue(kind, operand.GetValue(), &known);
    // Extended before the type is looked at, so a 32-bit type also shows 0xFFFF as -1 and not as
    // 65535.
    if (kind == OPK_T || kind == OPK_C) raw = static_cast<uint32_t>(SignExtend16(raw));
    switch (GetParamDataType(operand.GetParamType())) {
    case DataType::S16:
        text = wxString::Format("%d", SignExtend16(raw));
        break;
    case DataType::REAL: {
        float f;
        // The bits are copied, not converted: raw 0x3F800000 is the value 1.0.
        std::memcpy(&f, &raw, sizeof f);
        text = FormatRealText(f);
        break;
    }
    case DataType::BIT: case DataType::U8: case DataType::S8:
    case DataType::U16: case DataType::U32: case DataType::S32:
        text = wxString::Format("%d", static_cast<int32_t>(raw));
        break;
    default:
        break;
    }
    return true;
}
