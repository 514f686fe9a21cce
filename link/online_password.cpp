// Online password scrambling shared with the controller.
#include "link/online_password.h"

#include <random>

namespace {

// Key byte i: an identity byte picked by the selector, mixed with the rotated selector and a
// position constant, so the same password never looks the same twice on the wire.
uint8_t KeyByte(uint8_t selector, const uint8_t* identity, size_t i) {
    const uint8_t id = identity[(selector + i * 5) % kIdentitySize];
    const unsigned r = i % 8;
    const uint8_t rot = static_cast<uint8_t>((selector << r) | (selector >> ((8 - r) % 8)));
    return static_cast<uint8_t>(id ^ rot ^ (0x3C + 17 * i));
}

}  // namespace

uint8_t MakePasswordSelector() {
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> value(1, 255);
    return static_cast<uint8_t>(value(generator));
}

void ScramblePasswordBlock(uint8_t* block, uint8_t selector, const uint8_t* identity) {
    block[0] = selector;
    for (size_t i = 0; i < kOnlinePasswordLength; ++i)
        block[1 + i] = static_cast<uint8_t>(block[1 + i] ^ KeyByte(selector, identity, i));
}

void UnscramblePasswordBlock(const uint8_t* block, const uint8_t* identity, uint8_t* password) {
    for (size_t i = 0; i < kOnlinePasswordLength; ++i)
        password[i] = static_cast<uint8_t>(block[1 + i] ^ KeyByte(block[0], identity, i));
}

void WipeSecret(void* data, size_t size) {
    volatile uint8_t* p = static_cast<volatile uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) p[i] = 0;
}
