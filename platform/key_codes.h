// Codes of the keys the game reads: indexes into the kit's key snapshot (DirectInput codes).
// The keyboard table and the gamepad table press these; the game reads them.
#pragma once

#include <cstdint>

inline constexpr std::uint8_t kKeyZ = 0x2C;
inline constexpr std::uint8_t kKeyX = 0x2D;
inline constexpr std::uint8_t kKeyC = 0x2E;
inline constexpr std::uint8_t kKeyUp = 0xC8;
inline constexpr std::uint8_t kKeyLeft = 0xCB;
inline constexpr std::uint8_t kKeyRight = 0xCD;
inline constexpr std::uint8_t kKeyDown = 0xD0;
