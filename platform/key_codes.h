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

// Keys the replay viewer reads while a replay shows (the rules never do).
inline constexpr std::uint8_t kKeyEscape = 0x01;
inline constexpr std::uint8_t kKeySpace = 0x39;
inline constexpr std::uint8_t kKeyPageUp = 0xC9;
inline constexpr std::uint8_t kKeyPageDown = 0xD1;
// Bytes no keyboard key sets: a gamepad's Start and shoulder buttons as the viewer reads them
// (the same buttons also press C, Z and X for the game).
inline constexpr std::uint8_t kKeyPadStart = 0xF0;
inline constexpr std::uint8_t kKeyPadLeftShoulder = 0xF1;
inline constexpr std::uint8_t kKeyPadRightShoulder = 0xF2;
