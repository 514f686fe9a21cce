/*
 * Turns an entry of the popup's action table into a Modbus request and carries it out on the
 * serial link. Run builds the request first, connects under the link lock, releases the lock for
 * the controller type check, then takes it again to send. A pulse is two toggles of the same bit
 * with a pause between them, both sent under that second lock. The result tells the caller how far
 * the write got, and ErrorText words the failures of sending.
 */
#include "monitor/operand_write_command.h"

#include "base/clock.h"
#include "base/text.h"
#include "link/modbus_request.h"
#include "link/rs232.h"
#include "model/cpu_types.h"
#include "model/element_param.h"
#include "model/operand_kind.h"

#include <mutex>

namespace {

bool IsBitKind(int kind) { return kind >= OPK_I && kind <= OPK_V; }
bool IsValueKind(int kind) { return kind >= OPK_IB && kind <= OPK_LD; }

}  // namespace

bool OperandWriteCommand::BuildRequest(const OperandActionEntry& entry, ModbusRequest* request) {
    const CElementParam* operand = entry.operand;
    if (!operand || !request)
        return false;
    const int kind = operand->GetKind();
    const int address = operand->GetValue();
    // Rejected before the address is used, as a negative one would also give a negative remainder
    // for the bit.
    if (address < 0)
        return false;
    const int offset = GetOperandImageOffset(cpuType_, kind, address);
    // Only the bit actions use this. Address 13 gives bit 5.
    const int bit = address % 8;
    switch (entry.action) {
        // A pulse starts with the same toggle as an invert; Run sends the second toggle that
        // returns the bit.
        case OA_INVERT:
        case OA_PULSE:
            return IsBitKind(kind) && link_.BuildBitRequest(*request, offset, bit, kBitToggle);
        case OA_SET_ON:
            return IsBitKind(kind) && link_.BuildBitRequest(*request, offset, bit, kBitSet);
        case OA_SET_OFF:
            return IsBitKind(kind) && link_.BuildBitRequest(*request, offset, bit, kBitReset);
        case OA_WRITE_VALUE: {
            // Tested before AskValue so that the user is not asked for a value that could not be
            // written.
            if (!IsValueKind(kind))
                return false;
            uint32_t value = 0;
            if (!host_.AskValue(*operand, &value))
                return false;
            return link_.BuildWriteValueRequest(*request, offset, value, GetOperandKindWidth(kind));
        }
        default:
            return false;
    }
}

OperandWriteResult OperandWriteCommand::Run(const OperandActionEntry& entry, int* errorCode) {
    if (errorCode)
        *errorCode = 0;
    ModbusRequest request;
    // Building may wait for the user to enter a value, so it happens before the link lock is
    // taken.
    if (!BuildRequest(entry, &request))
        return OperandWriteResult::kNothing;
    {
        std::lock_guard<std::recursive_mutex> lock(link_.GetLinkLock());
        if (!link_.Connect())
            return OperandWriteResult::kNotConnected;
    }
    // The check may show a message: never while holding the lock the polling threads wait on.
    if (!host_.CheckControllerType())
        return OperandWriteResult::kWrongController;
    OperandWriteResult result = OperandWriteResult::kSent;
    {
        // Held across the pause and the second send, so no other thread that takes this lock can
        // use the link between the two halves of a pulse.
        std::lock_guard<std::recursive_mutex> lock(link_.GetLinkLock());
        if (!link_.SendRequest(request, kRetries)) {
            result = OperandWriteResult::kFailed;
        } else if (entry.action == OA_PULSE) {
            Clock().SleepMs(kPulseMs);
            ModbusRequest second;
            // Building again asks the user nothing, since a pulse needs no value. If either step
            // fails, the first toggle has already been sent, hence the separate result.
            if (!BuildRequest(entry, &second) || !link_.SendRequest(second, kRetries))
                result = OperandWriteResult::kPulseLeftInverted;
        }
        // Read while the lock is still held, before another thread waiting for the link can run
        // its own transaction.
        if (result != OperandWriteResult::kSent && errorCode)
            *errorCode = link_.TakeLastError();
    }
    return result;
}

wxString OperandWriteCommand::ErrorText(OperandWriteResult result, int errorCode) {
    // The precision pads the code to four digits, so 7 is shown as 0007.
    wxString text = wxString::Format(U8("通讯有超时，检查串口设置，串口连线..\n<ErrorCode:%.4d>"),
                                     ShownResultCode(errorCode));
    if (result == OperandWriteResult::kPulseLeftInverted)
        text += U8("\n微分的第二次写入失败：该位保持反转状态。\nThe pulse's second write failed: the bit was left inverted.");
    return text;
}
