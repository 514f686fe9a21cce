// One serial channel as its 6-byte record keeps it: protocol code and option bit, line settings
// (baud index, parity, data and stop bits) and the protocol's parameters in bytes 2..5. The
// channel page fills the fields from its controls; Encode checks them and writes the record.
#pragma once

#include "cfgtool/channels/channel_records.h"

#include <wx/string.h>

#include <cstdint>

// Protocol codes of the serial channel pages (lowest bit clear).
enum : uint8_t {
    kProtoMbs = 0x02,
    kProtoMbsr = 0x04,
    kProtoUart2Tcp = 0x0E,
    kProtoMbsClf2500 = 0x14,
    kProtoUartGprs = 0x64,
    kProtoMbm = 0x80,
    kProtoMClf2500 = 0x88,
};

enum { kBaudRateCount = 8 };
// "bps4800" … "bps115200", by index; null outside 0..7.
const char* BaudRateText(int index);
// Rates a channel offers: its count, more than 8 as 8, less than 1 as 2.
int OfferedBaudRates(int baudCount);

// Mode choice ("RTU"/"ASCii") in the option bit.
bool UartProtocolHasMode(uint8_t code);

enum class UartError {
    None,
    SerialChoice,  // a line setting has no choice (stored value without a text)
    ClfPort,       // no UART port chosen for the CLF2500 gateway
    Range,         // a parameter outside its range
};

struct UartChannelSettings {
    uint8_t protocol = kProtoMbs;  // lowest bit clear
    bool ascii = false;            // option bit of the Modbus protocols
    int baud = 3;                  // -1: no choice
    int parity = 0;                // 0 none, 1 odd, 2 even; -1: no choice
    int dataBits = 1;              // 0 seven, 1 eight; -1: no choice
    int stopBits = 0;              // 0 one, 1 two; -1: no choice
    int unitId = 1;                // mbs, mbsr, mbsCLF2500: 1..254
    int cmdDelay = 0;              // mbm, mCLF2500: ms between commands, 0..250
    int responseTimeout = 1;       // mbm, mCLF2500: 0.1 s, 1..100
    int hwMode = 0;                // Uart2Tcp: 0 RS485, 1 RS232, 2 RS422
    int sendDelay = 1;             // Uart2Tcp: ms after a send, 1..100
    int idleChars = 2;             // Uart2Tcp: 2..20
    int clfPort = -1;              // mbsCLF2500: channel id of the CLF2500 port, -1 none
    int holdRegBase = 0;           // mCLF2500: 0..65534
    int gprsLength = 0;            // mUart_GPRS: text bytes, 0..65535

    // Writes the record; bytes the protocol does not use are 0. On an error the record is
    // untouched.
    UartError Encode(uint8_t record[kUartChannelRecordSize]) const;
    // Reads a record; a line setting without a text among baudCount offered rates (or parity 3)
    // becomes -1. Parameters are read for the stored protocol only; the others keep their values.
    void Decode(const uint8_t record[kUartChannelRecordSize], int baudCount);
};

// The holding register base text: trimmed, a decimal number 0..65534. The text is rewritten as
// the number on success; false (text and value untouched) otherwise.
bool ParseU16Text(wxString& text, uint16_t* out);

// What the channel page logs when Encode refuses: the refused field by its label on the page and
// what it takes. Empty for None.
wxString UartRefusalText(UartError error, const UartChannelSettings& s);
// The same for a holding register base text that ParseU16Text refuses.
wxString HoldRegBaseRefusalText(const wxString& text);
