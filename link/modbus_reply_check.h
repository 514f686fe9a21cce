// The response checkers: one per function code, each checks a reply PDU against its request and
// hands the reply data to the engine's hooks.
#pragma once

#include <cstdint>

#include "link/modbus_request.h"

class CModBus;

// Answers 0 (accepted), 3 (refused) or the link code a hook's answer maps to.
using ReplyChecker = int (*)(CModBus& bus, const ModbusRequest& request, const uint8_t* pdu,
                             uint16_t length);

struct ReplyCheckRow {
    uint8_t functionCode;  // 0 ends the table
    ReplyChecker check;
};

constexpr int kReplyCheckRows = 21;

// Fills the 21 rows and the end row.
void BuildReplyCheckTable(ReplyCheckRow (&table)[kReplyCheckRows + 1]);

// Link code of a hook's answer: 0 stays 0, 1 becomes 2, 10 becomes 6, anything else 4.
int MapHookResult(int hookResult);
