// Plain values that cross the seam between the game and the kit.
#pragma once

#include <cstdint>

// A position, direction, scale or set of angles: three single-precision floats.
// The world is left-handed with y up; angles are radians.
struct Vector {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  friend bool operator==(const Vector&, const Vector&) = default;
};

// Names a loaded model or a model instance inside the kit; -1 names none.
using ModelHandle = std::int32_t;
inline constexpr ModelHandle kNoModel = -1;

// Packed 0xRRGGBB colour for lines and text (white 0xFFFFFF, black 0).
using Colour = std::uint32_t;

// Float RGBA colour for materials and lights, each component 0 to 1.
struct ColourF {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
  friend bool operator==(const ColourF&, const ColourF&) = default;
};

// The keyboard snapshot: 256 bytes indexed by DirectInput scan code (DIK_*), 1 = held.
inline constexpr int kKeyCount = 256;
