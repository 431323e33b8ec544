/*
 * Turns whole-number draws from the kit into launch floats.
 */
#include "field/launch_values.h"

#include "platform/kit.h"

float DrawLaneX() {
  const std::int32_t lane = KitRandom(6);
  return static_cast<float>(2 * (lane - 3));
}

float DrawSpread(std::int32_t centre, float factor) {
  const std::int32_t r = KitRandom(255);
  const float difference = static_cast<float>(r - centre);
  // With centre 128, draws of 0 and 255 give about −1.008 and exactly 1.
  const float unit = difference / 127.0f;
  return unit * factor;
}
