// Parsers and formatters for what the settings pages let the user type (IPv4 addresses, ports,
// host names, e-mail addresses), and the name tables the pages share: Modbus functions and data
// types. Every parser returns false and leaves its output untouched when it refuses the text.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

// Dotted IPv4 address; blanks may stand around the text and beside the dots, not inside a number.
// The first number goes to the lowest byte.
bool ParseIpAddress(const wxString& text, uint32_t* out);
// "%u.%u.%u.%u", lowest byte first.
wxString FormatIpAddress(uint32_t value);

// Trims the text in place; accepts an optionally signed decimal number in 1..65534.
bool ParsePortNumber(wxString& text, uint16_t* out);

// Host name of at least two dot-separated labels, 7-bit, no blank or other control character, not
// an address. Copies the trimmed text and its NUL into out; false when it needs more than outSize
// bytes.
bool ParseHostName(const wxString& text, char* out, size_t outSize);
// local@domain with one at sign and a domain of at least two labels; copied as ParseHostName does.
bool ParseEmailAddress(const wxString& text, char* out, size_t outSize);

// The Modbus functions of the master-command editor's choice, index 0..10 (10 = unknown code).
enum { kModbusFunctionCount = 11, kModbusUnknownFunctionIndex = 10 };
const char* ModbusFunctionName(int index);  // null outside 0..10
// Index of a function code; 10 for a code not in the table.
int ModbusFunctionIndex(int code);
// Function code of an index; 9 or more gives 23.
int ModbusFunctionCode(int index);
// As above, but the unknown-function row keeps the code that was stored, so re-storing a command
// read with an unsupported code does not turn it into function 23.
int ModbusFunctionCode(int index, int storedCode);

// The data-type names by index 0..6 ("uint_8" … "float"); null outside.
enum { kDataTypeNameCount = 7 };
const char* DataTypeName(int index);
