// The channel protocol table and its lookups.
#include "cfgtool/protocol_codes.h"

namespace {
// Translates channel protocol names into codes, and names or codes into descriptions. One unsorted
// table holds all three, and the lookups scan it from the top and stop at the first match, the two
// name lookups through FindByName. An unknown name gives the code 255, and an unknown name or code
// gives an empty description.
const ProtocolCodeEntry kProtocols[] = {
    {0x00, "mbs_usb", "usb Modbus Slave"},
    {0x02, "mbs", "Uart Modbus Slave"},
    {0x04, "mbsr", "Uart Modbus Slave Router"},
    {0x80, "mbm", "Uart Modbus Master"},
    {0x06, "mbsTcp", "Modbus Tcp Slave"},
    {0x08, "mbsrTcp", "Modbus Tcp Slave Router"},
    {0x0A, "mbsZTcp", "Modbus Tcp Slave Active connect DataCenter"},
    {0x0C, "mbsrZTcp", "Modbus Tcp Slave Router Active connect DataCenter"},
    {0x0E, "Uart2Tcp", "Uart to TCP"},
    {0x10, "tcp2Uart_Client", "TCP To Uart Client"},
    {0x12, "tcp2Uart_Server", "TCP To Uart Server"},
    {0x82, "mbmTcp", "Modbus Tcp Master"},
    {0x84, "Tcp_Upx1", "TCP upload x1 DataCenter"},
    {0x86, "Tcp_Upxn", "TCP upload xn DataCenter"},
    {0x14, "mbsCLF2500", "Uart Modbus Slave Gatway to CLF2500"},
    {0x16, "mbsTcpCLF2500", "Modbus Tcp Slave Gatway to CLF2500"},
    {0x88, "mCLF2500", "Uart CLF2500 Master"},
    {0x64, "mUart_GPRS", "Uart GPRS Moden"},
};

const ProtocolCodeEntry* FindByName(const wxString& name) {
    // Whole names are compared, case included, so "mbs" does not match "mbsr".
    for (const ProtocolCodeEntry& e : kProtocols)
        if (name == wxString::FromAscii(e.name)) return &e;
    return nullptr;
}
}  // namespace

const ProtocolCodeEntry* ProtocolCodeTable(size_t* count) {
    if (count) *count = sizeof kProtocols / sizeof kProtocols[0];
    return kProtocols;
}

uint8_t ProtocolCodeFromName(const wxString& name) {
    const ProtocolCodeEntry* e = FindByName(name);
    // "mbm" gives 0x80. Zero could not mark an unknown name because mbs_usb has it as its code,
    // while no entry uses 255.
    return e ? e->code : 255;
}

wxString ProtocolDescriptionFromName(const wxString& name) {
    const ProtocolCodeEntry* e = FindByName(name);
    return e ? wxString::FromAscii(e->description) : wxString();
}

// Relies on each code occurring once in the table; a repeated code would hide the later entry.
wxString ProtocolDescriptionFromCode(uint8_t code) {
    for (const ProtocolCodeEntry& e : kProtocols)
        if (e.code == code) return wxString::FromAscii(e.description);
    return wxString();
}
