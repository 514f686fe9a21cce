// Rules the link shares with the controller's firmware: the handshake's marker bytes, letters and
// check bytes. The link and the simulated devices use this one module so both sides agree.
#pragma once

#include <cstdint>

// Marker bytes the PC puts in a handshake request, and the controller's in its reply.
constexpr uint8_t kHandshakeRequestMarker[2] = {0x51, 0x58};  // "QX"
constexpr uint8_t kHandshakeReplyMarker[2] = {0x35, 0x32};    // "52"

// The two letters are capitals 'A'..'Z'.
bool IsHandshakeLetter(uint8_t c);
// Two random letters for a new handshake.
void MakeHandshakeLetters(uint8_t* first, uint8_t* second);
// Check byte the PC sends after the letters.
uint8_t HandshakeRequestCheck(uint8_t first, uint8_t second);
// Check byte the controller answers for those letters.
uint8_t HandshakeReplyCheck(uint8_t first, uint8_t second);
