// The channel protocol table: the 18 protocols a UART or TCP channel can run, with the code stored
// in byte 0 of the channel records, the short name the machine descriptions use and the text the
// channel pages show.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

struct ProtocolCodeEntry {
    uint8_t code;
    const char* name;
    const char* description;
};

// The rows in their fixed order.
const ProtocolCodeEntry* ProtocolCodeTable(size_t* count);

// Code of a short name (exact, case-sensitive, first row); 255 when no row has it.
uint8_t ProtocolCodeFromName(const wxString& name);
// Description of a short name or a code; empty when no row matches.
wxString ProtocolDescriptionFromName(const wxString& name);
wxString ProtocolDescriptionFromCode(uint8_t code);
