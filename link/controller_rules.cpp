// Handshake rules shared with the controller.
#include "link/controller_rules.h"

#include <random>

bool IsHandshakeLetter(uint8_t c) { return c >= 'A' && c <= 'Z'; }

void MakeHandshakeLetters(uint8_t* first, uint8_t* second) {
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> letter('A', 'Z');
    *first = static_cast<uint8_t>(letter(generator));
    *second = static_cast<uint8_t>(letter(generator));
}

uint8_t HandshakeRequestCheck(uint8_t first, uint8_t second) {
    return static_cast<uint8_t>((first * 7 + second * 13 + 0x5A) & 0xFF);
}

uint8_t HandshakeReplyCheck(uint8_t first, uint8_t second) {
    // Rotated so that an echo of the request never passes as an answer.
    uint8_t x = static_cast<uint8_t>(first ^ (second << 1) ^ 0xA5);
    return static_cast<uint8_t>((x << 3) | (x >> 5));
}
