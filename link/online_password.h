// The online password block the PC sends to unlock a controller, and the scrambling rule it
// shares with the controller's firmware: the link builds the block, the simulated controller
// recovers the password from it with the same identity bytes.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kPasswordBlockSize = 9;   // selector, then eight scrambled characters
constexpr size_t kOnlinePasswordLength = 8;
constexpr size_t kIdentityOffset = 4;      // identity bytes inside the device information
constexpr size_t kIdentitySize = 12;

// A fresh random selector (never 0, so a zeroed block is never a valid one).
uint8_t MakePasswordSelector();
// Writes the selector into block[0] and scrambles block[1..8] in place with a key made of the
// selector and the controller's identity bytes.
void ScramblePasswordBlock(uint8_t* block, uint8_t selector, const uint8_t* identity);
// The controller's side: the eight password characters of a block.
void UnscramblePasswordBlock(const uint8_t* block, const uint8_t* identity, uint8_t* password);
// Clears a buffer that held a password; the compiler may not drop it.
void WipeSecret(void* data, size_t size);
