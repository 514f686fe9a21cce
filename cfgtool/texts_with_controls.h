// Texts of the configuration image that the device takes as one line of what it sends (an SMTP
// command, a host lookup): the e-mail server, sender and recipients, and the remote host a TCP
// channel names by DNS. Their pages refuse a line break or any other control character on Apply,
// but a file written by another program, or edited by hand, may hold one. Opening such a file
// names each; Write all, and a page's download that carries one, refuse to send them, before
// they send anything.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

class ConfigImage;
struct MachineInfo;

struct TextWithControls {
    wxString field;      // as the user knows it: the box's label, with its channel or number
    wxString shown;      // the text with its control characters written out (ShowControlBytes)
    uint32_t block = 0;  // the parameter block that carries it
};

// True for a byte below 0x20 and for 0x7F: none of these fields takes one.
bool IsControlByte(uint8_t byte);
// The bytes of a field up to its first zero byte (or its whole width), GBK, with each control
// byte written as \r, \n, \t or \xNN.
wxString ShowControlBytes(const uint8_t* bytes, size_t width);

// True when a TCP channel record of the given bytes names its remote host by the DNS name at the
// head of its address group.
bool TcpRecordNamesHostByDns(const uint8_t* record);

// Every text of those fields that holds a control character, in the order of their pages (the
// e-mail server, the sender, each recipient the device takes, then the TCP channels), on a
// machine whose document has the field's page.
std::vector<TextWithControls> FindTextsWithControls(const ConfigImage& image, const MachineInfo& machine);

// Opening a file: one warning line for each text.
void LogTextsWithControls(const std::vector<TextWithControls>& texts);
// Write all's check of the working image: true, with one error line for each text, when Write all
// is to send nothing.
bool WriteAllRefusesTextsWithControls();
// Download this item's check of the blocks it sends: true, with one error line for each text they
// carry, when it is to send nothing.
bool DownloadRefusesTextsWithControls(const std::vector<uint32_t>& blocks);
