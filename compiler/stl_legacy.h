// Reading the compiled program of the older compact controller: hex dump of the file and its
// conversion into statement-list text grouped into networks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

// Instructions are read only below this byte offset.
constexpr size_t kCompactProgramLimit = 4008;

// "adrr 0-1 ..." header, then per 16 bytes the offset and up to eight big-endian words; an odd
// last byte is shown alone as two digits.
wxString FormatCompactHexDump(const uint8_t* data, size_t size);

struct CompactProgram {
    std::vector<std::vector<wxString>> networks;  // decoded lines, one list per network
    bool outputByte[16] = {};                     // V bytes 0 to 15 written by an output
    std::vector<std::vector<wxString>> presetNetworks;  // networks loading VW100 / VW102
    std::vector<std::pair<int, wxString>> bitSeven;  // V byte -> timer or counter that replaces "V<b>.7"
    bool truncated = false;  // the data ended inside an instruction
};

// Decodes at most kCompactProgramLimit bytes; never reads past size. An instruction cut by the
// end of the data ends the decoding and sets truncated.
CompactProgram DecodeCompactProgram(const uint8_t* data, size_t size);

// The decoded networks alone, each after its "NetWork %d" header.
wxString FormatCompactListing(const CompactProgram& program);

// The full statement list: input copy network, preset networks, the program's networks and the
// output copy network, with the timer/counter and system-bit operands replaced.
wxString FormatCompactStatementList(const CompactProgram& program);
