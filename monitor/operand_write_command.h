// One write from the online ladder view's popup to the controller: the request of the action,
// then the transaction (link lock, connect, controller type check, send, and for a pulse the
// second half 25 ms later under the same lock). Runs on the GUI thread.
#pragma once

#include "monitor/operand_menu_model.h"

#include <wx/string.h>

#include <cstdint>

class CElementParam;
class CRS232;
struct ModbusRequest;

// What a write needs of the window that runs it.
class IOperandWriteHost {
public:
    virtual ~IOperandWriteHost() = default;
    // The value to write to the operand; false for Cancel.
    virtual bool AskValue(const CElementParam& operand, uint32_t* value) = 0;
    // True when the connected controller is of the project's type (a mismatch is reported by
    // the host). Called without the link lock.
    virtual bool CheckControllerType() = 0;
};

enum class OperandWriteResult {
    kNothing,          // no operand, an action that sends nothing, or the value was not given
    kNotConnected,     // the link could not be opened (the link has told the user)
    kWrongController,  // the connected controller is of another type (the host has told the user)
    kSent,
    kFailed,           // the (first) send failed; error code set
    kPulseLeftInverted,  // the pulse's first half went out, its second failed; error code set
};

class OperandWriteCommand {
public:
    static constexpr int kPulseMs = 25;
    static constexpr int kRetries = 2;

    OperandWriteCommand(CRS232& link, IOperandWriteHost& host, int cpuType)
        : link_(link), host_(host), cpuType_(cpuType) {}

    // Builds the request of the entry; false when there is nothing to send (no operand, an edge
    // monitor, a kind that cannot be written, a cancelled value).
    bool BuildRequest(const OperandActionEntry& entry, ModbusRequest* request);
    // Runs the entry's command; *errorCode gets the link's last error after a failed send.
    OperandWriteResult Run(const OperandActionEntry& entry, int* errorCode);

    // The message of a failed send, and of a pulse whose second half failed.
    static wxString ErrorText(OperandWriteResult result, int errorCode);

private:
    CRS232& link_;
    IOperandWriteHost& host_;
    int cpuType_;
};
